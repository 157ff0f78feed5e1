'use strict';
// The summary of one run or of several together: results from the first engine's view, the
// Elo difference with its error (per game and per game pair), how the games ended, the
// faults of each engine and its time use.

const fs = require('fs');
const path = require('path');
const { describeTimeControl } = require('./clock');
const { eloOf, los, sprt, sprtText } = require('./stats');

const FAULTS = [
  ['time', 'time forfeits'],
  ['illegal', 'illegal or malformed moves'],
  ['crash', 'crashes (exited)'],
  ['hang', 'hangs (no move after the flag)'],
  ['false-claim', 'false claims'],
  ['resign', 'resignations'],
];

function readRun(dir) {
  const settings = JSON.parse(fs.readFileSync(path.join(dir, 'settings.json'), 'utf8'));
  const file = path.join(dir, 'results.jsonl');
  const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  const records = text
    .split('\n')
    .filter(Boolean)
    .map((l) => JSON.parse(l));
  records.sort((a, b) => a.round - b.round);
  return { dir, settings, records };
}

function describeRun(run) {
  const s = run.settings;
  const lines = [`run: ${run.dir}`];
  for (const e of s.engines) {
    const opts = e.options.map(([k, v]) => `${k}=${v}`).join(' ');
    lines.push(`engine ${e.id}: ${e.name} (${e.proto}: ${e.command}${opts ? `; ${opts}` : ''})`);
  }
  const st = s.settings;
  lines.push(
    `time control: ${s.tc.text} (${describeTimeControl(s.tc)}), on the referee's clocks; ` +
      `latency allowance ${st.latency} ms; a flag fallen with no move for ${st.hangGrace} ms is a hang`,
  );
  lines.push(
    `adjudication: ${st.maxPlies ? `drawn after ${st.maxPlies} plies past the opening` : 'none'} ` +
      `(mate, stalemate, threefold repetition, fifty moves, insufficient material end the game at once)`,
  );
  const games = s.games === null ? 'games until the test decides' : `${s.games} games`;
  lines.push(
    `openings: ${s.openings.file} (${s.openings.count}), each played with both colours; ` +
      `${games}, ${s.concurrency} at a time`,
  );
  if (s.sprt) {
    const t = s.sprt;
    lines.push(
      `SPRT: elo0 ${t.elo0}, elo1 ${t.elo1}, alpha ${t.alpha}, beta ${t.beta} (on game pairs)`,
    );
  }
  return lines;
}

// Text of the summary of runs (each { dir, settings, records }).
function summarise(runs) {
  const lines = [];
  for (const run of runs) lines.push(...describeRun(run));
  const many = runs.length > 1;
  const games = runs.flatMap((run) =>
    run.records.map((r) => ({
      ...r,
      run: run.dir,
      label: many ? `${path.basename(run.dir)}:${r.round}` : `${r.round}`,
    })),
  );
  const first = (r) => r.engines['1'].name;
  const second = (r) => r.engines['2'].name;
  const name1 = games.length ? unique(games.map(first)) : runs[0].settings.engines[0].name;
  const name2 = games.length ? unique(games.map(second)) : runs[0].settings.engines[1].name;
  // A column is headed by its engine's name, or by "engine N" where the runs gave it several.
  const head1 = name1.includes(' / ') ? 'engine 1' : name1;
  const head2 = name2.includes(' / ') ? 'engine 2' : name2;
  width = Math.max(18, head1.length + 2, head2.length + 2);
  const bounds = runs.map((run) => run.settings.sprt).find(Boolean);
  lines.push('', ...results(games, name1, name2, bounds));
  lines.push(...endings(games));
  lines.push(...faults(games, head1, head2));
  lines.push(...timeUse(games, head1, head2));
  lines.push(...faultList(games, runs));
  return lines.join('\n') + '\n';
}

function unique(names) {
  return [...new Set(names)].join(' / ');
}

// The score of engine 1 in a game: 1, 1/2, 0, or null when it did not finish.
function scoreOf(r) {
  if (r.result === '1/2-1/2') return 0.5;
  if (r.result === '1-0') return r.white === 1 ? 1 : 0;
  if (r.result === '0-1') return r.white === 1 ? 0 : 1;
  return null;
}

function results(games, name1, name2, bounds) {
  const done = games.filter((r) => scoreOf(r) !== null);
  const w = done.filter((r) => scoreOf(r) === 1).length;
  const d = done.filter((r) => scoreOf(r) === 0.5).length;
  const l = done.length - w - d;
  const lines = [
    `games: ${games.length} (finished ${done.length}, unfinished ${games.length - done.length})`,
    `${name1} against ${name2}: +${w} =${d} -${l}, score ${w + d / 2}/${done.length}` +
      (done.length ? ` = ${((100 * (w + d / 2)) / done.length).toFixed(1)}%` : ''),
  ];
  const byGame = eloOf(done.map(scoreOf));
  lines.push(
    `Elo difference: ${eloText(byGame)} (95%, from ${done.length} games); LOS ${(100 * los(w, l)).toFixed(1)}%`,
  );
  const pairs = new Map();
  for (const r of done) {
    const key = `${r.run}:${r.pair}`;
    pairs.set(key, [...(pairs.get(key) ?? []), scoreOf(r)]);
  }
  const full = [...pairs.values()].filter((p) => p.length === 2).map((p) => p[0] + p[1]);
  const penta = [0, 0.5, 1, 1.5, 2].map((v) => full.filter((x) => x === v).length);
  const byPair = eloOf(full.map((x) => x / 2));
  lines.push(
    `  pentanomial: ${eloText(byPair)} (95%, from ${full.length} game pairs; pairs scoring 0, 1/2, 1, 3/2, 2: ${penta.join(' ')})`,
  );
  if (bounds) lines.push(`SPRT: ${sprtText(sprt(penta, bounds), penta, bounds)}`);
  return lines;
}

