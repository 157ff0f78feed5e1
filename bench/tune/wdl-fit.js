#!/usr/bin/env node
'use strict';
// The win/draw/loss model of the strong search's scores (UCI_ShowWDL), fitted to its own games.
//
//   node bench/tune/wdl-fit.js --out src/strong/wdl_model.h [--cells FILE] [--note TEXT]
//                              POSITIONS...
//   node bench/tune/wdl-fit.js --out src/strong/wdl_model.h bench/tune/wdl-cells.txt.gz
//                              (the cells again: the shipped model's data)
//
// POSITIONS are games.js files ("FEN;score;move;result": the score in centipawns for the side
// to move, the result for white), e.g. of the strong search playing itself (games.js --self 1).
// Each position counts as a win, draw or loss for the side to move, by the game's result;
// mate scores are left out. The positions are first gathered into cells, one per material and
// score (material counted as pawn 1, knight and bishop 3, rook 5, queen 9, both sides; scores
// clamped to +-2000): --cells FILE keeps them, and a file of cells (first line "# wdl cells";
// either file may be gzipped, NAME.gz) can be fitted again instead of the positions. --note
// says in the header where the games came from.
//
// The model, for a score v and material m, x = clamp(m, 17, 78) / 58:
//   win = 1 / (1 + exp((a(x) - v) / b(x))),  loss = 1 / (1 + exp((a(x) + v) / b(x))),
//   draw = 1 - win - loss,  a and b cubics in x.
// a is the score at which a win is as likely as not, b how fast that changes. Fitted in two
// steps: a and b by maximum likelihood for each material count with enough positions, then
// the cubics by least squares weighted by those counts, then all eight coefficients together
// by maximum likelihood over every position. The header is written whole or not at
// all (beside the target, then renamed over it).

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9 };
const MATE = 20000; // games.js writes a mate as +-30000
const CLAMP = 2000;
const MIN_CELL_POSITIONS = 300; // a material count with fewer is left to the cubics

function parseArgs(argv) {
  const a = { out: null, cells: null, note: null, inputs: [] };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--out') a.out = argv[++i];
    else if (argv[i] === '--cells') a.cells = argv[++i];
    else if (argv[i] === '--note') a.note = argv[++i];
    else a.inputs.push(argv[i]);
  }
  if (!a.out || !a.inputs.length) {
    throw new Error('usage: wdl-fit.js --out HEADER [--cells FILE] POSITIONS...');
  }
  return a;
}

function materialOf(fen) {
  let m = 0;
  for (const c of fen.split(' ')[0]) m += VALUE[c.toLowerCase()] ?? 0;
  return m;
}

// cells: Map "material score" -> [wins, draws, losses] for the side to move.
function readPositions(files, cells, stats) {
  for (const file of files) {
    const raw = fs.readFileSync(file);
    const text = (file.endsWith('.gz') ? zlib.gunzipSync(raw) : raw).toString('utf8');
    if (text.startsWith('# wdl cells')) {
      for (const line of text.split('\n')) {
        if (!line || line.startsWith('#')) continue;
        const [m, v, w, d, l] = line.split(' ').map(Number);
        add(cells, m, v, [w, d, l]);
        stats.positions += w + d + l;
      }
      continue;
    }
    for (const line of text.split('\n')) {
      const f = line.split(';');
      if (f.length < 4) continue;
      const score = Number(f[1]);
      if (!Number.isFinite(score) || Math.abs(score) >= MATE) {
        stats.mates += 1;
        continue;
      }
      const whiteToMove = f[0].split(' ')[1] === 'w';
      const result = f[3].trim();
      const forWhite = result === '1' ? 0 : result === '0' ? 2 : 1; // index: win draw loss
      const index = whiteToMove || forWhite === 1 ? forWhite : 2 - forWhite;
      const outcome = [0, 0, 0];
      outcome[index] = 1;
      const v = Math.max(-CLAMP, Math.min(CLAMP, Math.round(score)));
      add(cells, Math.min(materialOf(f[0]), 78), v, outcome);
      stats.positions += 1;
    }
  }
}

function add(cells, m, v, o) {
  const key = `${m} ${v}`;
  const c = cells.get(key) ?? [0, 0, 0];
  for (let i = 0; i < 3; ++i) c[i] += o[i];
  cells.set(key, c);
}

function probabilities(v, a, b) {
  const win = 1 / (1 + Math.exp((a - v) / b));
  const loss = 1 / (1 + Math.exp((a + v) / b));
  return [win, Math.max(1 - win - loss, 1e-12), loss];
}

