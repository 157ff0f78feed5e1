'use strict';
// The events of one game, in the order they happened: engine lines read as protocol events,
// engine exits, the referee's own timers. The game waits on one queue, so no two events are
// ever handled at once.

class Inbox {
  constructor() {
    this.items = [];
    this.waiter = null;
  }

  push(event) {
    if (this.waiter) {
      const w = this.waiter;
      this.waiter = null;
      w(event);
    } else {
      this.items.push(event);
    }
  }

  // The next event; null when none comes within timeout ms (no timeout: waits for one).
  next(timeout) {
    if (this.items.length) return Promise.resolve(this.items.shift());
    return new Promise((resolve) => {
      let timer = null;
      this.waiter = (event) => {
        if (timer) clearTimeout(timer);
        resolve(event);
      };
      if (timeout !== undefined) {
        timer = setTimeout(
          () => {
            this.waiter = null;
            resolve(null);
          },
          Math.max(0, timeout),
        );
      }
    });
  }

  clear() {
    this.items = [];
  }
}

module.exports = { Inbox };
