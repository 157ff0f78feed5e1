'use strict';
// A game record as PGN: the roster, the time control, the start position when it is not the
// usual one, the referee's termination; each engine move commented with the engine's last
// reported score and depth, the time it took and the clock left at its end; the book moves
// marked; the referee's reason for the end in the last comment.

const os = require('os');
const { STANDARD } = require('./rules');
const { pgnTimeControl } = require('./clock');

const TERMINATION = {
  rules: 'normal',
  resign: 'normal',
  time: 'time forfeit',
  hang: 'time forfeit',
  illegal: 'rules infraction',
  'false-claim': 'rules infraction',
  crash: 'abandoned',
  adjudication: 'adjudication',
  void: 'unterminated',
};

function pgnOf(rec, run) {
  const tags = [
    ['Event', run.event],
    ['Site', os.hostname()],
    ['Date', run.date],
    ['Round', String(rec.round)],
    ['White', rec.whiteName],
    ['Black', rec.blackName],
    ['Result', rec.result],
    ['TimeControl', pgnTimeControl(run.tc)],
  ];
  if (rec.startFen !== STANDARD) tags.push(['SetUp', '1'], ['FEN', rec.startFen]);
  if (rec.openingName) tags.push(['Opening', rec.openingName]);
  tags.push(['PlyCount', String(rec.plies)], ['Termination', TERMINATION[rec.kind] ?? 'normal']);
  const head = tags.map(([k, v]) => `[${k} "${String(v).replace(/[\\"]/g, '')}"]`).join('\n');
  return `${head}\n\n${wrap(movetext(rec))}\n\n`;
}

function movetext(rec) {
  const fields = rec.startFen.split(' ');
  let number = Number(fields[5]);
  let black = fields[1] === 'b';
  const out = [];
  rec.moves.forEach((san, i) => {
    const ply = i + 1;
    if (!black) out.push(`${number}.`);
    else if (i === 0) out.push(`${number}...`);
    out.push(san);
    out.push(`{${ply <= rec.bookPlies ? 'book' : note(rec.notes[ply])}}`);
    if (black) number += 1;
    black = !black;
  });
  // The reason joins the last move's comment: readers (chess.js among them) refuse two
  // comments in a row.
  const reason = rec.reason.replace(/[{}]/g, '');
  const last = out.length - 1;
  if (last >= 0 && out[last].startsWith('{')) out[last] = `${out[last].slice(0, -1)}; ${reason}}`;
  else out.push(`{${reason}}`);
  out.push(rec.result);
  return out.join(' ');
}

function note(n) {
  if (!n) return '';
  let score = '';
  if (n.info && n.info.mate !== null)
    score = `${n.info.mate > 0 ? '+' : '-'}M${Math.abs(n.info.mate)}/${n.info.depth} `;
  else if (n.info && n.info.cp !== null)
    score = `${n.info.cp >= 0 ? '+' : ''}${(n.info.cp / 100).toFixed(2)}/${n.info.depth} `;
  return `${score}${(n.used / 1000).toFixed(3)}s, ${(n.left / 1000).toFixed(3)}s left`;
}

// Lines of at most 79 characters, broken between tokens (a comment may be broken inside).
function wrap(text) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    if (line && line.length + 1 + word.length > 79) {
      lines.push(line);
      line = word;
    } else {
      line = line ? `${line} ${word}` : word;
    }
  }
  if (line) lines.push(line);
  return lines.join('\n');
}

module.exports = { pgnOf };