// The log-likelihood of the cells' outcomes under a and b.
function logLikelihood(list, a, b) {
  if (b <= 1) return -Infinity;
  let sum = 0;
  for (const { v, o } of list) {
    const p = probabilities(v, a, b);
    for (let i = 0; i < 3; ++i) if (o[i]) sum += o[i] * Math.log(Math.max(p[i], 1e-12));
  }
  return sum;
}

// a and b of one material count, by Newton's method on finite differences, with a step
// halved until the likelihood rises.
function fitCell(list) {
  let a = 150;
  let b = 80;
  let ll = logLikelihood(list, a, b);
  for (let it = 0; it < 100; ++it) {
    const h = 0.5;
    const f = (x, y) => logLikelihood(list, x, y);
    const ga = (f(a + h, b) - f(a - h, b)) / (2 * h);
    const gb = (f(a, b + h) - f(a, b - h)) / (2 * h);
    const haa = (f(a + h, b) - 2 * ll + f(a - h, b)) / (h * h);
    const hbb = (f(a, b + h) - 2 * ll + f(a, b - h)) / (h * h);
    const hab =
      (f(a + h, b + h) - f(a + h, b - h) - f(a - h, b + h) + f(a - h, b - h)) / (4 * h * h);
    const det = haa * hbb - hab * hab;
    let da;
    let db;
    if (haa < 0 && det > 0) {
      da = -(hbb * ga - hab * gb) / det;
      db = -(haa * gb - hab * ga) / det;
    } else {
      da = ga * 1e-2; // not concave here: a small step uphill
      db = gb * 1e-2;
    }
    let step = 1;
    let next = f(a + da, b + db);
    while (next < ll && step > 1e-6) {
      step /= 2;
      next = f(a + step * da, b + step * db);
    }
    if (next < ll) break;
    a += step * da;
    b += step * db;
    const gain = next - ll;
    ll = next;
    if (gain < 1e-9) break;
  }
  return { a, b, ll };
}

// Weighted least squares of a cubic through (x, y) with weights w: the coefficients, highest
// power first.
function cubic(xs, ys, ws) {
  const n = 4;
  const A = Array.from({ length: n }, () => Array(n).fill(0));
  const y = Array(n).fill(0);
  for (let k = 0; k < xs.length; ++k) {
    const p = [xs[k] ** 3, xs[k] ** 2, xs[k], 1];
    for (let i = 0; i < n; ++i) {
      for (let j = 0; j < n; ++j) A[i][j] += ws[k] * p[i] * p[j];
      y[i] += ws[k] * p[i] * ys[k];
    }
  }
  return solve(A, y);
}

const poly = (c, x) => ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
const xOf = (m) => Math.min(Math.max(m, 17), 78) / 58;

function fit(cells) {
  const byMaterial = new Map();
  for (const [key, o] of cells) {
    const [m, v] = key.split(' ').map(Number);
    const mm = Math.min(Math.max(m, 17), 78);
    if (!byMaterial.has(mm)) byMaterial.set(mm, []);
    byMaterial.get(mm).push({ v, o });
  }
  const xs = [];
  const as = [];
  const bs = [];
  const ws = [];
  const perMaterial = [];
  for (const [m, list] of [...byMaterial].sort((p, q) => p[0] - q[0])) {
    const n = list.reduce((s, c) => s + c.o[0] + c.o[1] + c.o[2], 0);
    if (n < MIN_CELL_POSITIONS) continue;
    const { a, b } = fitCell(list);
    xs.push(xOf(m));
    as.push(a);
    bs.push(b);
    ws.push(n);
    perMaterial.push({ m, n, a, b });
  }
  if (xs.length < 6)
    throw new Error(`too few material counts with ${MIN_CELL_POSITIONS} positions`);
  const start = { a: cubic(xs, as, ws), b: cubic(xs, bs, ws) };
  return { ...refine(cells, start), start, perMaterial };
}

