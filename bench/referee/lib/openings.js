'use strict';
// Opening files: one opening a line, either a list of moves from the usual start (coordinate
// moves as e2e4 or SAN, move numbers allowed) or a position (FEN, or EPD: four fields and
// operations). "#" starts a comment; a comment after an opening names it (up to a "|", after
// which notes may follow). Every opening is
// checked by the rules library as it is read: a move that is not legal, or a position that is
// already over, is an error with its line number.

const fs = require('fs');
const { Rules } = require('./rules');

function readOpenings(file) {
  const openings = [];
  fs.readFileSync(file, 'utf8')
    .split('\n')
    .forEach((raw, i) => {
      const hash = raw.indexOf('#');
      const body = (hash < 0 ? raw : raw.slice(0, hash)).trim();
      const name =
        hash < 0
          ? null
          : raw
              .slice(hash + 1)
              .split('|')[0]
              .trim() || null;
      if (!body) return;
      try {
        openings.push({ index: openings.length, name, ...parse(body) });
      } catch (e) {
        throw new Error(`${file}:${i + 1}: ${e.message}`);
      }
    });
  if (!openings.length) throw new Error(`${file}: no openings`);
  return openings;
}

function parse(body) {
  const first = body.split(/\s+/)[0];
  let fen = null;
  let words = body.split(/\s+/);
  if (first.includes('/')) {
    const fields = body.split(/\s+/);
    const six = fields.length >= 6 && /^\d+$/.test(fields[4]) && /^\d+$/.test(fields[5]);
    fen = six ? fields.slice(0, 6).join(' ') : `${fields.slice(0, 4).join(' ')} 0 1`;
    words = [];
  }
  let rules;
  try {
    rules = new Rules(fen ?? undefined);
  } catch (e) {
    throw new Error(`not a position chess.js accepts: ${fen} (${e.message})`);
  }
  const moves = [];
  for (const word of words) {
    const text = word.replace(/^\d+\.+/, '');
    if (!text || /^\d+\.*$/.test(word)) continue;
    const move = rules.find(text);
    if (!move)
      throw new Error(`"${text}" is not a legal move after ${moves.join(' ') || 'the start'}`);
    moves.push(rules.play(move).lan);
  }
  const over = rules.outcome();
  if (over) throw new Error(`the game is already over (${over.reason})`);
  return { fen, moves };
}

module.exports = { readOpenings };
