#!/usr/bin/env node
'use strict';
// Makes the referee's opening set from Quorvane's own book (book/quorvane.book: a "!" line
// names the openings below it, each opening is a line of coordinate moves). One line is taken
// from each named group, cut to 8 plies (or up to 10 where that is needed to differ from the
// lines already taken); with --check ENGINE each position is scored by that UCI engine at a
// fixed depth and kept only when the score is within --margin centipawns of equality. Of
// those, --count are printed in book order (the moves as SAN, then the group's name).
//
//   node make-openings.js BOOK [--check /usr/games/stockfish] [--depth 18] [--margin 50]
//        [--count 50] > openings.txt

const { spawn } = require('child_process');
const fs = require('fs');
const { Rules } = require('./lib/rules');

function groups(book) {
  const out = [];
  let name = null;
  for (const line of fs.readFileSync(book, 'utf8').split('\n')) {
    if (line.startsWith('!')) {
      const text = line.slice(1).trim();
      if (text && !/^Quorvane opening book|^followed by|^Each opening/.test(text)) name = text;
      continue;
    }
    if (line.trim() && name) {
      if (!out.length || out[out.length - 1].name !== name) out.push({ name, lines: [] });
      out[out.length - 1].lines.push(line.trim().split(/\s+/));
    }
  }
  return out;
}

function sanOf(coords) {
  const rules = new Rules();
  return coords.map((c) => {
    const m = rules.find(c);
    if (!m) throw new Error(`illegal book move ${c} in ${coords.join(' ')}`);
    return rules.play(m).san;
  });
}

// The engine's score of the position after the moves at a fixed depth, from White's view.
function score(engine, depth, lans) {
  return new Promise((resolve, reject) => {
    const child = spawn(engine, [], { stdio: 'pipe' });
    let cp = null;
    let rest = '';
    child.on('error', reject);
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      const lines = (rest + chunk).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const m = / score (cp|mate) (-?\d+)/.exec(line);
        if (m && !/bound/.test(line))
          cp = m[1] === 'cp' ? Number(m[2]) : 100000 * Math.sign(Number(m[2]));
        if (line.startsWith('bestmove')) child.stdin.end('quit\n');
      }
    });
    child.on('close', () => resolve(lans.length % 2 === 0 ? cp : -cp));
    child.stdin.write(
      `uci\nsetoption name Threads value 1\nisready\nposition startpos moves ${lans.join(' ')}\ngo depth ${depth}\n`,
    );
  });
}

async function main() {
  const args = process.argv.slice(2);
  const opt = (name, dflt) => {
    const i = args.indexOf(name);
    return i < 0 ? dflt : args.splice(i, 2)[1];
  };
  const check = opt('--check', null);
  const depth = Number(opt('--depth', 18));
  const margin = Number(opt('--margin', 50));
  const count = Number(opt('--count', 50));
  const book = args[0];
  const taken = new Set();
  const chosen = [];
  for (const g of groups(book)) {
    let pick = null;
    for (const line of g.lines) {
      for (let plies = 8; plies <= 10 && !pick; plies += 2) {
        const key = line.slice(0, plies).join(' ');
        if (line.length >= plies && !taken.has(key)) pick = line.slice(0, plies);
      }
      if (pick) break;
    }
    if (!pick) continue;
    const cp = check ? await score(check, depth, pick) : null;
    if (check) process.stderr.write(`${g.name}: ${cp}\n`);
    if (cp !== null && Math.abs(cp) > margin) continue;
    taken.add(pick.join(' '));
    chosen.push({ name: g.name, key: pick.join(' '), san: sanOf(pick), cp });
  }
  // Too many: first go the lines that only extend another chosen line, then evenly spaced
  // ones, so that every part of the book keeps its share.
  for (let i = chosen.length - 1; i >= 0 && chosen.length > count; --i) {
    const c = chosen[i];
    if (c.san.length > 8 && taken.has(c.key.split(' ').slice(0, 8).join(' '))) chosen.splice(i, 1);
  }
  const kept =
    chosen.length > count
      ? Array.from({ length: count }, (_, i) => chosen[Math.floor((i * chosen.length) / count)])
      : chosen;
  const start = check ? await score(check, depth, []) : null;
  console.log(
    "# The referee's openings: made by make-openings.js from book/quorvane.book, one line",
  );
  console.log(
    `# per named group${check ? `, scored by ${check.split('/').pop()} at depth ${depth} and kept within ${margin} cp (the start: ${start >= 0 ? '+' : ''}${start})` : ''}.`,
  );
  console.log(
    "# Each line: the moves from the start, then its name | the score (White's view, cp).",
  );
  for (const c of kept) {
    const moves = c.san.map((s, i) => (i % 2 === 0 ? `${i / 2 + 1}. ${s}` : s)).join(' ');
    console.log(`${moves}  # ${c.name}${c.cp !== null ? ` | ${c.cp >= 0 ? '+' : ''}${c.cp}` : ''}`);
  }
}

main();
