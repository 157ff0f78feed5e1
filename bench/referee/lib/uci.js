'use strict';
// The UCI side of the referee: the handshake with the options checked against those the
// engine declares, a new game, "position ... moves ..." and "go" with the referee's clocks,
// "bestmove" read as the move.

const { ConfigError } = require('./errors');

class UciEngine {
  constructor(conf, proc, emit) {
    this.conf = conf;
    this.proc = proc;
    this.emit = emit;
    this.name = null;
    this.searching = false;
    this.info = null;
  }

  async init(timeout) {
    const declared = new Map();
    this.declared = declared;
    this.proc.send('uci');
    await this.proc.waitLine((l) => l.trim() === 'uciok', timeout, 'uciok');
    for (const [name, value] of this.conf.options) {
      const type = declared.get(name.toLowerCase());
      if (type === undefined) throw new ConfigError(`the engine declares no option "${name}"`);
      this.proc.send(
        type === 'button' ? `setoption name ${name}` : `setoption name ${name} value ${value}`,
      );
    }
    await this.ready(timeout);
    return this.name;
  }

  async ready(timeout) {
    this.proc.send('isready');
    await this.proc.waitLine((l) => l.trim() === 'readyok', timeout, 'readyok');
  }

  async newGame(rules, tc, timeout) {
    this.start = rules.startFen;
    this.proc.send('ucinewgame');
    await this.ready(timeout);
  }

  // Sends the position and the search command; returns the time the search began.
  request(rules, clocks, tc) {
    const moves = rules.moves.map((m) => m.lan).join(' ');
    const from = rules.startFen === STANDARD_FEN ? 'startpos' : `fen ${rules.startFen}`;
    this.proc.send(`position ${from}${moves ? ` moves ${moves}` : ''}`);
    this.searching = true;
    this.info = null;
    return this.proc.send(`go ${goArguments(rules.turn(), clocks, tc)}`);
  }

  handle(line, t) {
    const words = line.trim().split(/\s+/);
    if (this.declared && !this.name && words[0] === 'id' && words[1] === 'name') {
      this.name = line.trim().replace(/^id\s+name\s+/, '');
    } else if (this.declared && words[0] === 'option' && words[1] === 'name') {
      const m = /^option\s+name\s+(.*?)\s+type\s+(\S+)/.exec(line.trim());
      if (m) this.declared.set(m[1].toLowerCase(), m[2]);
    } else if (words[0] === 'bestmove') {
      const was = this.searching;
      this.searching = false;
      this.emit({ type: 'move', text: words[1] ?? '', t, line, unasked: !was });
    } else if (words[0] === 'info') {
      this.readInfo(words);
    }
  }

  readInfo(words) {
    const depth = words.indexOf('depth');
    const score = words.indexOf('score');
    if (depth < 0 || score < 0 || words.includes('upperbound') || words.includes('lowerbound'))
      return;
    const kind = words[score + 1];
    const value = Number(words[score + 2]);
    if (!Number.isFinite(value)) return;
    this.info = {
      depth: Number(words[depth + 1]),
      cp: kind === 'cp' ? value : null,
      mate: kind === 'mate' ? value : null,
    };
  }

  end() {
    if (this.searching) this.proc.send('stop');
    this.proc.send('quit');
  }
}

const STANDARD_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// What the engine is told follows the clocks: whole milliseconds, rounded down.
function goArguments(side, clocks, tc) {
  if (tc.kind === 'fixed') return `movetime ${tc.base}`;
  const w = Math.max(0, Math.floor(clocks.w.remaining));
  const b = Math.max(0, Math.floor(clocks.b.remaining));
  let text = `wtime ${w} btime ${b} winc ${tc.inc} binc ${tc.inc}`;
  if (tc.kind === 'moves') text += ` movestogo ${clocks[side].movesToGo()}`;
  return text;
}

module.exports = { UciEngine, goArguments };
