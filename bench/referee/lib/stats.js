'use strict';
// The Elo difference a match shows and its 95% error: from the games (each game a trial of
// 0, 1/2 or 1), and from the game pairs (pentanomial: the two games of an opening with the
// colours reversed, scored 0 to 2), which removes what the openings themselves add to the
// spread. The error is half the width of the interval of Elo values of the score +- 1.96
// standard errors. And the sequential test (SPRT) on the game pairs.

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

// The score a logistic Elo difference gives.
function scoreOfElo(e) {
  return 1 / (1 + 10 ** (-e / 400));
}

// The sequential probability ratio test on game pairs (the generalised form that needs no
// model of draws): each hypothesis "the Elo difference is elo0" and "... is elo1" is taken
// as the pentanomial distribution closest to the observed one (the most likely one) whose
// mean pair score is that Elo's; the log-likelihood ratio of the observed pairs under the two
// decides. counts: pairs scoring 0, 1/2, 1, 3/2, 2. { llr, lower, upper, decision } with
// decision 'H1' (elo1 accepted), 'H0' (elo0 accepted) or null (go on).
function sprt(counts, { elo0, elo1, alpha, beta }) {
  const lower = Math.log(beta / (1 - alpha));
  const upper = Math.log((1 - beta) / alpha);
  const llr = pentanomialLlr(counts, elo0, elo1);
  const decision = llr >= upper ? 'H1' : llr <= lower ? 'H0' : null;
  return { llr, lower, upper, decision };
}

const PAIR_SCORES = [0, 0.25, 0.5, 0.75, 1]; // a pair's score scaled to 0..1

function pentanomialLlr(counts, elo0, elo1) {
  // An empty category counts as a thousandth of a pair: with a category empty the most
  // likely distribution of a given mean may not exist (all pairs drawn, say).
  const n = counts.map((c) => Math.max(c, 1e-3));
  const total = n.reduce((a, b) => a + b, 0);
  const observed = n.map((c) => c / total);
  const p0 = closestOfMean(observed, scoreOfElo(elo0));
  const p1 = closestOfMean(observed, scoreOfElo(elo1));
  return n.reduce((sum, c, i) => sum + c * Math.log(p1[i] / p0[i]), 0);
}

// The distribution of mean s most likely to give the observed frequencies: by Lagrange,
// p_i = q_i / (1 + l (a_i - s)), with l the root of sum q_i (a_i - s) / (1 + l (a_i - s)),
// which falls strictly as l rises; l lies where every denominator stays positive.
function closestOfMean(q, s) {
  const a = PAIR_SCORES;
  const f = (l) => q.reduce((sum, qi, i) => sum + (qi * (a[i] - s)) / (1 + l * (a[i] - s)), 0);
  let lo = -1 / (a[a.length - 1] - s);
  let hi = 1 / (s - a[0]);
  for (let k = 0; k < 200; ++k) {
    const mid = (lo + hi) / 2;
    if (f(mid) > 0) lo = mid;
    else hi = mid;
  }
  const l = (lo + hi) / 2;
  return q.map((qi, i) => qi / (1 + l * (a[i] - s)));
}

// "LLR 1.23 (-2.94, 2.94) [0, 5], 130 pairs: H1 accepted", the test's state in one line.
function sprtText(t, counts, { elo0, elo1 }) {
  const pairs = counts.reduce((a, b) => a + b, 0);
  const state = { H1: `H1 accepted (elo ${elo1})`, H0: `H0 accepted (elo ${elo0})` }[t.decision];
  return (
    `LLR ${t.llr.toFixed(2)} (${t.lower.toFixed(2)}, ${t.upper.toFixed(2)}) [${elo0}, ${elo1}], ` +
    `${pairs} pairs: ${state ?? 'going on'}`
  );
}

module.exports = { elo, eloOf, los, scoreOfElo, sprt, sprtText };
