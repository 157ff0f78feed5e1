#!/usr/bin/python3
"""Trains the strong search's network on self-play records and exports it quantized.

  bench/nnue/train.py --data 'DIR/*.bin' --out NET [--epochs E] [--lambda L] [--seed S]
                      [--threads T] [--fixture FILE] [--init NET]

The records are quorvane_selfplay's (32 bytes each; see bench/selfplay/selfplay.cpp). The
network is the engine's (src/strong/nnue.h): 768 inputs per side, HIDDEN clipped-ReLU units per
side, one output; it predicts score / 400. The loss is the mean squared difference, in win
probability, between the prediction and a target mixing the search's score and the game's
result:  target = L * sigmoid(score / S) + (1 - L) * result,  prediction = sigmoid(400 * out / S),
S fitted so that sigmoid(score / S) best predicts the results. Half of each batch is taken
mirrored left to right (--no-mirror: none). The last 2% of each file (whole games, mostly) is
kept aside to show that the fit generalises.

With --on-hce the network learns a correction to the hand-made evaluation written in the
records (bytes 30-31): the prediction is sigmoid((hce + 400 * out) / S), and the file says so
(version 2), so that the engine adds the two.

The exported file is what the engine reads (header "QVNN", shape, payload size and an FNV-1a
hash of the payload; int16 weights). With --fixture, a few held-out positions are written as
"FEN;score" lines, the score being the exporter's own integer inference of the quantized
network, which the engine's must equal.
"""
import argparse
import glob
import math
import os
import struct
import sys
import time

import numpy as np

# Threads that sleep while they wait: on a shared machine spinning ones slow training severalfold.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")
import torch  # noqa: E402  (after the setting it reads)

INPUTS, HIDDEN, QA, QB, SCALE = 768, 256, 255, 1024, 400
VERSION, VERSION_ON_HCE = 1, 2
PAD = INPUTS  # the index of "no piece" in a row of inputs
# Quantisation bounds: no accumulator sum leaves int16 with 32 pieces, no output sum int32.
W1_LIMIT = 32767 / QA / 33
W2_LIMIT = 4.0

RECORD = np.dtype([("occupied", "<u8"), ("pieces", "u1", 16), ("score", "<i2"),
                   ("result", "u1"), ("side", "u1"), ("ply", "<u2"), ("hce", "<i2")])
assert RECORD.itemsize == 32


def decode(records):
    """Inputs of both views ([n, 32] int16, PAD for none), side to move, score, result, hce."""
    # In pieces: the intermediate arrays take about 1.5 KB a record.
    parts = [decode_part(records[i:i + (1 << 20)]) for i in range(0, len(records), 1 << 20)]
    if not parts:
        parts = [decode_part(records)]
    return tuple(np.concatenate(column) for column in zip(*parts))


def decode_part(records):
    n = len(records)
    occ = records["occupied"]
    bits = ((occ[:, None] >> np.arange(64, dtype=np.uint64)) & np.uint64(1)).astype(bool)
    nib = np.empty((n, 32), dtype=np.uint8)
    nib[:, 0::2] = records["pieces"] & 15
    nib[:, 1::2] = records["pieces"] >> 4
    order = np.cumsum(bits, axis=1) - 1  # the nibble of each occupied square
    rows, squares = np.nonzero(bits)
    codes = nib[rows, order[rows, squares]]
    color = (codes >> 3).astype(np.int64)
    piece = (codes & 7).astype(np.int64) - 1
    if (piece < 0).any() or (piece > 5).any():
        raise ValueError("a record holds an unknown piece")
    slot = order[rows, squares]
    white = np.full((n, 32), PAD, dtype=np.int16)
    black = np.full((n, 32), PAD, dtype=np.int16)
    white[rows, slot] = (color * 6 + piece) * 64 + squares
    black[rows, slot] = ((1 - color) * 6 + piece) * 64 + (squares ^ 56)
    return (white, black, records["side"].astype(np.int64), records["score"].astype(np.float32),
            records["result"].astype(np.float32) / 2, records["hce"].astype(np.float32))


