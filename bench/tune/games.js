#!/usr/bin/env node
'use strict';
// Games for the evaluation fit (quorvane_tune): positions and their game's result.
//
//   node bench/tune/games.js --out FILE [--games N] [--procs P] [--nodes N]
//                            [--quorvane BIN --quorvane-nodes N [--self 1]]
//
// Stockfish (/usr/games/stockfish) plays itself at a fixed node count per move, or, with
// --quorvane, plays the strong search of that Quorvane binary, colours alternating, or with
// --self 1 that search plays itself; P games at a time. Each game starts from 6 to 10 random plies whose position Stockfish holds within two
// pawns. A game ends by the rules, by both sides' scores agreeing on a win for 8 plies (over
// 1000 centipawns), by a dead-even score for 20 plies after move 50, or as a draw at 400
// plies. Every position after the opening is appended to FILE, one a line:
// "FEN;score;move;result", the score and move of the engine to move, the result for white.
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Chess } = require(path.join(__dirname, '..', 'referee', 'node_modules', 'chess.js'));

function parse(argv) {
  const a = { games: 1000, procs: 2, nodes: 6000, quorvaneNodes: 25000 };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '').replace(/-(.)/g, (m, c) => c.toUpperCase());
    a[key] = key === 'out' || key === 'quorvane' ? argv[i + 1] : +argv[i + 1];
  }
  if (!a.out) throw new Error('--out FILE is needed');
  return a;
}

class Engine {
  constructor(bin, nodes, options) {
    this.nodes = nodes;
    this.options = options;
    this.p = spawn(bin, [], { stdio: ['pipe', 'pipe', 'ignore'] });
    this.buf = '';
    this.waiter = null;
    this.last = null;
    this.p.stdout.on('data', (d) => {
      this.buf += d.toString();
      let k;
      while ((k = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, k);
        this.buf = this.buf.slice(k + 1);
        if (line.startsWith('info') && line.includes(' score ')) this.last = line;
        if (this.waiter && this.waiter.pred(line)) {
          const w = this.waiter;
          this.waiter = null;
          w.res(line);
        }
      }
    });
  }
  send(s) { this.p.stdin.write(s + '\n'); }
  wait(pred) { return new Promise((res) => { this.waiter = { pred, res }; }); }
  async start() {
    this.send('uci');
    await this.wait((l) => l === 'uciok');
    for (const o of this.options) this.send('setoption name ' + o);
    this.send('isready');
    await this.wait((l) => l === 'readyok');
  }
  // The engine's move and score (for the side to move; a mate as +-30000).
  async go(moves) {
    this.last = null;
    this.send('position startpos' + (moves.length ? ' moves ' + moves.join(' ') : ''));
    this.send('go nodes ' + this.nodes);
    const best = await this.wait((l) => l.startsWith('bestmove'));
    const m = this.last && this.last.match(/score (cp|mate) (-?\d+)/);
    let score = 0;
    if (m) score = m[1] === 'mate' ? (+m[2] > 0 ? 30000 : -30000) : +m[2];
    return { move: best.split(' ')[1], score };
  }
}

function randomOpening(chess) {
  const plies = 6 + Math.floor(Math.random() * 5);
  for (let i = 0; i < plies; i++) {
    const ms = chess.moves({ verbose: true });
    if (ms.length === 0) return false;
    chess.move(ms[Math.floor(Math.random() * ms.length)]);
  }
  return !chess.isGameOver();
}

function moveText(m) { return m.from + m.to + (m.promotion || ''); }

async function playGame(pair, otherIsWhite) {
  let chess;
  let moves;
  for (;;) {
    chess = new Chess();
    if (!randomOpening(chess)) continue;
    moves = chess.history({ verbose: true }).map(moveText);
    pair.sf.send('ucinewgame');
    if (pair.other) pair.other.send('ucinewgame');
    if (Math.abs((await pair.sf.go(moves)).score) <= 200) break;
  }
  const lines = [];
  let result = null;
  let whiteWins = 0;
  let blackWins = 0;
  let even = 0;
  while (!result) {
    const fen = chess.fen();
    const white = chess.turn() === 'w';
    const mover = pair.other && (pair.self || white === otherIsWhite) ? pair.other : pair.sf;
    const r = await mover.go(moves);
    if (!r.move || r.move === '(none)' || r.move === '0000') return;
    lines.push(`${fen};${r.score};${r.move}`);
    const forWhite = white ? r.score : -r.score;
    whiteWins = forWhite > 1000 ? whiteWins + 1 : 0;
    blackWins = forWhite < -1000 ? blackWins + 1 : 0;
    even = Math.abs(forWhite) < 8 && moves.length > 100 ? even + 1 : 0;
    chess.move({ from: r.move.slice(0, 2), to: r.move.slice(2, 4), promotion: r.move[4] });
    moves.push(r.move);
    if (chess.isCheckmate()) result = white ? '1' : '0';
    else if (chess.isDraw() || chess.isStalemate()) result = '0.5';
    else if (whiteWins >= 8) result = '1';
    else if (blackWins >= 8) result = '0';
    else if (even >= 20 || moves.length > 400) result = '0.5';
  }
  return lines.map((l) => `${l};${result}\n`).join('');
}

async function main() {
  const a = parse(process.argv.slice(2));
  const out = fs.createWriteStream(a.out, { flags: 'a' });
  const t0 = Date.now();
  let started = 0;
  let finished = 0;
  const pairs = [];
  for (let i = 0; i < a.procs; i++) {
    const sf = new Engine('/usr/games/stockfish', a.nodes, ['Hash value 16', 'Threads value 1']);
    await sf.start();
    let other = null;
    if (a.quorvane) {
      other = new Engine(a.quorvane, a.quorvaneNodes,
                         ['Search value Strong', 'Hash value 16', 'OwnBook value false']);
      await other.start();
    }
    pairs.push({ sf, other, self: !!a.self });
  }
  await Promise.all(pairs.map(async (pair) => {
    while (started < a.games) {
      const n = started++;
      const text = await playGame(pair, n % 2 === 0);
      if (text) out.write(text);
      if (++finished % 100 === 0) {
        console.log(`${finished} games, ${Math.round((Date.now() - t0) / 1000)} s`);
      }
    }
    pair.sf.send('quit');
    if (pair.other) pair.other.send('quit');
  }));
  out.end();
}

main().catch((e) => {
  console.error(`games: ${e.message}`);
  process.exit(1);
});
