'use strict';
// The command line of bench/match.

const fs = require('fs');
const path = require('path');
const { parseTimeControl } = require('./clock');
const { readOpenings } = require('./openings');
const { splitWords } = require('./words');

const USAGE = `usage: bench/match [options] -e COMMAND [engine options] -e COMMAND [engine options]
       bench/match -s DIR...        (summarise finished runs again, several together)

Plays games between two engines under a strict referee: its own clocks, every move checked
by chess.js, the game ended at once by the rules, time forfeits, illegal moves, crashes,
hangs, false claims and resignations counted per engine.

  -e, --engine COMMAND   an engine's command line (words split as a shell would, no shell
                         run; a program without "/" is looked up in PATH and /usr/games).
                         The engine options after it are its own:
      --proto uci|xboard   its protocol (required)
      --name NAME          its name in the games (default: its id name or myname)
      --option NAME=VALUE  a UCI option (setoption; checked against those it declares);
                           for xboard: Hash=MB (memory), Threads=N (cores), or one of the
                           options it declares (option NAME=VALUE); repeat as needed
  -n, --games N          games (default: two per opening; with --sprt, until it decides)
      --sprt ELO0 ELO1 ALPHA BETA
                         a sequential test of "the first engine is ELO0 stronger" against
                         "... ELO1 stronger" (logistic Elo, ELO0 < ELO1), with the error
                         rates ALPHA (accepting ELO1 when ELO0 holds) and BETA (the other way),
                         on game pairs (pentanomial; e.g. --sprt 0 5 0.05 0.05): the
                         log-likelihood ratio and its bounds are printed after every pair, and
                         once it crosses one no new pair is started (the pairs under way are
                         played out); the openings are played again in order as needed
  -c, --concurrency C    games at a time (default 4); every game starts its own engines
  -t, --tc TC            time control (default 10+0.1): S+I (base and increment, seconds),
                         M/S (M moves in S seconds, repeating), S (the whole game), st=S
                         (a fixed time per move)
  -b, --openings FILE    opening file (default: bench/referee/openings.txt; lines of moves,
                         coordinate or SAN, or FEN/EPD; "#" comments, a comment after an
                         opening names it); each opening is played twice, colours reversed
      --latency MS       allowance over the clock before a flag falls (default 0)
      --hang-grace MS    a flag fallen with no move for this long is a hang (default 1000)
      --claim-grace MS   a claim made before a move waits this long for it (default 500)
      --start-timeout MS for the handshake and each new game's set-up (default 10000)
      --quit-wait MS     after quit, before SIGTERM and SIGKILL (default 1000)
      --max-plies N      adjudicate a draw after N plies past the opening (default: off)
      --event TEXT       the PGN Event tag
  -o, --out DIR          run directory (default match-results/NAME1-NAME2-TC-DATE); must not
                         exist
  -s, --summarise        the arguments are finished run directories: summarise them again
  -h, --help             this text

The run directory gets games.pgn (and games/NNNN.pgn), games/NNNN.log (every protocol line,
stamped), results.jsonl, settings.json, summary.txt, and work/ (the engines' working
directories, one per engine and game; check-N.log is each engine's start-up check).`;

class UsageError extends Error {}

