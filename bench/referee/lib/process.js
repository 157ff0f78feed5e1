'use strict';
// One engine process: started in a working directory of its own and a process group of its
// own (so that stopping it also stops whatever it started), its output read line by line and
// stamped on the monotonic clock as it arrives, every line in and out written to the game's log.

const { spawn } = require('child_process');
const { EngineError } = require('./errors');

// Engines are in process groups of their own, so they would outlive a referee that stops
// unexpectedly: whatever is still running when it exits is killed.
const live = new Set();
process.on('exit', () => {
  for (const child of live) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch (e) {
      // already gone
    }
  }
});

function now() {
  return Number(process.hrtime.bigint()) / 1e6;
}

class EngineProcess {
  // argv: program and arguments (the program already resolved); log(tag, text, t).
  constructor({ argv, cwd, tag, log, onLine, onExit }) {
    this.argv = argv;
    this.cwd = cwd;
    this.tag = tag;
    this.log = log;
    this.onLine = onLine;
    this.onExit = onExit;
    this.exit = null; // { code, signal, error, t } once it has ended
    this.waiters = [];
    this.exitWaiters = [];
  }

  start() {
    this.log('--', `start ${this.tag}: ${this.argv.join(' ')} (in ${this.cwd})`);
    let child;
    try {
      child = spawn(this.argv[0], this.argv.slice(1), {
        cwd: this.cwd,
        stdio: 'pipe',
        detached: true,
      });
    } catch (e) {
      setImmediate(() => this.ended({ error: e.message }));
      return;
    }
    this.child = child;
    live.add(child);
    child.on('error', (e) => this.ended({ error: e.message }));
    child.stdin.on('error', (e) => this.log(this.tag + '!', `(writing: ${e.message})`));
    readLines(child.stdout, (line, t) => this.line(line, t));
    readLines(child.stderr, (line, t) => this.log(this.tag + '!', line, t));
    // The exit is reported once the output is read to its end; output a grandchild keeps open
    // is not waited for beyond a moment.
    let closed = false;
    child.on('close', (code, signal) => {
      closed = true;
      this.ended({ code, signal });
    });
    child.on('exit', (code, signal) => {
      setTimeout(() => closed || this.ended({ code, signal }), 200);
    });
  }

  alive() {
    return this.child !== undefined && this.exit === null;
  }

  send(text) {
    if (!this.alive() || !this.child.stdin.writable) return now();
    const t = now();
    this.log(this.tag + '>', text, t);
    this.child.stdin.write(text + '\n');
    return t;
  }

  line(text, t) {
    this.log(this.tag + '<', text, t);
    for (const w of this.waiters.slice()) {
      if (w.test(text)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        w.resolve(text);
      }
    }
    this.onLine(text, t);
  }

  // The next line that passes test; rejects after timeout ms or when the engine ends first.
  waitLine(test, timeout, what) {
    return new Promise((resolve, reject) => {
      if (this.exit) return reject(new EngineError(`${this.describeExit()} before ${what}`));
      const w = { test, resolve, reject };
      w.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(new EngineError(`no ${what} within ${timeout} ms`));
      }, timeout);
      w.what = what;
      this.waiters.push(w);
    });
  }

  ended(exit) {
    if (this.exit) return;
    this.exit = { ...exit, t: now() };
    if (this.child) live.delete(this.child);
    this.log('--', `${this.tag} ${this.describeExit()}`, this.exit.t);
    for (const w of this.waiters.splice(0)) {
      clearTimeout(w.timer);
      w.reject(new EngineError(`${this.describeExit()} before ${w.what}`));
    }
    for (const resolve of this.exitWaiters.splice(0)) resolve(true);
    this.onExit(this.exit);
  }

  describeExit() {
    const e = this.exit;
    if (!e) return 'running';
    if (e.error) return `could not be run (${e.error})`;
    if (e.signal) return `was ended by signal ${e.signal}`;
    return `exited with status ${e.code}`;
  }

  // True when the process has ended within timeout ms.
  waitExit(timeout) {
    if (this.exit || !this.child) return Promise.resolve(true);
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.exitWaiters.splice(this.exitWaiters.indexOf(done), 1);
        resolve(false);
      }, timeout);
      const done = (v) => {
        clearTimeout(timer);
        resolve(v);
      };
      this.exitWaiters.push(done);
    });
  }

  kill(signal) {
    if (!this.child || this.exit) return;
    this.log('--', `${signal} to ${this.tag}`);
    try {
      process.kill(-this.child.pid, signal);
    } catch (e) {
      // already gone
    }
  }

  // Asks it to quit (the protocol's lines, already sent), then SIGTERM, then SIGKILL.
  async stop(wait) {
    if (await this.waitExit(wait)) return;
    this.kill('SIGTERM');
    if (await this.waitExit(500)) return;
    this.kill('SIGKILL');
    await this.waitExit(2000);
  }
}

function readLines(stream, onLine) {
  let rest = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => {
    const t = now();
    const parts = (rest + chunk).split('\n');
    rest = parts.pop();
    for (const part of parts) onLine(part.replace(/\r$/, ''), t);
  });
  stream.on('end', () => {
    if (rest !== '') onLine(rest.replace(/\r$/, ''), now());
    rest = '';
  });
}

module.exports = { EngineProcess, now };