// All eight coefficients at once, by maximum likelihood over every cell, from the two-step
// fit: Newton's method on finite differences, the step halved until the likelihood rises. The
// cubics are varied through their values at four materials (their coefficients in powers of x
// are too strongly tied to each other for that).
function refine(cells, start) {
  const nodes = [17, 38, 58, 78].map((m) => m / 58);
  const lagrange = (x) =>
    nodes.map((xk, k) =>
      nodes.reduce((prod, xj, j) => (j === k ? prod : (prod * (x - xj)) / (xk - xj)), 1),
    );
  const list = [...cells].map(([key, o]) => {
    const [m, v] = key.split(' ').map(Number);
    return { w: lagrange(xOf(m)), v, o };
  });
  const ll = (t) => {
    let sum = 0;
    for (const { w, v, o } of list) {
      const a = w[0] * t[0] + w[1] * t[1] + w[2] * t[2] + w[3] * t[3];
      const b = w[0] * t[4] + w[1] * t[5] + w[2] * t[6] + w[3] * t[7];
      if (b <= 1) return -Infinity;
      const p = probabilities(v, a, b);
      for (let i = 0; i < 3; ++i) if (o[i]) sum += o[i] * Math.log(Math.max(p[i], 1e-12));
    }
    return sum;
  };
  let t = [...nodes.map((x) => poly(start.a, x)), ...nodes.map((x) => poly(start.b, x))];
  let best = ll(t);
  const h = 0.05;
  const at = (d) => ll(t.map((c, i) => c + d[i]));
  const shift = (pairs) => {
    const d = Array(8).fill(0);
    for (const [i, s] of pairs) d[i] += s * h;
    return d;
  };
  for (let it = 0; it < 50; ++it) {
    const g = t.map((_, i) => (at(shift([[i, 1]])) - at(shift([[i, -1]]))) / (2 * h));
    const H = t.map((_, i) =>
      t.map(
        (__, j) =>
          (at(
            shift([
              [i, 1],
              [j, 1],
            ]),
          ) -
            at(
              shift([
                [i, 1],
                [j, -1],
              ]),
            ) -
            at(
              shift([
                [i, -1],
                [j, 1],
              ]),
            ) +
            at(
              shift([
                [i, -1],
                [j, -1],
              ]),
            )) /
          (4 * h * h),
      ),
    );
    // Newton's step where the likelihood is concave enough, shading into a short step
    // uphill (H - lambda I: Levenberg and Marquardt) where it is not.
    let next = -Infinity;
    let step = null;
    for (const lambda of [0, 0.01, 0.1, 1, 10, 100, 1000, 1e4]) {
      const A = H.map((row, i) => row.map((v, j) => (i === j ? v - lambda : v)));
      step = solve(
        A,
        g.map((x) => -x),
      ); // A step = -g
      if (!step) continue;
      next = ll(t.map((c, i) => c + step[i]));
      if (next > best) break;
    }
    if (!step || next <= best) break;
    t = t.map((c, i) => c + step[i]);
    const gain = next - best;
    best = next;
    if (gain < 1e-6) break;
  }
  // Back to coefficients: the cubics through the four values.
  const vander = nodes.map((x) => [x ** 3, x ** 2, x, 1]);
  return { a: solve(vander, t.slice(0, 4)), b: solve(vander, t.slice(4)) };
}

// Gaussian elimination with partial pivoting; null for a singular system.
function solve(A, y) {
  const n = y.length;
  const m = A.map((row, i) => [...row, y[i]]);
  for (let i = 0; i < n; ++i) {
    let pivot = i;
    for (let r = i + 1; r < n; ++r) if (Math.abs(m[r][i]) > Math.abs(m[pivot][i])) pivot = r;
    if (Math.abs(m[pivot][i]) < 1e-300) return null;
    [m[i], m[pivot]] = [m[pivot], m[i]];
    for (let r = 0; r < n; ++r) {
      if (r === i) continue;
      const f = m[r][i] / m[i][i];
      for (let c = i; c <= n; ++c) m[r][c] -= f * m[i][c];
    }
  }
  return m.map((row, i) => row[n] / row[i]);
}

// How well the model predicts: its log-loss per position against that of the overall
// frequencies, and observed against predicted shares by score band.
function quality(cells, model) {
  let n = 0;
  let loss = 0;
  const total = [0, 0, 0];
  for (const o of cells.values()) for (let i = 0; i < 3; ++i) total[i] += o[i];
  const all = total[0] + total[1] + total[2];
  const base = total.map((t) => t / all);
  let baseLoss = 0;
  const bands = new Map();
  for (const [key, o] of cells) {
    const [m, v] = key.split(' ').map(Number);
    const x = xOf(m);
    const p = probabilities(v, poly(model.a, x), poly(model.b, x));
    const band = Math.max(-6, Math.min(6, Math.round(v / 50)));
    const entry = bands.get(band) ?? { obs: [0, 0, 0], pred: [0, 0, 0], n: 0 };
    for (let i = 0; i < 3; ++i) {
      loss -= o[i] * Math.log(Math.max(p[i], 1e-12));
      baseLoss -= o[i] * Math.log(base[i]);
      entry.obs[i] += o[i];
    }
    const k = o[0] + o[1] + o[2];
    for (let i = 0; i < 3; ++i) entry.pred[i] += k * p[i];
    entry.n += k;
    n += k;
    bands.set(band, entry);
  }
  return { n, loss: loss / n, baseLoss: baseLoss / n, base, bands };
}