class Net(torch.nn.Module):
    def __init__(self):
        super().__init__()
        self.ft = torch.nn.EmbeddingBag(INPUTS + 1, HIDDEN, mode="sum", padding_idx=PAD)
        self.b1 = torch.nn.Parameter(torch.zeros(HIDDEN))
        self.out = torch.nn.Linear(2 * HIDDEN, 1)
        with torch.no_grad():
            self.ft.weight.normal_(0, 0.1)
            self.ft.weight[PAD].zero_()
            self.b1.fill_(0.25)
            self.out.weight.normal_(0, 0.05)
            self.out.bias.zero_()

    def forward(self, white, black, side):
        w = self.ft(white) + self.b1
        b = self.ft(black) + self.b1
        stm = side.unsqueeze(1) == 0
        us = torch.where(stm, w, b)
        them = torch.where(stm, b, w)
        h = torch.cat([us.clamp(0, 1), them.clamp(0, 1)], dim=1)
        return self.out(h).squeeze(1)

    def clip(self):
        with torch.no_grad():
            self.ft.weight.clamp_(-W1_LIMIT, W1_LIMIT)
            self.b1.clamp_(-W1_LIMIT, W1_LIMIT)
            self.out.weight.clamp_(-W2_LIMIT, W2_LIMIT)


def quantize(net):
    w1 = np.round(net.ft.weight.detach().numpy()[:INPUTS] * QA).astype(np.int64)
    b1 = np.round(net.b1.detach().numpy() * QA).astype(np.int64)
    w2 = np.round(net.out.weight.detach().numpy().reshape(2, HIDDEN) * QB).astype(np.int64)
    b2 = int(round(float(net.out.bias.detach().numpy()[0]) * QA * QB))
    return w1, b1, w2, b2


