'use strict';
// One game under the referee: both engines started afresh in working directories of their
// own, the opening given to them, then move by move: the side to move is told the clocks and
// asked, its answer is timed on the referee's monotonic clock and checked by the rules
// library, and the game ends the moment the rules, a clock, a fault or a resignation end it.

const fs = require('fs');
const path = require('path');
const { Clock } = require('./clock');
const { EngineError } = require('./errors');
const { GameLog } = require('./gamelog');
const { Inbox } = require('./inbox');
const { EngineProcess, now } = require('./process');
const { Rules } = require('./rules');
const { UciEngine } = require('./uci');
const { XboardEngine } = require('./xboard');

const COLOUR = { w: 'White', b: 'Black' };
const ABORTED = { result: '*', kind: 'void', culprit: null, reason: 'the referee was stopped' };
const running = new Set();
const other = (side) => (side === 'w' ? 'b' : 'w');
const lossOf = (side) => (side === 'w' ? '0-1' : '1-0');

// job: { round, pair, opening, engines: [conf, conf], white (index of White's engine),
//        tc, settings, dir }. Returns the game's record; throws for a set-up fault (a
// ConfigError) or a fault of the referee's own: the run must stop.
async function playGame(job) {
  const game = new Game(job);
  running.add(game);
  try {
    return await game.run();
  } finally {
    await game.close();
    running.delete(game);
  }
}

// Ends every game under way (the referee was interrupted): they are recorded unfinished.
function abortAll() {
  for (const game of running) {
    game.aborted = true;
    game.inbox.push({ type: 'abort' });
  }
}

class Game {
  constructor(job) {
    this.job = job;
    this.settings = job.settings;
    this.tc = job.tc;
    this.t0 = now();
    const id = String(job.round).padStart(4, '0');
    this.id = id;
    fs.mkdirSync(path.join(job.dir, 'games'), { recursive: true });
    this.logFile = path.join('games', `${id}.log`);
    this.log = new GameLog(path.join(job.dir, this.logFile), this.t0);
    this.inbox = new Inbox();
    this.rules = new Rules(job.opening.fen);
    for (const text of job.opening.moves) this.rules.play(this.rules.find(text));
    this.bookPlies = this.rules.plies();
    this.clocks = {
      w: new Clock(job.tc, this.rules.movesDone('w')),
      b: new Clock(job.tc, this.rules.movesDone('b')),
    };
    this.sides = {
      w: this.side('w', job.engines[job.white]),
      b: this.side('b', job.engines[1 - job.white]),
    };
    this.notes = []; // per ply after the book: { used, left, info }
    this.turn = 0;
    this.pending = null; // a claim made before the move that is to bear it out
  }

  side(colour, conf) {
    const dir = path.join(this.job.dir, 'work', `${this.id}-${conf.id}`);
    fs.mkdirSync(dir, { recursive: true });
    const s = {
      colour,
      conf,
      name: conf.name,
      stats: {
        moves: 0,
        total: 0,
        longest: -1,
        longestPly: 0,
        minLeft: Infinity,
        minLeftPly: 0,
        barePromotions: 0,
      },
    };
    const emit = (event) => this.inbox.push({ ...event, who: colour });
    s.proc = new EngineProcess({
      argv: conf.argv,
      cwd: dir,
      tag: colour.toUpperCase(),
      log: this.log.write,
      onLine: (line, t) => s.engine.handle(line, t),
      onExit: (exit) => this.inbox.push({ type: 'exit', who: colour, t: exit.t }),
    });
    s.engine =
      conf.proto === 'uci'
        ? new UciEngine(conf, s.proc, emit)
        : new XboardEngine(conf, s.proc, emit);
    return s;
  }

  async run() {
    const o = this.job.opening;
    this.log.write(
      '--',
      `game ${this.job.round}: ${this.sides.w.name} (White) - ${this.sides.b.name} (Black), ` +
        `opening ${o.index + 1}${o.name ? ` (${o.name})` : ''}: ${o.fen ? `${o.fen} ` : ''}${o.moves.join(' ')}`,
    );
    this.end = (await this.startUp()) ?? (this.aborted ? ABORTED : await this.play());
    this.log.write('--', `result ${this.end.result} {${this.end.reason}}`);
    return this.record();
  }

