'use strict';
// The referee's own checks: every fault it claims to catch, caught and charged to the engine
// that made it (under both protocols, with either colour), a claim judged by the position,
// the rules it adjudicates, the clocks and what the engines are told, the Elo figures.

const assert = require('node:assert/strict');
const { execFile, execFileSync } = require('node:child_process');
const { promisify } = require('node:util');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test, after } = require('node:test');
const { Chess } = require('chess.js');
const { Clock, parseTimeControl } = require('../lib/clock');
const { Rules } = require('../lib/rules');
const { eloOf, los, scoreOfElo, sprt } = require('../lib/stats');
const { parseArgs } = require('../lib/cli');
const { goArguments } = require('../lib/uci');
const { levelArguments } = require('../lib/xboard');

const MATCH = path.resolve(__dirname, '..', '..', 'match');
const FAKE = path.join(__dirname, 'fake-engine.js');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'referee-test-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// Two games (the colours reversed) of engine 1 against engine 2; the run's records.
async function match(name, one, two, extra = []) {
  const out = path.join(scratch, name);
  await promisify(execFile)(MATCH, [
    '-e',
    one[0],
    '--proto',
    one[1],
    '--name',
    'One',
    '-e',
    two[0],
    '--proto',
    two[1],
    '--name',
    'Two',
    '-n',
    '2',
    '-t',
    '1+0.01',
    '--hang-grace',
    '1000',
    '-o',
    out,
    ...extra,
  ]);
  const records = fs
    .readFileSync(path.join(out, 'results.jsonl'), 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((l) => JSON.parse(l));
  return { out, records: records.sort((a, b) => a.round - b.round) };
}

// Every game's PGN must read back in chess.js, move for move, with the referee's result.
function checkPgn(out, rec) {
  const chess = new Chess();
  chess.loadPgn(
    fs.readFileSync(path.join(out, 'games', `${String(rec.round).padStart(4, '0')}.pgn`), 'utf8'),
  );
  assert.equal(chess.history().length, rec.plies);
  assert.equal(chess.getHeaders().Result, rec.result);
}

describe(
  'faults are caught and charged to the engine that made them',
  { concurrency: true },
  () => {
    const cases = [
      ['uci', 'illegal', 'illegal', /played an illegal move "a1a1"/],
      ['uci', 'malformed', 'illegal', /played a malformed move "xyzzy"/],
      ['uci', 'slow', 'time', /lost on time: its move came \d+\.\d ms after its flag fell/],
      ['uci', 'hang', 'hang', /did not move: no move 1000 ms after its flag fell/],
      ['uci', 'crash', 'crash', /exited with status 3 while thinking/],
      ['xboard', 'illegal', 'illegal', /played an illegal move "a1a1"/],
      ['xboard', 'slow', 'time', /lost on time/],
      ['xboard', 'crash', 'crash', /exited with status 3/],
      [
        'xboard',
        'false-claim',
        'false-claim',
        /made a false claim "(1-0 \{White|0-1 \{Black) mates\}"/,
      ],
      ['xboard', 'resign', 'resign', /One resigns/],
    ];
    for (const [proto, fault, kind, reason] of cases) {
      test(`${proto} ${fault}`, async () => {
        const { out, records } = await match(
          `${proto}-${fault}`,
          [`${FAKE} ${proto} ${fault} 2`, proto],
          [`${FAKE} uci`, 'uci'],
        );
        assert.equal(records.length, 2);
        for (const rec of records) {
          assert.equal(rec.kind, kind);
          assert.equal(rec.culprit, 1);
          assert.equal(rec.result, rec.white === 1 ? '0-1' : '1-0');
          assert.match(rec.reason, reason);
          if (kind === 'time')
            assert.ok(rec.margin > 100 && rec.margin < 1000, `margin ${rec.margin}`);
          // The fault comes at the faulty engine's second move: two moves of the other side at most.
          assert.ok(
            rec.plies >= rec.bookPlies + 1 && rec.plies <= rec.bookPlies + 3,
            `plies ${rec.plies}`,
          );
          assert.match(
            fs.readFileSync(path.join(out, rec.log), 'utf8'),
            new RegExp(`-- result ${rec.result.replace(/\//g, '\\/')} `),
          );
          checkPgn(out, rec);
        }
      });
    }
  },
);

test('a claim made just before the move that bears it out ends the game by the rule', async () => {
  const openings = path.join(scratch, 'mate-in-one.txt');
  fs.writeFileSync(openings, '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1  # Ra8 mates\n');
  const { out, records } = await match(
    'claim',
    [`${FAKE} xboard claim-first 1`, 'xboard'],
    [`${FAKE} uci`, 'uci'],
    ['-b', openings],
  );
  assert.deepEqual(
    records.map((r) => [r.result, r.kind, r.reason]),
    [
      ['1-0', 'rules', 'White mates, claimed by One'],
      ['1-0', 'rules', 'White mates'],
    ],
  );
  for (const rec of records) checkPgn(out, rec);
  // Summarised again, the two runs together: four games, the faults of both.
  const text = execFileSync(MATCH, ['-s', out, path.join(scratch, 'uci-crash')], {
    encoding: 'utf8',
  });
  assert.match(text, /^games: 4 \(finished 4, unfinished 0\)$/m);
  assert.match(text, /^ {2}crashes \(exited\) +2 +0$/m);
});

test('the rules end the game where they say, and not before', () => {
  const play = (fen, moves) => {
    const rules = new Rules(fen);
    const seen = [];
    for (const m of moves) {
      seen.push(rules.outcome()?.reason ?? null);
      rules.play(rules.find(m));
    }
    return [...seen, rules.outcome()?.reason ?? null];
  };
  const none = (n) => Array(n).fill(null);
  // After e2e4 chess.js keeps e3 as an en passant square, but d4xe3 would leave Black's king
  // to the rook: the position recurs at once, and its third time is a draw.
  const shuffle = ['a4a5', 'e1d1', 'a5a4', 'd1e1'];
  assert.deepEqual(play('8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1', ['e2e4', ...shuffle, ...shuffle]), [
    ...none(9),
    'threefold repetition',
  ]);
  assert.deepEqual(play('7k/5Q2/6K1/8/8/8/8/8 w - - 0 1', ['f7g7']), [null, 'White mates']);
  assert.deepEqual(play('7k/8/5QK1/8/8/8/8/8 w - - 0 1', ['f6f7']), [null, 'stalemate']);
  assert.deepEqual(play('7k/8/6K1/8/8/8/8/2b2B2 w - - 0 1', []), [null]); // bishops of both colours: a mate can happen
  assert.deepEqual(play('7k/8/6K1/8/8/8/8/1b3B2 w - - 0 1', []), ['insufficient material']); // of one colour
  assert.deepEqual(play('7k/8/6K1/8/8/8/4q3/5N2 w - - 0 1', ['f1e3']), [null, null]);
  assert.deepEqual(play('7k/8/6K1/8/8/8/8/5R2 w - - 98 80', ['f1f2', 'h8g8']), [
    null,
    null,
    'fifty-move rule',
  ]);
  assert.deepEqual(play('7k/8/6K1/8/8/8/P7/8 w - - 99 80', ['a2a4']), [null, null]); // a pawn move resets the count
  assert.deepEqual(play('k7/8/1QK5/8/8/8/8/8 w - - 99 80', ['b6b7']), [null, 'White mates']); // mate on the 100th ply
});

test('moves are read as the protocols write them', () => {
  const rules = new Rules('4k3/P7/8/8/8/8/8/4K2R w K - 0 1');
  const lan = (text, bare) => rules.find(text, bare)?.lan ?? null;
  assert.deepEqual(
    [
      'a7a8q',
      'a7a8N',
      'a7a8',
      'e1g1',
      'O-O',
      '0-0',
      'Rh8+',
      'a8=Q+',
      'e1e3',
      'h1h9',
      '',
      'e2e4',
    ].map((t) => lan(t, false)),
    ['a7a8q', 'a7a8n', null, 'e1g1', 'e1g1', 'e1g1', 'h1h8', 'a7a8q', null, null, null, null],
  );
  assert.equal(lan('a7a8', true), 'a7a8q'); // xboard reads a bare promotion as a queen's
});

test('the clocks count periods in game moves and tell the engines exactly what is left', () => {
  const moves = parseTimeControl('40/120');
  const white = new Clock(moves, 37); // the side has made 37 moves of the game
  const black = new Clock(moves, 37);
  const told = [];
  for (let i = 0; i < 4; ++i) {
    told.push(goArguments('w', { w: white, b: black }, moves));
    white.charge(1500.7);
  }
  assert.deepEqual(told, [
    'wtime 120000 btime 120000 winc 0 binc 0 movestogo 3',
    'wtime 118499 btime 120000 winc 0 binc 0 movestogo 2',
    'wtime 116998 btime 120000 winc 0 binc 0 movestogo 1',
    'wtime 235497 btime 120000 winc 0 binc 0 movestogo 40', // the 40th move brought the next period
  ]);
  const inc = parseTimeControl('10+0.1');
  const clock = new Clock(inc, 4);
  assert.equal(clock.charge(2000), 8000); // left at the move's end, before the increment
  assert.equal(clock.remaining, 8100);
  assert.equal(clock.charge(8200), -100); // a fallen flag shows as negative
  const fixed = parseTimeControl('st=2');
  assert.equal(
    goArguments('b', { w: new Clock(fixed, 0), b: new Clock(fixed, 0) }, fixed),
    'movetime 2000',
  );
  assert.deepEqual(
    ['40/120', '10+0.1', '90+1', '300', '0.5+0'].map((t) => levelArguments(parseTimeControl(t))),
    ['40 2 0', '0 0:10 0.1', '0 1:30 1', '0 5 0', '0 0:01 0'],
  );
  for (const bad of ['', '10+', '+1', '0', '0/10', '40/0', 'st=0', 'st=', '1:30'])
    assert.throws(() => parseTimeControl(bad));
});

test('the Elo difference and its error match the usual formulas', () => {
  const games = [...Array(10).fill(1), ...Array(10).fill(0.5), ...Array(20).fill(0)];
  const e = eloOf(games);
  assert.equal(e.score, 0.375);
  assert.equal(e.elo.toFixed(1), '-88.7');
  assert.equal(e.error.toFixed(1), '98.3');
  assert.equal(eloOf([1, 1]).elo, Infinity);
  assert.ok(Number.isNaN(eloOf([0.5, 0.5]).error));
  assert.equal(los(10, 20).toFixed(3), '0.034');
  assert.equal(los(5, 5).toFixed(3), '0.500');
});

test('the SPRT on game pairs decides as the counts say', () => {
  const bounds = { elo0: 0, elo1: 5, alpha: 0.05, beta: 0.05 };
  const t = sprt([0, 0, 0, 0, 0], bounds);
  assert.equal(t.lower.toFixed(4), '-2.9444'); // log(beta / (1 - alpha))
  assert.equal(t.upper.toFixed(4), '2.9444');
  // Pairs scoring only 1/2 and 3/2: the distribution of a given mean is then fixed, and the
  // ratio has a closed form (the empty categories count a little, hence the tolerance).
  const wide = { elo0: 0, elo1: 10, alpha: 0.05, beta: 0.05 };
  const q = (e) => (scoreOfElo(e) - 0.25) / 0.5;
  const exact = 340 * Math.log(q(10) / q(0)) + 300 * Math.log((1 - q(10)) / (1 - q(0)));
  assert.ok(Math.abs(sprt([0, 300, 0, 340, 0], wide).llr - exact) < 1e-3);
  // pairs scoring 0, 1/2, 1, 3/2, 2 -> the decision
  const cases = [
    [[30, 400, 900, 500, 40], 'H1'], // about +11 Elo over 1870 pairs
    [[40, 500, 900, 400, 30], 'H0'], // the same reversed
    [[100, 2000, 5000, 2000, 100], 'H0'], // even, over 9200 pairs
    [[100, 2000, 5000, 2100, 120], null], // about +2.6 Elo: between the hypotheses, not yet told
    [[3, 40, 90, 50, 4], null], // +11 Elo again, but ten times fewer pairs
    [[0, 0, 0, 0, 0], null],
  ];
  for (const [counts, decision] of cases)
    assert.equal(sprt(counts, bounds).decision, decision, `${counts}`);
  // The test is symmetric: the counts and the bounds reversed give the opposite ratio.
  const a = sprt([30, 400, 900, 500, 40], bounds).llr;
  const b = sprt([40, 500, 900, 400, 30], { ...bounds, elo0: -5, elo1: 0 }).llr;
  assert.ok(Math.abs(a + b) < 1e-9, `${a} ${b}`);
  for (const bad of [
    ['5', '0', '0.05', '0.05'],
    ['0', '5', '0.5', '0.05'],
    ['0', '5', '0.05', '0'],
    ['0', 'five', '0.05', '0.05'],
    ['0', '5', '0.05'],
  ])
    assert.throws(() => parseArgs(['--sprt', ...bad]), /--sprt/);
});

test('a match under --sprt stops once the test decides, with whole pairs', async () => {
  const { out, records } = await match(
    'sprt',
    [`${FAKE} uci illegal 2`, 'uci'],
    [`${FAKE} uci`, 'uci'],
    ['-n', '40', '-c', '1', '--sprt', '0', '200', '0.05', '0.05'],
  );
  // Each lost pair lowers the ratio by about 0.73: H0 after 5 pairs. One game at a time, so
  // no further pair is under way when the test decides, however loaded the machine is.
  assert.equal(records.length, 10, `${records.length} games`);
  const summary = fs.readFileSync(path.join(out, 'summary.txt'), 'utf8');
  assert.match(
    summary,
    /^SPRT: LLR -\d\.\d\d \(-2\.94, 2\.94\) \[0, 200\], 5 pairs: H0 accepted/m,
  );
});