function parseArgs(argv) {
  const config = {
    engines: [],
    games: null,
    concurrency: 4,
    tc: parseTimeControl('10+0.1'),
    openingsFile: path.resolve(__dirname, '..', 'openings.txt'),
    settings: {
      latency: 0,
      hangGrace: 1000,
      claimGrace: 500,
      startTimeout: 10000,
      quitWait: 1000,
      maxPlies: 0,
    },
    out: null,
    event: 'Referee match',
    summarise: false,
    dirs: [],
    sprt: null,
  };
  const args = argv.slice();
  const value = (flag) => {
    if (!args.length) throw new UsageError(`${flag} needs a value`);
    return args.shift();
  };
  const number = (flag, min) => {
    const v = value(flag);
    if (!/^\d+$/.test(v) || Number(v) < min)
      throw new UsageError(`${flag}: "${v}" is not a whole number of at least ${min}`);
    return Number(v);
  };
  const current = (flag) => {
    const e = config.engines[config.engines.length - 1];
    if (!e) throw new UsageError(`${flag} belongs after -e COMMAND`);
    return e;
  };
  while (args.length) {
    const a = args.shift();
    switch (a) {
      case '-e':
      case '--engine':
        config.engines.push(engineOf(value(a), config.engines.length + 1));
        break;
      case '--proto': {
        const p = value(a);
        if (p !== 'uci' && p !== 'xboard') throw new UsageError(`--proto: "${p}" (uci or xboard)`);
        current(a).proto = p;
        break;
      }
      case '--name':
        current(a).name = value(a);
        current(a).fixedName = true;
        break;
      case '--option': {
        const v = value(a);
        const eq = v.indexOf('=');
        if (eq <= 0) throw new UsageError(`--option: "${v}" is not NAME=VALUE`);
        current(a).options.push([v.slice(0, eq).trim(), v.slice(eq + 1).trim()]);
        break;
      }
      case '-n':
      case '--games':
        config.games = number(a, 1);
        break;
      case '--sprt':
        config.sprt = sprtOf(a, [value(a), value(a), value(a), value(a)]);
        break;
      case '-c':
      case '--concurrency':
        config.concurrency = number(a, 1);
        break;
      case '-t':
      case '--tc':
        try {
          config.tc = parseTimeControl(value(a));
        } catch (e) {
          throw new UsageError(e.message);
        }
        break;
      case '-b':
      case '--openings':
        config.openingsFile = path.resolve(value(a));
        break;
      case '--latency':
        config.settings.latency = number(a, 0);
        break;
      case '--hang-grace':
        config.settings.hangGrace = number(a, 0);
        break;
      case '--claim-grace':
        config.settings.claimGrace = number(a, 0);
        break;
      case '--start-timeout':
        config.settings.startTimeout = number(a, 1);
        break;
      case '--quit-wait':
        config.settings.quitWait = number(a, 0);
        break;
      case '--max-plies':
        config.settings.maxPlies = number(a, 1);
        break;
      case '--event':
        config.event = value(a);
        break;
      case '-o':
      case '--out':
        config.out = path.resolve(value(a));
        break;
      case '-s':
      case '--summarise':
        config.summarise = true;
        break;
      case '-h':
      case '--help':
        config.help = true;
        break;
      default:
        if (a.startsWith('-') || !config.summarise) throw new UsageError(`unknown argument "${a}"`);
        config.dirs.push(a);
    }
  }
  if (config.help || config.summarise) return config;
  if (config.engines.length !== 2)
    throw new UsageError('give two engines, each with -e COMMAND --proto uci|xboard');
  for (const e of config.engines)
    if (!e.proto)
      throw new UsageError(`engine ${e.id} (${e.command}): --proto uci|xboard is required`);
  if (
    config.tc.kind === 'fixed' &&
    config.tc.base % 1000 &&
    config.engines.some((e) => e.proto === 'xboard')
  ) {
    throw new UsageError(`${config.tc.text}: xboard's "st" takes whole seconds`);
  }
  try {
    config.openings = readOpenings(config.openingsFile);
  } catch (e) {
    throw new UsageError(e.message);
  }
  // An open-ended test runs until it decides (or is stopped).
  config.games = config.games ?? (config.sprt ? Infinity : 2 * config.openings.length);
  if (!config.out) {
    const base = (e) => path.basename(e.argv[0]).replace(/[^\w.+-]/g, '_');
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    config.out = path.resolve(
      'match-results',
      `${base(config.engines[0])}-${base(config.engines[1])}-${config.tc.text.replace('/', '-')}-${stamp}`,
    );
  }
  if (fs.existsSync(config.out)) throw new UsageError(`${config.out} exists`);
  config.dir = config.out;
  return config;
}

function sprtOf(flag, words) {
  const [elo0, elo1, alpha, beta] = words.map((w) => {
    if (!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(w))
      throw new UsageError(`${flag}: "${w}" is not a number`);
    return Number(w);
  });
  if (!(elo0 < elo1)) throw new UsageError(`${flag}: ELO0 (${elo0}) must be below ELO1 (${elo1})`);
  if (Math.max(Math.abs(elo0), Math.abs(elo1)) >= 1000)
    throw new UsageError(`${flag}: the Elo bounds must lie within -1000 and 1000`);
  for (const [name, v] of [
    ['ALPHA', alpha],
    ['BETA', beta],
  ]) {
    if (!(v > 0 && v < 0.5))
      throw new UsageError(`${flag}: ${name} (${v}) must lie between 0 and 0.5`);
  }
  return { elo0, elo1, alpha, beta };
}

function engineOf(command, id) {
  let words;
  try {
    words = splitWords(command);
  } catch (e) {
    throw new UsageError(`-e: ${e.message}`);
  }
  if (!words.length) throw new UsageError('-e: an empty command');
  const program = resolveProgram(words[0]);
  return {
    id,
    command,
    argv: [program, ...words.slice(1)],
    proto: null,
    name: path.basename(words[0]),
    fixedName: false,
    options: [],
  };
}

// The engines run in directories of their own: a relative path is made absolute here.
function resolveProgram(word) {
  if (word.includes('/')) {
    const full = path.resolve(word);
    if (!isExecutable(full)) throw new UsageError(`${word}: no such executable`);
    return full;
  }
  const dirs = [...(process.env.PATH ?? '').split(':').filter(Boolean), '/usr/games'];
  for (const d of dirs) {
    const full = path.join(d, word);
    if (isExecutable(full)) return full;
  }
  throw new UsageError(`${word}: not found in PATH or /usr/games`);
}

function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch (e) {
    return false;
  }
}

module.exports = { parseArgs, USAGE, UsageError };