  // Starts and sets up both engines; the end of the game when one of them fails.
  async startUp() {
    const timeout = this.settings.startTimeout;
    const outcomes = await Promise.allSettled(
      ['w', 'b'].map(async (c) => {
        const s = this.sides[c];
        s.proc.start();
        const name = await s.engine.init(timeout);
        if (name && !s.conf.fixedName) s.name = name;
        await s.engine.newGame(this.rules, this.tc, timeout);
      }),
    );
    // A set-up fault stops the run, and so does a fault of the referee's own.
    for (const o of outcomes)
      if (o.status === 'rejected' && !(o.reason instanceof EngineError)) throw o.reason;
    const failed = ['w', 'b'].filter((c, i) => outcomes[i].status === 'rejected');
    for (const c of failed)
      this.log.write(
        '--',
        `${COLOUR[c]} failed to start: ${outcomes[c === 'w' ? 0 : 1].reason.message}`,
      );
    if (failed.length === 2) {
      return { result: '*', kind: 'void', culprit: null, reason: 'both engines failed to start' };
    }
    if (failed.length === 1) {
      const c = failed[0];
      const why = outcomes[c === 'w' ? 0 : 1].reason.message;
      const kind = this.sides[c].proc.exit ? 'crash' : 'hang';
      return this.loss(c, kind, `${this.sides[c].name} failed to start: ${why}`);
    }
    // Nothing an engine said before its first turn counts, but an exit does.
    this.inbox.clear();
    for (const c of ['w', 'b']) {
      if (!this.sides[c].proc.alive())
        return this.loss(c, 'crash', `${this.sides[c].name} ${this.sides[c].proc.describeExit()}`);
    }
    return null;
  }

  async play() {
    for (;;) {
      const out = this.rules.outcome();
      if (out) return { result: out.result, kind: 'rules', culprit: null, reason: out.reason };
      const max = this.settings.maxPlies;
      if (max && this.rules.plies() - this.bookPlies >= max) {
        return {
          result: '1/2-1/2',
          kind: 'adjudication',
          culprit: null,
          reason: `adjudicated drawn after ${max} plies`,
        };
      }
      const end = await this.oneMove(this.rules.turn());
      if (end) return end;
    }
  }

  // Asks the side to move for its move; the end of the game, or null when the move was good.
  async oneMove(side) {
    const s = this.sides[side];
    const clock = this.clocks[side];
    const limit = this.tc.kind === 'fixed' ? this.tc.base : clock.remaining;
    const allowed = limit + this.settings.latency;
    const turn = ++this.turn;
    const start = s.engine.request(this.rules, this.clocks, this.tc);
    const deadline = start + allowed;
    // A timer can fire a moment early; the flag falls only once the time has really passed.
    const arm = () =>
      setTimeout(() => this.inbox.push({ type: 'flag', turn }), Math.max(0, deadline - now()) + 1);
    let timer = arm();
    try {
      for (;;) {
        const ev = await this.inbox.next();
        if (ev.type === 'abort') return ABORTED;
        if (ev.type === 'flag') {
          if (ev.turn !== turn) continue;
          if (now() <= deadline) {
            timer = arm();
            continue;
          }
          return await this.flagFell(side, start, limit);
        }
        if (ev.type === 'claim-wait') {
          if (ev.turn === turn && this.pending)
            return this.falseClaim(
              this.pending,
              `no move bore it out within ${this.settings.claimGrace} ms`,
            );
          continue;
        }
        const end = this.event(ev, side, start, limit, allowed, turn);
        if (end !== undefined) return end;
      }
    } finally {
      clearTimeout(timer);
    }
  }

  // One engine event while `side` is to move: the end of the game, null when `side` moved and
  // the game goes on, undefined when the event changes nothing.
  event(ev, side, start, limit, allowed, turn) {
    const s = this.sides[ev.who];
    switch (ev.type) {
      case 'exit':
        return this.loss(
          ev.who,
          'crash',
          `${s.name} ${s.proc.describeExit()}${ev.who === side ? ' while thinking' : ''}`,
        );
      case 'resign':
        return this.loss(ev.who, 'resign', `${s.name} resigns`);
      case 'rejected':
        return this.loss(
          ev.who,
          'illegal',
          `${s.name} rejected the legal move ${ev.move} ("${ev.line.trim()}")`,
        );
      case 'claim':
        return this.claim(ev, side, turn);
      case 'move':
        break;
      default:
        return undefined;
    }
    if (ev.who !== side || ev.unasked) {
      return this.loss(ev.who, 'illegal', `${s.name} moved out of turn ("${ev.line.trim()}")`);
    }
    const used = ev.t - start;
    if (used > allowed) {
      return this.loss(
        side,
        'time',
        `${s.name} lost on time: its move came ${fmt(used - limit)} ms after its flag fell`,
        used - limit,
      );
    }
    const xboard = s.conf.proto === 'xboard';
    const move = this.rules.find(ev.text, xboard);
    if (move && move.promotion && !/[qrbn]$/i.test(ev.text)) {
      s.stats.barePromotions += 1;
      this.log.write(
        '--',
        `${s.name}: promotion ${ev.text} without its piece, a queen's (as xboard reads it)`,
      );
    }
    if (!move) {
      const what = /^([a-h][1-8]){2}[qrbnQRBN]?$/.test(ev.text) ? 'illegal' : 'malformed';
      return this.loss(
        side,
        'illegal',
        `${s.name} played ${what === 'illegal' ? 'an illegal' : 'a malformed'} move "${ev.text}" ("${ev.line.trim()}")`,
      );
    }
    this.rules.play(move);
    const left = this.clocks[side].charge(used);
    this.note(s, used, left);
    if (this.pending) return this.judgePending();
    return null;
  }