function header(model, q, note, inputs) {
  const f = (c) => c.map((v) => v.toFixed(6)).join(', ');
  const wrapped = [];
  for (const word of (note ?? '').split(/\s+/).filter(Boolean)) {
    const last = wrapped.length - 1;
    if (last >= 0 && wrapped[last].length + word.length < 95) wrapped[last] += ` ${word}`;
    else wrapped.push(word);
  }
  const games = wrapped.map((l) => `\n// ${l}`).join('');
  return `// The win/draw/loss model of the strong search's scores (UCI_ShowWDL), written by
// bench/tune/wdl-fit.js from ${inputs.join(', ')}:${games}
// ${q.n} positions of the strong search's own games (mate scores left out), log-loss
// ${q.loss.toFixed(4)} a position against ${q.baseLoss.toFixed(4)} for the overall shares
// (win ${(100 * q.base[0]).toFixed(1)}%, draw ${(100 * q.base[1]).toFixed(1)}%, loss ${(100 * q.base[2]).toFixed(1)}%, for the side to move).
// win = 1 / (1 + exp((a - v) / b)), loss = 1 / (1 + exp((a + v) / b)), a and b cubics in
// x = clamp(material, 17, 78) / 58, highest power first.
#pragma once

namespace quorvane::strong {

// clang-format off
inline constexpr double kWdlA[4] = {${f(model.a)}};
inline constexpr double kWdlB[4] = {${f(model.b)}};
// clang-format on

}  // namespace quorvane::strong
`;
}

function writeWhole(file, text) {
  const tmp = path.join(path.dirname(file), `.${path.basename(file)}.tmp`);
  fs.writeFileSync(tmp, text);
  fs.renameSync(tmp, file);
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const cells = new Map();
  const stats = { positions: 0, mates: 0 };
  readPositions(args.inputs, cells, stats);
  if (!stats.positions) throw new Error('no positions read');
  if (args.cells) {
    const lines = ['# wdl cells: material score wins draws losses (side to move)'];
    for (const [key, o] of [...cells].sort()) lines.push(`${key} ${o.join(' ')}`);
    const text = lines.join('\n') + '\n';
    writeWhole(args.cells, args.cells.endsWith('.gz') ? zlib.gzipSync(text, { level: 9 }) : text);
  }
  const model = fit(cells);
  const q = quality(cells, model);
  const q0 = quality(cells, model.start);
  console.log(`two-step fit: log-loss ${q0.loss.toFixed(4)}; refined: ${q.loss.toFixed(4)}`);
  console.log(`positions ${stats.positions} (mate scores left out: ${stats.mates})`);
  console.log('material  positions      a       b     (per material count, before the cubics)');
  for (const p of model.perMaterial) {
    const x = xOf(p.m);
    console.log(
      `${String(p.m).padStart(8)} ${String(p.n).padStart(10)} ${p.a.toFixed(1).padStart(7)} ` +
        `${p.b.toFixed(1).padStart(7)}   cubic ${poly(model.a, x).toFixed(1)} ${poly(model.b, x).toFixed(1)}`,
    );
  }
  console.log(`log-loss ${q.loss.toFixed(4)} (overall shares alone: ${q.baseLoss.toFixed(4)})`);
  console.log('score band   positions   observed W/D/L %      predicted W/D/L %');
  for (const [band, e] of [...q.bands].sort((x, y) => x[0] - y[0])) {
    const pc = (v) => ((100 * v) / e.n).toFixed(1).padStart(5);
    console.log(
      `${String(band * 50).padStart(10)} ${String(e.n).padStart(11)}   ${e.obs.map(pc).join(' ')}    ${e.pred.map(pc).join(' ')}`,
    );
  }
  writeWhole(
    args.out,
    header(
      model,
      q,
      args.note,
      args.inputs.map((f) => path.basename(f)),
    ),
  );
}

try {
  main();
} catch (e) {
  console.error(`wdl-fit: ${e.message}`);
  process.exit(1);
}
