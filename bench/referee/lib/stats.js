'use strict';
// The Elo difference a match shows and its 95% error: from the games (each game a trial of
// 0, 1/2 or 1), and from the game pairs (pentanomial: the two games of an opening with the
// colours reversed, scored 0 to 2), which removes what the openings themselves add to the
// spread. The error is half the width of the interval of Elo values of the score +- 1.96
// standard errors.

const Z95 = 1.959964;

function elo(score) {
  if (score <= 0) return -Infinity;
  if (score >= 1) return Infinity;
  return -400 * Math.log10(1 / score - 1);
}

// scores: the trials, each scaled to 0..1. { n, score, elo, error, low, high } (error NaN
// when it cannot be told: fewer than two trials, or no spread at all).
function eloOf(scores) {
  const n = scores.length;
  if (n === 0) return { n, score: NaN, elo: NaN, error: NaN, low: NaN, high: NaN };
  const mean = scores.reduce((a, b) => a + b, 0) / n;
  const variance = scores.reduce((a, x) => a + (x - mean) ** 2, 0) / n;
  const se = Math.sqrt(variance / n);
  const low = elo(mean - Z95 * se);
  const high = elo(mean + Z95 * se);
  const error =
    n > 1 && se > 0 && Number.isFinite(low) && Number.isFinite(high) ? (high - low) / 2 : NaN;
  return { n, score: mean, elo: elo(mean), error, low, high };
}

// The likelihood that the first side is the stronger, from wins and losses (draws tell nothing).
function los(wins, losses) {
  if (wins + losses === 0) return 0.5;
  return 0.5 * (1 + erf((wins - losses) / Math.sqrt(2 * (wins + losses))));
}

// Abramowitz and Stegun 7.1.26: enough for a percentage.
function erf(x) {
  const sign = x < 0 ? -1 : 1;
  const t = 1 / (1 + 0.3275911 * Math.abs(x));
  const y =
    1 -
    ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) *
      t *
      Math.exp(-x * x);
  return sign * y;
}

module.exports = { elo, eloOf, los };