  note(s, used, left) {
    const ply = this.rules.plies();
    this.notes[ply] = { used, left, info: s.engine.info };
    const st = s.stats;
    st.moves += 1;
    st.total += used;
    if (used > st.longest) [st.longest, st.longestPly] = [used, ply];
    if (left < st.minLeft) [st.minLeft, st.minLeftPly] = [left, ply];
  }

  // An xboard engine's result line. Its own loss is a resignation; any other result must be
  // what the rules say of the position, or of the position after the claimant's next move if
  // it is to move and that move follows within the claim grace.
  claim(ev, side, turn) {
    const s = this.sides[ev.who];
    if (ev.result === lossOf(ev.who))
      return this.loss(ev.who, 'resign', `${s.name} resigns ("${ev.line.trim()}")`);
    const out = this.rules.outcome();
    if (out && out.result === ev.result)
      return {
        result: out.result,
        kind: 'rules',
        culprit: null,
        reason: `${out.reason}, claimed by ${s.name}`,
      };
    if (ev.who === side && !this.pending) {
      this.pending = ev;
      setTimeout(() => this.inbox.push({ type: 'claim-wait', turn }), this.settings.claimGrace);
      return undefined;
    }
    return this.falseClaim(ev, 'the position does not bear it out');
  }

  judgePending() {
    const claim = this.pending;
    this.pending = null;
    const out = this.rules.outcome();
    if (out && out.result === claim.result) {
      return {
        result: out.result,
        kind: 'rules',
        culprit: null,
        reason: `${out.reason}, claimed by ${this.sides[claim.who].name}`,
      };
    }
    return this.falseClaim(claim, 'its move did not bear it out');
  }

  falseClaim(ev, why) {
    this.pending = null;
    const s = this.sides[ev.who];
    return this.loss(
      ev.who,
      'false-claim',
      `${s.name} made a false claim "${ev.line.trim()}": ${why}`,
    );
  }

  // The flag of the side to move has fallen: the game is lost. The grace that follows only
  // tells a late move (a time forfeit, by how much) from none at all (a hang) or an exit.
  async flagFell(side, start, limit) {
    const s = this.sides[side];
    this.log.write('--', `${COLOUR[side]}'s flag fell (${fmt(limit)} ms on its clock)`);
    const until = now() + this.settings.hangGrace;
    for (;;) {
      const ev = await this.inbox.next(until - now());
      if (!ev) {
        return this.loss(
          side,
          'hang',
          `${s.name} did not move: no move ${this.settings.hangGrace} ms after its flag fell (${fmt(limit)} ms on its clock)`,
        );
      }
      if (ev.type === 'abort') return ABORTED;
      if (ev.who !== side) continue;
      if (ev.type === 'move') {
        const over = ev.t - start - limit;
        return this.loss(
          side,
          'time',
          `${s.name} lost on time: its move came ${fmt(over)} ms after its flag fell`,
          over,
        );
      }
      if (ev.type === 'exit')
        return this.loss(side, 'crash', `${s.name} ${s.proc.describeExit()} after its flag fell`);
    }
  }

  loss(side, kind, reason, margin) {
    return { result: lossOf(side), kind, culprit: side, reason, margin };
  }

  async close() {
    const end = this.end ?? { result: '*', reason: 'the referee stopped' };
    await Promise.all(
      ['w', 'b'].map(async (c) => {
        const s = this.sides[c];
        if (s.proc.alive()) s.engine.end(end.result, end.reason);
        await s.proc.stop(this.settings.quitWait);
      }),
    );
    await this.log.close();
  }

  record() {
    const e = this.end;
    const byEngine = {};
    for (const c of ['w', 'b']) {
      const s = this.sides[c];
      byEngine[s.conf.id] = {
        name: s.name,
        colour: c,
        ...s.stats,
        minLeft: Number.isFinite(s.stats.minLeft) ? s.stats.minLeft : null,
      };
    }
    return {
      round: this.job.round,
      pair: this.job.pair,
      opening: this.job.opening.index + 1,
      openingName: this.job.opening.name ?? null,
      white: this.sides.w.conf.id,
      black: this.sides.b.conf.id,
      whiteName: this.sides.w.name,
      blackName: this.sides.b.name,
      result: e.result,
      kind: e.kind,
      culprit: e.culprit ? this.sides[e.culprit].conf.id : null,
      reason: e.reason,
      margin: e.margin ?? null,
      plies: this.rules.plies(),
      bookPlies: this.bookPlies,
      startFen: this.rules.startFen,
      moves: this.rules.moves.map((m) => m.san),
      notes: this.notes,
      engines: byEngine,
      log: this.logFile,
    };
  }
}

function fmt(ms) {
  return ms.toFixed(1);
}

module.exports = { playGame, abortAll };
