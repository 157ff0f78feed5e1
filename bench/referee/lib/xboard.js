'use strict';
// The xboard (protocol version 2) side of the referee: "xboard", "protover 2" and the
// features (each answered accepted or rejected; done=0 waits for done=1), "new", "level" or
// "st", "force", "setboard", the moves as "usermove" where the engine asks for it, "time" and
// "otim" in centiseconds before each move it is to answer, "white"/"black" where it keeps
// colors=1, "go"; its "move", result and claim
// lines, "resign" and "Illegal move" read back; "result" and "quit" at the end.

const { ConfigError, EngineError } = require('./errors');

// The features the referee acts on; every other one is rejected.
const UNDERSTOOD = new Set([
  'ping',
  'setboard',
  'usermove',
  'time',
  'san',
  'sigint',
  'sigterm',
  'reuse',
  'myname',
  'done',
  'colors',
  'variants',
  'analyze',
  'memory',
  'smp',
  'option',
  'playother',
  'draw',
  'name',
  'pause',
  'nps',
  'debug',
  'ics',
  'egt',
]);
const FEATURE_WAIT = 2000; // as xboard: without done=0, features are awaited 2 s after protover

class XboardEngine {
  constructor(conf, proc, emit) {
    this.conf = conf;
    this.proc = proc;
    this.emit = emit;
    // The protocol's defaults.
    this.features = {
      ping: '0',
      setboard: '0',
      usermove: '0',
      time: '1',
      san: '0',
      sigint: '1',
      sigterm: '1',
      colors: '1',
    };
    this.options = new Map();
    this.name = null;
    this.sent = 0; // plies of the game the engine has been given
    this.force = true;
    this.pings = 0;
    this.info = null;
  }

  async init(timeout) {
    this.proc.send('xboard');
    this.proc.send('protover 2');
    let done;
    const finished = new Promise((resolve) => (done = resolve));
    this.featuresDone = done;
    const quiet = setTimeout(() => this.features.done === undefined && done(), FEATURE_WAIT);
    const limit = setTimeout(() => done('late'), timeout);
    const exited = this.proc.waitExit(timeout + 1000).then((gone) => gone && done('exit'));
    const how = await finished;
    clearTimeout(quiet);
    clearTimeout(limit);
    void exited;
    if (how === 'exit') throw new EngineError(`${this.proc.describeExit()} before its features`);
    if (how === 'late') throw new EngineError(`no feature done=1 within ${timeout} ms`);
    this.name = this.features.myname ?? null;
    this.setOptions();
    await this.sync(timeout);
    return this.name;
  }

  setOptions() {
    for (const [name, value] of this.conf.options) {
      const lower = name.toLowerCase();
      if (lower === 'hash') {
        if (this.features.memory !== '1')
          throw new ConfigError('the engine has no feature memory=1 for Hash');
        this.proc.send(`memory ${value}`);
      } else if (lower === 'threads') {
        if (this.features.smp !== '1')
          throw new ConfigError('the engine has no feature smp=1 for Threads');
        this.proc.send(`cores ${value}`);
      } else {
        const type = this.options.get(name);
        if (type === undefined) throw new ConfigError(`the engine declares no option "${name}"`);
        this.proc.send(
          type === 'button' || type === 'save' ? `option ${name}` : `option ${name}=${value}`,
        );
      }
    }
  }

  // Waits until the engine has read everything sent so far (ping/pong where it has ping).
  async sync(timeout) {
    if (this.features.ping !== '1') return;
    const n = ++this.pings;
    this.proc.send(`ping ${n}`);
    await this.proc.waitLine((l) => l.trim() === `pong ${n}`, timeout, `pong ${n}`);
  }

  async newGame(rules, tc, timeout) {
    this.proc.send('new');
    this.proc.send(tc.kind === 'fixed' ? `st ${tc.base / 1000}` : `level ${levelArguments(tc)}`);
    this.proc.send('post');
    this.proc.send('easy');
    this.proc.send('computer');
    this.proc.send('force');
    this.force = true;
    if (rules.startFen !== STANDARD_FEN) {
      if (this.features.setboard !== '1')
        throw new ConfigError('the engine has no feature setboard=1 for a FEN start');
      this.proc.send(`setboard ${rules.startFen}`);
    }
    this.sendMoves(rules, rules.moves.length);
    this.started = true;
    await this.sync(timeout);
  }