function eloText(e) {
  if (!e.n) return 'none (no games)';
  const signed = (v) =>
    v === Infinity
      ? '+infinite'
      : v === -Infinity
        ? '-infinite'
        : `${v >= 0 ? '+' : ''}${v.toFixed(1)}`;
  if (!Number.isFinite(e.elo)) return `${signed(e.elo)} (score ${(100 * e.score).toFixed(0)}%)`;
  if (Number.isNaN(e.low) || e.low === e.high)
    return `${signed(e.elo)} +- ? (too few or too even games to tell)`;
  // Near 0% or 100% the interval reaches past the scale on one side: its ends are given.
  if (Number.isNaN(e.error))
    return `${signed(e.elo)}, interval ${signed(e.low)} to ${signed(e.high)}`;
  return `${signed(e.elo)} +- ${e.error.toFixed(1)}`;
}

function endings(games) {
  const count = new Map();
  for (const r of games) {
    const label = r.kind === 'rules' ? r.reason.replace(/, claimed by .*$/, '') : kindLabel(r.kind);
    count.set(label, (count.get(label) ?? 0) + 1);
  }
  return [
    'endings:',
    ...[...count].sort((a, b) => b[1] - a[1]).map(([k, n]) => `  ${String(n).padStart(4)}  ${k}`),
  ];
}

function kindLabel(kind) {
  return (
    {
      time: 'time forfeit',
      hang: 'hang',
      illegal: 'illegal or malformed move',
      crash: 'crash',
      'false-claim': 'false claim',
      resign: 'resignation',
      adjudication: 'adjudicated draw',
      void: 'unfinished',
    }[kind] ?? kind
  );
}

function faults(games, name1, name2) {
  const lines = [`faults, resignations (a loss):${' '.repeat(4)}${col(name1)}${col(name2)}`];
  for (const [kind, label] of FAULTS) {
    const n = (id) => games.filter((r) => r.kind === kind && r.culprit === id).length;
    lines.push(`  ${label.padEnd(31)}${col(n(1))}${col(n(2))}`);
  }
  // A UCI engine loses by such a move; an xboard engine does not, as xboard reads it so.
  const bare = (id) => games.reduce((a, r) => a + (r.engines[String(id)].barePromotions ?? 0), 0);
  if (bare(1) + bare(2)) {
    lines.push(`  ${'promotions written without piece'.padEnd(31)}${col(bare(1))}${col(bare(2))}`);
    lines.push('    (xboard engines only; not a fault: a queen, as xboard reads them)');
  }
  return lines;
}

// Columns as wide as the longest name needs.
let width = 18;
function col(v) {
  return String(v).padStart(width);
}

function timeUse(games, name1, name2) {
  const per = [1, 2].map((id) => {
    let moves = 0,
      total = 0,
      longest = null,
      least = null;
    for (const r of games) {
      const e = r.engines[String(id)];
      moves += e.moves;
      total += e.total;
      if (e.moves && (!longest || e.longest > longest.ms))
        longest = { ms: e.longest, at: `${r.label}/${e.longestPly}` };
      if (e.minLeft !== null && (!least || e.minLeft < least.ms))
        least = { ms: e.minLeft, at: `${r.label}/${e.minLeftPly}` };
    }
    return { moves, total, longest, least };
  });
  const at = (x) => (x ? `${x.ms.toFixed(0)} (${x.at})` : '-');
  // Places named after several runs can be wider than the names.
  for (const p of per) width = Math.max(width, at(p.longest).length + 2, at(p.least).length + 2);
  return [
    `time use (ms; game/ply):${' '.repeat(9)}${col(name1)}${col(name2)}`,
    `  moves timed${' '.repeat(20)}${col(per[0].moves)}${col(per[1].moves)}`,
    `  average move${' '.repeat(19)}${col(avg(per[0]))}${col(avg(per[1]))}`,
    `  longest move${' '.repeat(19)}${col(at(per[0].longest))}${col(at(per[1].longest))}`,
    `  least clock left after a move${' '.repeat(2)}${col(at(per[0].least))}${col(at(per[1].least))}`,
  ];
}

function avg(p) {
  return p.moves ? (p.total / p.moves).toFixed(0) : '-';
}

function faultList(games, runs) {
  // Resignations are only counted: an engine that resigns a lost game is no fault.
  const bad = games.filter((r) => !['rules', 'adjudication', 'resign'].includes(r.kind));
  if (!bad.length) return ['games lost by a fault: none'];
  const lines = ['games lost by a fault (or unfinished):'];
  for (const r of bad) {
    const dir = runs.length > 1 ? `${r.run}/` : '';
    lines.push(
      `  game ${r.label} (${r.whiteName} - ${r.blackName}, ${r.plies} plies): ${r.result} {${r.reason}}  log ${dir}${r.log}`,
    );
  }
  return lines;
}

module.exports = { readRun, summarise, scoreOf };