def integer_eval(q, white, black, side):
    """The engine's integer inference, exactly (truncating division, as C++ divides)."""
    w1, b1, w2, b2 = q
    table = np.vstack([w1, np.zeros((1, HIDDEN), dtype=np.int64)])
    accw = table[white.astype(np.int64)].sum(axis=1) + b1
    accb = table[black.astype(np.int64)].sum(axis=1) + b1
    assert np.abs(accw).max() <= 32767 and np.abs(accb).max() <= 32767
    us = np.where(side[:, None] == 0, accw, accb)
    them = np.where(side[:, None] == 0, accb, accw)
    s = np.clip(us, 0, QA) @ w2[0] + np.clip(them, 0, QA) @ w2[1] + b2
    num = s * SCALE
    return np.sign(num) * (np.abs(num) // (QA * QB))


def fnv1a(data):
    h = 2166136261
    for byte in data:
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def export(q, path, version):
    w1, b1, w2, b2 = q
    for a in (w1, b1, w2):
        assert np.abs(a).max() <= 32767
    payload = (w1.astype("<i2").tobytes() + b1.astype("<i2").tobytes() +
               w2.astype("<i2").tobytes() + struct.pack("<i", b2))
    header = b"QVNN" + struct.pack("<8I", version, INPUTS, HIDDEN, SCALE, QA, QB, len(payload),
                                   fnv1a(payload))
    with open(path + ".tmp", "wb") as f:
        f.write(header + payload)
    os.replace(path + ".tmp", path)


def read_net(path, net):
    data = open(path, "rb").read()
    assert data[:4] == b"QVNN"
    payload = data[36:]
    w1 = np.frombuffer(payload, "<i2", INPUTS * HIDDEN).reshape(INPUTS, HIDDEN)
    off = INPUTS * HIDDEN * 2
    b1 = np.frombuffer(payload, "<i2", HIDDEN, off)
    w2 = np.frombuffer(payload, "<i2", 2 * HIDDEN, off + HIDDEN * 2)
    (b2,) = struct.unpack_from("<i", payload, off + HIDDEN * 6)
    with torch.no_grad():
        net.ft.weight[:INPUTS] = torch.from_numpy(w1.astype(np.float32) / QA)
        net.b1[:] = torch.from_numpy(b1.astype(np.float32) / QA)
        net.out.weight[0] = torch.from_numpy(w2.astype(np.float32) / QB)
        net.out.bias[0] = b2 / (QA * QB)


def fen(white_row, side, ply):
    board = [""] * 64
    for idx in white_row:
        if idx == PAD:
            continue
        kind, square = divmod(int(idx), 64)
        color, piece = divmod(kind, 6)
        ch = "pnbrqk"[piece]
        board[square] = ch if color else ch.upper()
    ranks = []
    for r in range(7, -1, -1):
        text, empty = "", 0
        for f in range(8):
            ch = board[r * 8 + f]
            if ch:
                text += (str(empty) if empty else "") + ch
                empty = 0
            else:
                empty += 1
        ranks.append(text + (str(empty) if empty else ""))
    return "%s %s - - 0 %d" % ("/".join(ranks), "wb"[side], ply // 2 + 1)


def fit_scale(score, result):
    best = None
    for s in range(100, 801, 10):
        p = 1 / (1 + np.exp(-score / s))
        e = float(np.mean((p - result) ** 2))
        if best is None or e < best[1]:
            best = (s, e)
    return best


def main():
    global HIDDEN
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--data", required=True, nargs="+", help="record files (globs)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--epochs", type=int, default=20)
    ap.add_argument("--batch", type=int, default=16384)
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--lambda", dest="lam", type=float, default=0.75,
                    help="the share of the search's score in the target (the rest: the result)")
    ap.add_argument("--weight-decay", type=float, default=0.0,
                    help="AdamW's decay of the weights towards 0 (a correction towards none)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--limit", type=int, default=0, help="use at most this many positions")
    ap.add_argument("--fixture", help="write held-out positions with the exporter's scores")
    ap.add_argument("--init", help="start from this network file")
    ap.add_argument("--on-hce", action="store_true",
                    help="learn a correction to the hand-made evaluation (the records' own)")
    ap.add_argument("--hidden", type=int, default=HIDDEN,
                    help="units a side (the engine reads only its own build's count)")
    ap.add_argument("--scale", type=int, default=0,
                    help="the score scale S (default: fitted to the data); fix it to compare "
                    "the losses of runs on different data")
    ap.add_argument("--report", default="",
                    help="also report the held-out loss of the files matching this glob alone")
    ap.add_argument("--no-mirror", dest="mirror", action="store_false",
                    help="do not train on positions mirrored left to right as well")
    args = ap.parse_args()
    HIDDEN = args.hidden

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)

    files = sorted(f for pattern in args.data for f in glob.glob(pattern))
    if not files:
        sys.exit("no record files match " + " ".join(args.data))
    report = set(glob.glob(args.report)) if args.report else set()
    train_parts, val_parts, val_group = [], [], []
    for f in files:
        size = os.path.getsize(f) // RECORD.itemsize  # a partly written record is left out
        recs = np.fromfile(f, dtype=RECORD, count=size)
        cut = int(len(recs) * 0.98)
        train_parts.append(recs[:cut])
        val_parts.append(recs[cut:])
        val_group.append(np.full(len(recs) - cut, f in report))
    train, val = np.concatenate(train_parts), np.concatenate(val_parts)
    val_group = np.concatenate(val_group)
    if args.limit:
        train = train[: args.limit]
    t0 = time.time()
    tw, tb, ts, tscore, tres, thce = decode(train)
    vw, vb, vs, vscore, vres, vhce = decode(val)
    if not args.on_hce:
        thce[:] = 0
        vhce[:] = 0
    elif not thce.any():
        sys.exit("--on-hce: the records hold no hand-made evaluation (quorvane_selfplay --annotate)")
    version = VERSION_ON_HCE if args.on_hce else VERSION
    scale, base = fit_scale(tscore.astype(np.float64), tres.astype(np.float64))
    if args.scale:
        scale = args.scale
        p = 1 / (1 + np.exp(-tscore.astype(np.float64) / scale))
        base = float(np.mean((p - tres) ** 2))
    print("files %d  train %d  held out %d  decoded in %.0f s" % (len(files), len(train), len(val),
                                                                  time.time() - t0))
    print("score scale S = %d (result MSE of sigmoid(score/S): %.5f)" % (scale, base))
    sys.stdout.flush()

    def target(score, res):
        return args.lam * torch.sigmoid(score / scale) + (1 - args.lam) * res

    def held_out(model):
        """The held-out loss, and that of the --report files' positions alone ('' for none)."""
        errors = []
        with torch.no_grad():
            for i in range(0, len(vw), 65536):
                sl = slice(i, i + 65536)
                out = model(torch.from_numpy(vw[sl]).long(), torch.from_numpy(vb[sl]).long(),
                            torch.from_numpy(vs[sl])) if model else 0
                p = torch.sigmoid((out * SCALE + torch.from_numpy(vhce[sl])) / scale)
                t = target(torch.from_numpy(vscore[sl]), torch.from_numpy(vres[sl]))
                errors.append(((p - t) ** 2).numpy())
        errors = np.concatenate(errors) if errors else np.zeros(0)
        text = "%.6f" % float(errors.mean()) if len(errors) else "-"
        if val_group.any():
            text += " (reported files %.6f)" % float(errors[val_group].mean())
        return text

    if args.on_hce:
        print("held out, the hand-made evaluation alone: %s" % held_out(None))

    net = Net()
    if args.on_hce:
        with torch.no_grad():
            net.out.weight.normal_(0, 0.002)  # starts as the hand-made evaluation
    if args.init:
        read_net(args.init, net)
    opt = torch.optim.AdamW(net.parameters(), lr=args.lr, weight_decay=args.weight_decay)
    steps = args.epochs * math.ceil(len(train) / args.batch)
    sched = torch.optim.lr_scheduler.CosineAnnealingLR(opt, steps, eta_min=args.lr * 0.02)

    tw_t, tb_t = torch.from_numpy(tw), torch.from_numpy(tb)
    ts_t, tscore_t, tres_t = torch.from_numpy(ts), torch.from_numpy(tscore), torch.from_numpy(tres)
    thce_t = torch.from_numpy(thce)

    # The board mirrored left to right is as good a position (castling, which the inputs do not
    # see, aside): half of each batch is taken mirrored.
    def mirrored(x):
        return torch.where(x == PAD, x, x ^ 7)

    for epoch in range(args.epochs):
        t0 = time.time()
        perm = torch.from_numpy(rng.permutation(len(train)))
        total = 0.0
        for i in range(0, len(train), args.batch):
            idx = perm[i:i + args.batch]
            w, b = tw_t[idx].long(), tb_t[idx].long()
            if args.mirror:
                half = len(idx) // 2
                w[:half], b[:half] = mirrored(w[:half]), mirrored(b[:half])
            out = net(w, b, ts_t[idx])
            p = torch.sigmoid((out * SCALE + thce_t[idx]) / scale)
            loss = ((p - target(tscore_t[idx], tres_t[idx])) ** 2).mean()
            opt.zero_grad()
            loss.backward()
            opt.step()
            sched.step()
            net.clip()
            total += float(loss) * len(idx)
        print("epoch %2d  train %.6f  held out %s  %.0f s" %
              (epoch + 1, total / len(train), held_out(net), time.time() - t0))
        sys.stdout.flush()
        export(quantize(net), args.out, version)

    q = quantize(net)
    export(q, args.out, version)
    # The quantized network against the float one on the held-out positions.
    n = min(len(vw), 20000)
    ints = integer_eval(q, vw[:n], vb[:n], vs[:n])
    with torch.no_grad():
        floats = net(torch.from_numpy(vw[:n]).long(), torch.from_numpy(vb[:n]).long(),
                     torch.from_numpy(vs[:n])).numpy() * SCALE
    print("quantized vs float on %d held-out positions: mean |diff| %.2f cp, max %.1f cp" %
          (n, float(np.mean(np.abs(ints - floats))), float(np.max(np.abs(ints - floats)))))
    print("final held-out loss %s  (lambda %.2f, S %d, epochs %d, seed %d, positions %d)" %
          (held_out(net), args.lam, scale, args.epochs, args.seed, len(train)))
    if args.fixture:
        pick = rng.choice(len(vw), size=min(64, len(vw)), replace=False)
        scores = integer_eval(q, vw[pick], vb[pick], vs[pick])
        with open(args.fixture, "w") as f:
            f.write("# Held-out positions and the exporter's integer score of %s for the side to "
                    "move.\n" % os.path.basename(args.out))
            for k, i in enumerate(pick):
                f.write("%s;%d\n" % (fen(vw[i], int(vs[i]), int(val["ply"][i])), int(scores[k])))


if __name__ == "__main__":
    main()