  // Sends the moves up to ply `upto`; returns when the last line was written.
  sendMoves(rules, upto) {
    let t;
    for (; this.sent < upto; ++this.sent) {
      const move = rules.moves[this.sent];
      const text = this.features.san === '1' ? move.san : move.lan;
      this.lastSent = text;
      t = this.proc.send(this.features.usermove === '1' ? `usermove ${text}` : text);
    }
    return t;
  }

  // The opponent's move (or, the first time, the moves so far), the clocks, and "go" the first
  // time; returns when the engine's thinking began.
  request(rules, clocks) {
    const side = rules.turn();
    const other = side === 'w' ? 'b' : 'w';
    this.info = null;
    this.thinking = true;
    // Outside force mode the engine knows its own moves: only the opponent's last one is new.
    if (!this.force) this.sent = Math.max(this.sent, rules.moves.length - 1);
    const last = this.force ? rules.moves.length : rules.moves.length - 1;
    this.sendMoves(rules, last);
    if (this.features.time === '1') {
      this.proc.send(`time ${centiseconds(clocks[side].remaining)}`);
      this.proc.send(`otim ${centiseconds(clocks[other].remaining)}`);
    }
    if (this.force) {
      // With colors=1 (the default) the obsolete colour command comes first, naming the side
      // on move, as xboard sends it: old engines take it as "play this colour", new ones
      // as "this side on move", and "go" then means the same to both.
      if (this.features.colors !== '0') this.proc.send(side === 'w' ? 'white' : 'black');
      this.force = false;
      return this.proc.send('go');
    }
    return this.sendMoves(rules, rules.moves.length);
  }

  handle(line, t) {
    const text = line.trim();
    let m;
    if ((m = /^feature\s+(.*)$/.exec(text))) return this.readFeatures(m[1]);
    if ((m = /^move\s+(\S+)/.exec(text)) || (m = /^\d+\s*\.\s*\.\.\.\s*(\S+)$/.exec(text))) {
      const was = this.thinking;
      this.thinking = false;
      return this.emit({ type: 'move', text: m[1], t, line, unasked: !was });
    }
    if ((m = /^(1-0|0-1|1\/2-1\/2)(?:\s+\{(.*?)\}?)?\s*$/.exec(text))) {
      return this.emit({
        type: 'claim',
        result: m[1],
        comment: (m[2] ?? '').replace(/\}$/, ''),
        t,
        line,
      });
    }
    if (text === 'resign' || /^tellics\s+resign\b/.test(text))
      return this.emit({ type: 'resign', t, line });
    if ((m = /^Illegal move\b(.*)$/i.exec(text))) {
      if (this.lastSent && m[1].split(/[\s:()]+/).includes(this.lastSent)) {
        return this.emit({ type: 'rejected', move: this.lastSent, t, line });
      }
      return undefined;
    }
    if ((m = /^(\d+)[.]?\s+(-?\d+)\s+(\d+)\s+(\d+)(\s|$)/.exec(text))) {
      this.info = { depth: Number(m[1]), cp: Number(m[2]), mate: null };
    }
    return undefined;
  }

  readFeatures(text) {
    const re = /(\w+)=(?:"([^"]*)"|(\S+))/g;
    let m;
    while ((m = re.exec(text))) {
      const [name, value] = [m[1], m[2] ?? m[3]];
      const ok = UNDERSTOOD.has(name);
      this.proc.send(`${ok ? 'accepted' : 'rejected'} ${name}`);
      if (!ok) continue;
      if (name === 'option') {
        const o = /^(.*?)\s+-(\w+)/.exec(value);
        if (o) this.options.set(o[1], o[2]);
      } else {
        this.features[name] = value;
      }
      if (name === 'done' && this.featuresDone) {
        if (value === '1') this.featuresDone();
        else this.features.done = '0';
      }
    }
  }

  end(result, reason) {
    if (this.started) this.proc.send(`result ${result} {${reason}}`);
    this.proc.send('quit');
  }
}

const STANDARD_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// "level MPS BASE INC": the base as minutes or minutes:seconds (xboard's forms), the increment
// in seconds. A base with a fraction of a second is given in whole seconds, rounded down (at
// least 1); the "time" lines carry the exact clock.
function levelArguments(tc) {
  const seconds = Math.max(1, Math.floor(tc.base / 1000));
  const base =
    seconds % 60 === 0
      ? `${seconds / 60}`
      : `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  return `${tc.kind === 'moves' ? tc.moves : 0} ${base} ${tc.inc / 1000}`;
}

function centiseconds(ms) {
  return Math.max(0, Math.floor(ms / 10));
}

module.exports = { XboardEngine, levelArguments };
