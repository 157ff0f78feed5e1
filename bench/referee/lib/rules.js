'use strict';
// The rules of the game, by chess.js (an independent library, not the engines' own code):
// which moves are legal, how a move the engine wrote is read, and when the game is over.
// chess.js counts a position again only with the same en passant square, and it keeps that
// square whenever an enemy pawn stands beside the pawn that moved two squares, capture legal
// or not; the rules count positions as the same when the same moves are possible, so the
// referee keeps its own count, with the en passant square only where that capture is legal.

let Chess;
try {
  ({ Chess } = require('chess.js'));
} catch (e) {
  const dir = require('path').resolve(__dirname, '..');
  console.error(
    `chess.js is not installed: run "npm ci --prefix ${dir}" (node and npm: apt-get install nodejs npm)`,
  );
  process.exit(3);
}

const STANDARD = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const COORDINATE = /^([a-h][1-8])([a-h][1-8])([qrbnQRBN]?)$/;

class Rules {
  constructor(fen) {
    this.chess = new Chess(); // throws on a FEN chess.js does not accept
    this.chess.load(fen ?? STANDARD);
    this.startFen = this.chess.fen();
    this.moves = []; // chess.js move objects: san, lan, ...
    this.counts = new Map();
    this.legal = this.chess.moves({ verbose: true });
    this.countPosition();
  }

  turn() {
    return this.chess.turn();
  }

  fen() {
    return this.chess.fen();
  }

  plies() {
    return this.moves.length;
  }

  // The moves each side has made in the game, counted by the move numbers of the position.
  movesDone(side) {
    const fields = this.chess.fen().split(' ');
    const full = Number(fields[5]) - 1;
    return side === 'w' && fields[1] === 'b' ? full + 1 : full;
  }

  // The legal move a text names (coordinates as UCI writes them, e7e8q; or SAN), or null.
  // With bareQueen a coordinate promotion without its piece (e7e8) is a queen's, as xboard
  // reads an engine's move.
  find(text, bareQueen = false) {
    const m = COORDINATE.exec(text);
    if (m) {
      const lan = m[1] + m[2] + m[3].toLowerCase();
      const move = this.legal.find((mv) => mv.lan === lan);
      if (move || !bareQueen || m[3]) return move ?? null;
      return this.legal.find((mv) => mv.lan === `${lan}q`) ?? null;
    }
    const san = text
      .replace(/[+#!?]+$/, '')
      .replace(/^[0o]-[0o]-[0o]$/i, 'O-O-O')
      .replace(/^[0o]-[0o]$/i, 'O-O');
    return this.legal.find((move) => move.san.replace(/[+#]$/, '') === san) ?? null;
  }

  // Plays a move found by find().
  play(move) {
    const made = this.chess.move({ from: move.from, to: move.to, promotion: move.promotion });
    this.moves.push(made);
    this.legal = this.chess.moves({ verbose: true });
    this.countPosition();
    return made;
  }

  // How the rules end the game in this position, or null while it goes on.
  outcome() {
    const winner = this.turn() === 'w' ? '0-1' : '1-0';
    if (this.legal.length === 0) {
      return this.chess.isCheck()
        ? { result: winner, reason: `${winner === '1-0' ? 'White' : 'Black'} mates` }
        : { result: '1/2-1/2', reason: 'stalemate' };
    }
    if (this.chess.isInsufficientMaterial())
      return { result: '1/2-1/2', reason: 'insufficient material' };
    if (this.counts.get(this.key()) >= 3)
      return { result: '1/2-1/2', reason: 'threefold repetition' };
    if (Number(this.chess.fen().split(' ')[4]) >= 100)
      return { result: '1/2-1/2', reason: 'fifty-move rule' };
    return null;
  }

  // Placement, side to move, castling rights and the en passant square where it can be taken.
  key() {
    const fields = this.chess.fen().split(' ');
    const ep = this.legal.some((move) => move.flags.includes('e')) ? fields[3] : '-';
    return `${fields[0]} ${fields[1]} ${fields[2]} ${ep}`;
  }

  countPosition() {
    const key = this.key();
    this.counts.set(key, (this.counts.get(key) ?? 0) + 1);
  }
}

module.exports = { Rules, STANDARD };
