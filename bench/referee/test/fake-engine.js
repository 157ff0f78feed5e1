#!/usr/bin/env node
'use strict';
// An engine for the referee's own tests: speaks UCI or xboard, plays legal moves (a mate in
// one when it has one, otherwise a seeded random choice), and at its N-th move of a game
// commits the fault it is told to:
//   none, illegal (a move the position does not allow), malformed (a word that is no move),
//   slow (moves 150 ms after its flag), hang (never moves), crash (exits with status 3),
//   false-claim (xboard: claims a win from nothing), resign (xboard), claim-first (xboard:
//   claims the result its move is about to give, then plays it).
//
//   node fake-engine.js uci|xboard [FAULT [N]]

const { Chess } = require('chess.js');

const [proto = 'uci', fault = 'none', at = '1'] = process.argv.slice(2);
const faultAt = Number(at);
let chess = new Chess();
let moved = 0;
let force = false;
let seed = 12345;
let clock = { w: 1000, b: 1000 };

function random(n) {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed % n;
}

function say(line) {
  process.stdout.write(line + '\n');
}

function lan(m) {
  return m.from + m.to + (m.promotion ?? '');
}

function choose() {
  const moves = chess.moves({ verbose: true });
  const mate = moves.find((m) => m.san.endsWith('#'));
  return mate ?? moves[random(moves.length)];
}

// The engine's move, faults included; done(text) writes it the protocol's way.
function think(done) {
  moved += 1;
  const move = choose();
  const now = fault !== 'none' && moved === faultAt ? fault : 'none';
  switch (now) {
    case 'illegal':
      return done('a1a1');
    case 'malformed':
      return done('xyzzy');
    case 'hang':
      return undefined;
    case 'crash':
      return process.exit(3);
    case 'slow':
      return setTimeout(() => {
        chess.move(move);
        done(lan(move));
      }, clock[chess.turn()] + 150);
    case 'false-claim':
      return say(chess.turn() === 'w' ? '1-0 {White mates}' : '0-1 {Black mates}');
    case 'resign':
      return say('resign');
    case 'claim-first': {
      chess.move(move);
      if (chess.isCheckmate())
        say(chess.turn() === 'w' ? '0-1 {Black mates}' : '1-0 {White mates}');
      return done(lan(move));
    }
    default:
      chess.move(move);
      return done(lan(move));
  }
}

function uci(words, line) {
  switch (words[0]) {
    case 'uci':
      say('id name Fake');
      say('option name Hash type spin default 1 min 1 max 64');
      return say('uciok');
    case 'isready':
      return say('readyok');
    case 'ucinewgame':
      moved = 0;
      return undefined;
    case 'position': {
      const m = /^position\s+(startpos|fen\s+(.*?))(?:\s+moves\s+(.*))?$/.exec(line.trim());
      chess = new Chess(m[1] === 'startpos' ? undefined : m[2]);
      for (const mv of (m[3] ?? '').split(/\s+/).filter(Boolean))
        chess.move({ from: mv.slice(0, 2), to: mv.slice(2, 4), promotion: mv[4] });
      return undefined;
    }
    case 'go': {
      const value = (k) => Number(words[words.indexOf(k) + 1]);
      if (words.includes('movetime')) clock = { w: value('movetime'), b: value('movetime') };
      else clock = { w: value('wtime'), b: value('btime') };
      return think((text) => say(`bestmove ${text}`));
    }
    case 'quit':
      return process.exit(0);
    default:
      return undefined;
  }
}

function xboard(words, line) {
  const reply = () => think((text) => say(`move ${text}`));
  switch (words[0]) {
    case 'protover':
      return say('feature ping=1 setboard=1 usermove=1 colors=0 myname="Fake" done=1');
    case 'ping':
      return say(`pong ${words[1]}`);
    case 'new':
      chess = new Chess();
      moved = 0;
      force = false;
      return undefined;
    case 'setboard':
      chess = new Chess(line.trim().slice(9));
      return undefined;
    case 'force':
      force = true;
      return undefined;
    case 'time':
      clock[chess.turn()] = 10 * Number(words[1]);
      return undefined;
    case 'go':
      force = false;
      return reply();
    case 'usermove':
      chess.move({ from: words[1].slice(0, 2), to: words[1].slice(2, 4), promotion: words[1][4] });
      return force ? undefined : reply();
    case 'quit':
      return process.exit(0);
    default:
      return undefined;
  }
}

let rest = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => {
  const lines = (rest + chunk).split('\n');
  rest = lines.pop();
  for (const line of lines) (proto === 'uci' ? uci : xboard)(line.trim().split(/\s+/), line);
});
process.stdin.on('end', () => process.exit(0));
