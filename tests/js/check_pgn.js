#!/usr/bin/env node
// Reads a PGN file written by the engine back with chess.js, an independent reader: the tags,
// every move replayed, the notation and numbering of each move, the result.
//
//   node check_pgn.js FILE [EXPECTATIONS]
//
// EXPECTATIONS is a JSON object, every field optional: "plies" (number of moves), "result",
// "startFen" (the FEN tag; null for none), "finalFen" (position, side to move and castling of
// the final position), "engine" ("White" or "Black": the tag naming the engine), "comment"
// (whether the movetext holds a comment). Exit status 0 when the file passes, 1 when it does
// not, 2 on bad usage, 3 when chess.js is not installed.
'use strict';

const fs = require('fs');

let Chess;
try {
  ({ Chess } = require('chess.js'));
} catch (e) {
  console.error(
    'chess.js is not installed: run "npm ci --prefix tests/js" in the source tree ' +
      '(node and npm: apt-get install nodejs npm)',
  );
  process.exit(3);
}

const ROSTER = ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'];
const RESULTS = ['1-0', '0-1', '1/2-1/2', '*'];
const STANDARD = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

const problems = [];
function check(ok, what) {
  if (!ok) problems.push(what);
  return ok;
}

function readTags(lines) {
  const tags = [];
  let i = 0;
  for (; i < lines.length && lines[i] !== ''; ++i) {
    const m = /^\[([A-Za-z0-9_]+) "([^"\\]*)"\]$/.exec(lines[i]);
    if (!check(m, `not a tag line: ${lines[i]}`)) continue;
    tags.push([m[1], m[2]]);
  }
  return { tags, movetextStart: i + 1 };
}

// The movetext chess.js would write for the moves it read, numbered from the start position.
function expectedMovetext(start, sans, result) {
  const fields = start.split(' ');
  const blackFirst = fields[1] === 'b' ? 1 : 0;
  const number = parseInt(fields[5], 10);
  const parts = sans.map((san, i) => {
    const n = number + Math.floor((i + blackFirst) / 2);
    if ((i + blackFirst) % 2 === 0) return `${n}. ${san}`;
    return i === 0 ? `${n}... ${san}` : san;
  });
  parts.push(result);
  return parts.join(' ');
}

function resultOf(chess) {
  if (chess.isCheckmate()) return chess.turn() === 'w' ? '0-1' : '1-0';
  if (chess.isStalemate() || chess.isDrawByFiftyMoves()) return '1/2-1/2';
  return '*';
}

function main() {
  const [file, json] = process.argv.slice(2);
  if (!file) {
    console.error('usage: node check_pgn.js FILE [EXPECTATIONS]');
    process.exit(2);
  }
  const expect = json ? JSON.parse(json) : {};
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    problems.push(`cannot read it: ${e.message}`);
    return report(file);
  }
  check(text.endsWith('\n'), 'the file does not end with a newline');
  check(!text.includes('\r'), 'the file holds carriage returns');
  const lines = text.replace(/\n$/, '').split('\n');
  for (const line of lines) check(line.length < 80, `line of ${line.length} columns: ${line}`);

  const { tags, movetextStart } = readTags(lines);
  const tag = Object.fromEntries(tags);
  check(
    JSON.stringify(tags.slice(0, 7).map((t) => t[0])) === JSON.stringify(ROSTER),
    `the seven tags are not first and in order: ${tags.map((t) => t[0]).join(' ')}`,
  );
  check(/^\d{4}\.\d{2}\.\d{2}$/.test(tag.Date || ''), `Date is ${tag.Date}`);
  check(tag.Round === '-', `Round is ${tag.Round}`);
  check(RESULTS.includes(tag.Result), `Result is ${tag.Result}`);
  check(('FEN' in tag) === (tag.SetUp === '1'), 'SetUp "1" and FEN do not come together');
  if (expect.engine) {
    const other = expect.engine === 'White' ? 'Black' : 'White';
    check(/^Quorvane /.test(tag[expect.engine] || ''), `${expect.engine} is ${tag[expect.engine]}`);
    check(!/^Quorvane /.test(tag[other] || ''), `${other} is ${tag[other]}`);
  }
  if ('startFen' in expect) check((tag.FEN || null) === expect.startFen, `FEN is ${tag.FEN}`);

  const chess = new Chess();
  try {
    chess.loadPgn(text, { strict: true });
  } catch (e) {
    problems.push(`chess.js refuses the file: ${e.message}`);
    return report(file);
  }
  const sans = chess.history();
  const movetext = lines.slice(movetextStart).join(' ');
  const comments = movetext.match(/\{[^}]*\}/g) || [];
  const written = movetext.replace(/\{[^}]*\}/g, ' ').trim().split(/\s+/).join(' ');
  const wanted = expectedMovetext(tag.FEN || STANDARD, sans, tag.Result);
  check(written === wanted, `movetext differs from chess.js's reading:\n  ${written}\n  ${wanted}`);
  check(resultOf(chess) === tag.Result, `Result ${tag.Result}, chess.js finds ${resultOf(chess)}`);

  if ('plies' in expect) check(sans.length === expect.plies, `${sans.length} moves read`);
  if ('result' in expect) check(tag.Result === expect.result, `Result is ${tag.Result}`);
  if ('comment' in expect) check(comments.length > 0 === expect.comment, `comments: ${comments}`);
  if ('finalFen' in expect) {
    const final = chess.fen().split(' ').slice(0, 3).join(' ');
    check(final === expect.finalFen, `final position ${final}`);
  }
  return report(file, sans.length, tag.Result);
}

function report(file, plies, result) {
  if (problems.length > 0) {
    for (const p of problems) console.error(`${file}: ${p}`);
    process.exit(1);
  }
  console.log(`ok: ${file}: ${plies} moves, result ${result}`);
  process.exit(0);
}

main();
