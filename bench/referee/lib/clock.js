'use strict';
// Time controls and the referee's clocks. All times are milliseconds, measured on the
// monotonic clock. A side's periods are counted in the game's moves (as xboard counts them):
// in M moves per S seconds, S more arrive each time the side completes its M-th, 2M-th, ...
// move of the game, opening moves included (they are played at once, on no clock).

// "10+0.1" (base + increment), "40/120" (moves per period, repeating), "300" (the whole
// game), "st=1.5" (a fixed time per move). Seconds, fractions allowed.
function parseTimeControl(text) {
  const num = '(\\d+(?:\\.\\d+)?)';
  let m;
  if ((m = new RegExp(`^${num}\\+${num}$`).exec(text))) {
    return check({ kind: 'increment', base: ms(m[1]), inc: ms(m[2]), text });
  }
  if ((m = new RegExp(`^(\\d+)/${num}$`).exec(text))) {
    return check({ kind: 'moves', moves: Number(m[1]), base: ms(m[2]), inc: 0, text });
  }
  if ((m = new RegExp(`^${num}$`).exec(text))) {
    return check({ kind: 'increment', base: ms(m[1]), inc: 0, text });
  }
  if ((m = new RegExp(`^st=${num}$`).exec(text))) {
    return check({ kind: 'fixed', base: ms(m[1]), inc: 0, text });
  }
  throw new Error(`bad time control "${text}" (10+0.1, 40/120, 300 or st=1.5)`);
}

function ms(seconds) {
  return Math.round(Number(seconds) * 1000);
}

function check(tc) {
  if (tc.base <= 0) throw new Error(`time control "${tc.text}" gives no time`);
  if (tc.kind === 'moves' && tc.moves < 1) throw new Error(`time control "${tc.text}": no moves`);
  return tc;
}

function describeTimeControl(tc) {
  const s = (v) => `${v / 1000} s`;
  if (tc.kind === 'fixed') return `${s(tc.base)} a move`;
  if (tc.kind === 'moves') return `${tc.moves} moves in ${s(tc.base)}, repeating`;
  if (tc.inc === 0) return `${s(tc.base)} for the game`;
  return `${s(tc.base)} + ${s(tc.inc)} a move`;
}

// The tag of PGN's TimeControl: seconds, "moves/seconds", "base+inc"; "N/move" for a fixed time.
function pgnTimeControl(tc) {
  const s = (v) => `${v / 1000}`;
  if (tc.kind === 'fixed') return `${s(tc.base)}/move`;
  if (tc.kind === 'moves') return `${tc.moves}/${s(tc.base)}`;
  return tc.inc === 0 ? s(tc.base) : `${s(tc.base)}+${s(tc.inc)}`;
}

class Clock {
  constructor(tc, movesDone) {
    this.tc = tc;
    this.remaining = tc.base; // time left for the current move or period
    this.movesDone = movesDone; // moves of this side so far in the game
  }

  // The moves to the next period's end, counting the one about to be made (0 when none).
  movesToGo() {
    return this.tc.kind === 'moves' ? this.tc.moves - (this.movesDone % this.tc.moves) : 0;
  }

  // Charges a move that took `used` ms; returns the time that was left at its end (before any
  // increment or new period), negative when the flag fell.
  charge(used) {
    const left = this.remaining - used;
    this.movesDone += 1;
    if (this.tc.kind === 'fixed') return left;
    this.remaining = left + this.tc.inc;
    if (this.tc.kind === 'moves' && this.movesDone % this.tc.moves === 0) {
      this.remaining += this.tc.base;
    }
    return left;
  }
}

module.exports = { parseTimeControl, describeTimeControl, pgnTimeControl, Clock };
