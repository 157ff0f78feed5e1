'use strict';
// A game's protocol log: every line sent to and read from each engine and each of the
// referee's decisions, stamped with the seconds since the game began (monotonic clock, to
// the microsecond). W>/B> are lines sent to White's/Black's engine, W</B< lines read from
// them, W!/B! their standard error, -- the referee.

const fs = require('fs');
const { now } = require('./process');

class GameLog {
  constructor(file, t0) {
    this.t0 = t0;
    this.stream = fs.createWriteStream(file);
    this.write = this.write.bind(this);
  }

  write(tag, text, t = now()) {
    this.stream.write(
      `${((t - this.t0) / 1000).toFixed(6).padStart(12)} ${tag.padEnd(2)} ${text}\n`,
    );
  }

  close() {
    return new Promise((resolve) => this.stream.end(resolve));
  }
}

module.exports = { GameLog };
