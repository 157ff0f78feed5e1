'use strict';
// A run: each engine checked once (it starts, answers the handshake, declares every option
// it is given), then the games, C at a time, each opening twice with the colours reversed;
// every finished game written at once (its PGN, its record), the summary at the end.

const fs = require('fs');
const path = require('path');
const { ConfigError, EngineError } = require('./errors');
const { GameLog } = require('./gamelog');
const { EngineProcess, now } = require('./process');
const { pgnOf } = require('./pgn');
const { playGame, abortAll } = require('./game');
const { readRun, summarise, scoreOf } = require('./summary');
const { sprt, sprtText } = require('./stats');
const { UciEngine } = require('./uci');
const { XboardEngine } = require('./xboard');

async function runMatch(config) {
  const { dir } = config;
  fs.mkdirSync(path.join(dir, 'games'), { recursive: true });
  for (const conf of config.engines) await preflight(conf, config);
  const date = new Date();
  const run = {
    event: config.event,
    date: `${date.getFullYear()}.${pad(date.getMonth() + 1, 2)}.${pad(date.getDate(), 2)}`,
    tc: config.tc,
  };
  const settings = {
    engines: config.engines.map((e) => ({
      id: e.id,
      name: e.name,
      proto: e.proto,
      command: e.command,
      options: e.options,
    })),
    tc: config.tc,
    settings: config.settings,
    openings: { file: config.openingsFile, count: config.openings.length },
    games: Number.isFinite(config.games) ? config.games : null, // null: until the test decides
    sprt: config.sprt,
    concurrency: config.concurrency,
    started: date.toISOString(),
  };
  fs.writeFileSync(path.join(dir, 'settings.json'), JSON.stringify(settings, null, 2) + '\n');
  let next = 0; // the next game to start
  const jobOf = (g) => {
    const pair = Math.floor(g / 2);
    return {
      round: g + 1,
      pair: pair + 1,
      opening: config.openings[pair % config.openings.length],
      engines: config.engines,
      white: g % 2, // engine 1 is White in the first game of a pair
      tc: config.tc,
      settings: config.settings,
      dir,
    };
  };
  const tally = { w: 0, d: 0, l: 0 };
  const test = config.sprt ? new SprtProgress(config.sprt) : null;
  let stop = false;
  let failure = null;
  const interrupt = () => {
    if (!stop)
      console.error('referee: stopping: the games under way are ended, no new one is started');
    stop = true;
    abortAll();
  };
  process.on('SIGINT', interrupt);
  process.on('SIGTERM', interrupt);
  // Once the test has decided, only the second game of a pair already begun is started.
  const more = () => !stop && next < config.games && !(test && test.decision && next % 2 === 0);
  const worker = async () => {
    while (more()) {
      const job = jobOf(next++);
      let rec;
      try {
        rec = await playGame(job);
      } catch (e) {
        if (!(e instanceof ConfigError)) throw e;
        failure = failure ?? e;
        stop = true;
        abortAll();
        return;
      }
      fs.appendFileSync(path.join(dir, 'results.jsonl'), JSON.stringify(rec) + '\n');
      fs.writeFileSync(path.join(dir, 'games', `${pad(rec.round, 4)}.pgn`), pgnOf(rec, run));
      const s = scoreOf(rec);
      if (s === 1) tally.w += 1;
      else if (s === 0.5) tally.d += 1;
      else if (s === 0) tally.l += 1;
      const of = Number.isFinite(config.games) ? `/${config.games}` : '';
      console.log(
        `game ${rec.round}${of} ${rec.whiteName} - ${rec.blackName} (opening ${rec.opening}): ` +
          `${rec.result} {${rec.reason}}   ${config.engines[0].name} +${tally.w} =${tally.d} -${tally.l}`,
      );
      if (test) for (const line of test.add(rec.pair, s)) console.log(line);
    }
  };
  await Promise.all(Array.from({ length: Math.min(config.concurrency, config.games) }, worker));
  process.removeListener('SIGINT', interrupt);
  process.removeListener('SIGTERM', interrupt);
  if (failure) throw failure;
  joinPgn(dir);
  const text = summarise([readRun(dir)]);
  fs.writeFileSync(path.join(dir, 'summary.txt'), text);
  return { text, interrupted: stop };
}

// The test as the pairs come in (in any order: a pair counts once both its games are done).
class SprtProgress {
  constructor(bounds) {
    this.bounds = bounds;
    this.halves = new Map(); // pair -> the score of its first finished game
    this.counts = [0, 0, 0, 0, 0];
    this.decision = null;
  }

  // The lines to print once the game of this pair, scored s (null: unfinished), is done.
  add(pair, s) {
    if (!this.halves.has(pair)) {
      this.halves.set(pair, s);
      return [];
    }
    const first = this.halves.get(pair);
    this.halves.delete(pair);
    if (first === null || s === null) return [];
    this.counts[(first + s) * 2] += 1;
    const t = sprt(this.counts, this.bounds);
    const lines = [`SPRT: ${sprtText(t, this.counts, this.bounds)}`];
    if (t.decision && !this.decision) {
      this.decision = t.decision;
      lines.push('SPRT decided: no new pair is started; the pairs under way are played out');
    }
    return lines;
  }
}

// Starts the engine once on its own: a command that does not run, a handshake that fails or an
// option it does not declare stops the run before the first game.
async function preflight(conf, config) {
  const cwd = path.join(config.dir, 'work', `check-${conf.id}`);
  fs.mkdirSync(cwd, { recursive: true });
  const log = new GameLog(path.join(config.dir, `check-${conf.id}.log`), now());
  const proc = new EngineProcess({
    argv: conf.argv,
    cwd,
    tag: 'E',
    log: log.write,
    onLine: (l, t) => engine.handle(l, t),
    onExit: () => {},
  });
  const engine =
    conf.proto === 'uci'
      ? new UciEngine(conf, proc, () => {})
      : new XboardEngine(conf, proc, () => {});
  proc.start();
  try {
    const name = await engine.init(config.settings.startTimeout);
    if (!conf.fixedName && name) conf.name = name;
    if (
      config.openings.some((o) => o.fen) &&
      conf.proto === 'xboard' &&
      engine.features.setboard !== '1'
    ) {
      throw new ConfigError('the engine has no feature setboard=1, and the openings are positions');
    }
  } catch (e) {
    if (!(e instanceof ConfigError || e instanceof EngineError)) throw e;
    throw new ConfigError(
      `engine ${conf.id} (${conf.command}): ${e.message}; see ${path.join(config.dir, `check-${conf.id}.log`)}`,
    );
  } finally {
    if (proc.alive()) engine.end('*', 'check');
    await proc.stop(config.settings.quitWait);
    await log.close();
  }
}

// games.pgn: every game in the order of its round.
function joinPgn(dir) {
  const gamesDir = path.join(dir, 'games');
  const files = fs
    .readdirSync(gamesDir)
    .filter((f) => f.endsWith('.pgn'))
    .sort();
  fs.writeFileSync(
    path.join(dir, 'games.pgn'),
    files.map((f) => fs.readFileSync(path.join(gamesDir, f), 'utf8')).join(''),
  );
}

function pad(n, width) {
  return String(n).padStart(width, '0');
}

module.exports = { runMatch, joinPgn };
