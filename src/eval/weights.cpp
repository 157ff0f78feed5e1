/*
 * Turns a root position into a game stage, weights that follow the stage, and per-square tables,
 * all kept in the EvalContext; attack maps, piece counts and emtl go into the Position.
 * ExaminePosition runs the steps in a fixed order: kings and attack maps, stage and weights, piece
 * counts and lasting facts, base tables, then a pass over the 64 squares that adjusts those
 * tables. UpdateWeights can also run alone; it then leaves the square tables as the last
 * ExaminePosition made them.
 */
#include "eval/weights.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/board.h"

namespace quorvane {

// The tables below are written rank 1 first, so each row of text is one rank of the board.
// clang-format off
const std::array<int16_t, 64> KingOpening = {
    0,   0,   -4,  -10, -10, -4,  0,   0,    // rank 1
    -4,  -4,  -8,  -12, -12, -8,  -4,  -4,   //
    -12, -16, -20, -20, -20, -20, -16, -12,  //
    -16, -20, -24, -24, -24, -24, -20, -16,  //
    -16, -20, -24, -24, -24, -24, -20, -16,  //
    -12, -16, -20, -20, -20, -20, -16, -12,  //
    -4,  -4,  -8,  -12, -12, -8,  -4,  -4,   //
    0,   0,   -4,  -10, -10, -4,  0,   0,    // rank 8
};

const std::array<int16_t, 64> KingEnding = {
    0,  4,  8,  12, 12, 8,  4,  0,   // rank 1
    4,  16, 20, 24, 24, 20, 16, 4,   //
    8,  20, 28, 32, 32, 28, 20, 8,   //
    12, 24, 32, 36, 36, 32, 24, 12,  //
    12, 24, 32, 36, 36, 32, 24, 12,  //
    8,  20, 28, 32, 32, 28, 20, 8,   //
    4,  16, 20, 24, 24, 20, 16, 4,   //
    0,  4,  8,  12, 12, 8,  4,  0,   // rank 8
};

// Both colours start from this same table, which works because it reads the same from rank 8 down
// as from rank 1 up. The same holds for pbishop and the two king tables.
const std::array<int16_t, 64> pknight = {
    0,  4,  8,  10, 10, 8,  4,  0,   // rank 1
    4,  8,  16, 20, 20, 16, 8,  4,   //
    8,  16, 24, 28, 28, 24, 16, 8,   //
    10, 20, 28, 32, 32, 28, 20, 10,  //
    10, 20, 28, 32, 32, 28, 20, 10,  //
    8,  16, 24, 28, 28, 24, 16, 8,   //
    4,  8,  16, 20, 20, 16, 8,  4,   //
    0,  4,  8,  10, 10, 8,  4,  0,   // rank 8
};

const std::array<int16_t, 64> pbishop = {
    14, 14, 14, 14, 14, 14, 14, 14,  // rank 1
    14, 22, 18, 18, 18, 18, 22, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 22, 18, 18, 18, 18, 22, 14,  //
    14, 14, 14, 14, 14, 14, 14, 14,  // rank 8
};

// From white's side; black reads it through 63 - square.
const std::array<int16_t, 64> PawnAdvance = {
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 1
    4,  4,  4,  0,  0,  4,  4,  4,   //
    6,  8,  2,  10, 10, 2,  8,  6,   //
    6,  8,  12, 16, 16, 12, 8,  6,   //
    8,  12, 16, 24, 24, 16, 12, 8,   //
    12, 16, 24, 32, 32, 24, 16, 12,  //
    12, 16, 24, 32, 32, 24, 16, 12,  //
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 8
};
// clang-format on

namespace {

// The test is a plain comparison, so it relies on every attack word without a pawn being smaller
// than kCtlPawn.
constexpr uint16_t kPawnAttack = kCtlPawn - 1;  // a word above this has a pawn among its attackers

int16_t I16(int v) { return static_cast<int16_t>(v); }

// s is the stage, 0 (full board) to 10 (bare endgame). Divisions truncate towards zero: at s = 5,
// KHOPN is -15 / 2 = -7 and KHOPNX is -3. KMOVD fades from -40 at s = 0 to -3 at s = 10, and the s
// + 1 keeps its divisor from being zero. KSFTY falls from 16 to 2 at s = 7, then is cut to 0 so
// that it can't turn negative.
void SetStageWeights(Weights& w, int s) {
  w.PawnBonus = I16(s);
  w.BishopBonus = I16(2 * s);
  w.RookBonus = I16(6 * s);
  w.PAWNSHIELD = I16(10 - s);
  w.KCASTLD = I16(10 - s);
  w.KNIGHTPOST = I16((s + 2) / 3);
  w.KNIGHTSTRONG = I16((s + 6) / 2);
  w.BISHOPSTRONG = I16((s + 6) / 2);
  w.KATAK = I16((10 - s) / 2);
  w.KHOPN = I16((3 * s - 30) / 2);
  w.KHOPNX = I16(w.KHOPN / 2);
  w.KMOVD = I16(-40 / (s + 1));
  w.KSFTY = I16(s <= 7 ? 16 - 2 * s : 0);
}

void CountPieceKinds(Position& pos) {
  pos.HasKnight = {0, 0};
  pos.HasBishop = {0, 0};
  pos.HasRook = {0, 0};
  pos.HasQueen = {0, 0};
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    // PieceCnt is the index of the last entry, not a length, hence the <=; entry 0 is the king.
    for (int i = 0; i <= pos.PieceCnt[side]; ++i) {
      switch (pos.board[pos.PieceList[side][i]]) {
        case PieceKnight: ++pos.HasKnight[side]; break;
        case PieceBishop: ++pos.HasBishop[side]; break;
        case PieceRook: ++pos.HasRook[side]; break;
        case PieceQueen: ++pos.HasQueen[side]; break;
        default: break;
      }
    }
  }
}

// The piece kind alone is looked at, so an enemy piece on a home square also counts.
bool MinorsAtHome(const Position& pos, const std::array<int, 4>& home) {
  return pos.board[home[0]] == PieceKnight || pos.board[home[1]] == PieceBishop ||
         pos.board[home[2]] == PieceBishop || pos.board[home[3]] == PieceKnight;
}

// The minor pieces' home squares of each side: b, c, f and g on the first or last rank.
constexpr std::array<std::array<int, 4>, 2> kMinorHomes = {{{1, 2, 5, 6}, {57, 58, 61, 62}}};

// These flags are only ever raised here, so a minor piece that later returns home doesn't undo
// Developed. It needs stage, wking and bking to be current. PawnStorm asks for kings on opposite
// wings, one on files a to c and the other on f to h, while the stage is at most 4.
void UpdateStickyFacts(EvalContext& ev, const Position& pos) {
  if (ev.Developed[ColorWhite] == 0 && !MinorsAtHome(pos, kMinorHomes[ColorWhite]))
    ev.Developed[ColorWhite] = 1;
  if (ev.Developed[ColorBlack] == 0 && !MinorsAtHome(pos, kMinorHomes[ColorBlack]))
    ev.Developed[ColorBlack] = 1;
  if (ev.PawnStorm == 0 && ev.stage <= 4) {
    if (SquareFile[ev.wking] <= 2) {
      if (SquareFile[ev.bking] > 4) ev.PawnStorm = 1;
    } else if (SquareFile[ev.wking] > 4) {
      if (SquareFile[ev.bking] <= 2) ev.PawnStorm = 1;
    }
  }
}

// True when no square from j along the file towards the far edge (step +8 or -8) is
// attacked by a pawn of the given attack map.
bool FileSafe(int j, int step, const std::array<uint16_t, 64>& enemy) {
  // The walk includes j itself and goes towards the side the enemy pawns come from: a black pawn
  // that attacks a square further up the file now can attack j after advancing.
  for (int u = j; u >= 0 && u <= 63; u += step) {
    if (enemy[u] > kPawnAttack) return false;
  }
  return true;
}

bool PawnOnNeighbourFile(const Position& pos, int side, int f) {
  // The bounds on f come first so that the a and h files don't index outside PawnCnt.
  return (f > 0 && pos.PawnCnt[side][f - 1] != 0) || (f < 7 && pos.PawnCnt[side][f + 1] != 0);
}

bool OnWing(int f) { return f <= 1 || f >= 6; }

// Target square and weight (5 for passed, 1 otherwise) of one pawn, for the king's pull.
struct PawnPull {
  int16_t target;
  int16_t weight;
};

// Starts one square ahead of the pawn. A pawn of either colour in front, even a friendly one, or
// an enemy pawn attack on any square up to the edge makes the answer false.
bool IsPassed(const Position& pos, int p, int side) {
  const int step = side == ColorWhite ? 8 : -8;
  const auto& enemy = pos.atak[otherside[side]];
  for (int u = p + step; u >= 0 && u <= 63; u += step) {
    if (pos.board[u] == PiecePawn || enemy[u] > kPawnAttack) return false;
  }
  return true;
}

int CollectPawnPulls(const Position& pos, std::array<PawnPull, 32>& pulls) {
  int n = 0;
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    for (int i = 1; i <= pos.PieceCnt[side]; ++i) {
      const int p = pos.PieceList[side][i];
      if (pos.board[p] != PiecePawn) continue;
      int t;
      if (side == ColorWhite) {
        // The target is two squares ahead, but one from the last rank before promotion, where two
        // would leave the board: a pawn on 48 aims at 56, one on 8 at 24.
        t = SquareRank[p] == 6 ? p + 8 : p + 16;
      } else {
        t = SquareRank[p] == 1 ? p - 8 : p - 16;
      }
      pulls[n++] = {I16(t), I16(IsPassed(pos, p, side) ? 5 : 1)};
    }
  }
  return n;
}

int CountNear(const Position& pos, int side, int j) {
  int n = 0;
  // Starts at entry 0, so the king counts as one of the pieces nearby.
  for (int i = 0; i <= pos.PieceCnt[side]; ++i) {
    if (SquareDistance(I16(j), pos.PieceList[side][i]) <= 2) ++n;
  }
  return n;
}

// The pawn tables: advance, the king's shield, a storm against the other king.
void ExaminePawnSquare(EvalContext& ev, const Position& pos, int j) {
  const int R = SquareRank[j];
  const int F = SquareFile[j];
  const int lw = PawnOnNeighbourFile(pos, ColorWhite, F) ? PADVNCM : PADVNCI;
  const int lb = PawnOnNeighbourFile(pos, ColorBlack, F) ? PADVNCM : PADVNCI;
  // A pawn with a friend on a neighbouring file gets the full advance value, a lone one seven
  // tenths: on e4 that is 16 against 7 * 16 / 10 = 11.
  int wp = ev.PawnBonus + lw * PawnAdvance[j] / 10;
  int bp = ev.PawnBonus + lb * PawnAdvance[63 - j] / 10;
  const bool dOrE = F == 3 || F == 4;
  // Until the king has castled or moved, its final place is open, so both wings earn half the
  // shield on the side's first three ranks. After that the full shield goes to squares within 2 of
  // the king, except on the d and e files.
  if (pos.castld[ColorWhite] == 0 && pos.kingmoved[ColorWhite] == 0) {
    if (R <= 2 && OnWing(F)) wp += ev.PAWNSHIELD / 2;
  } else if (!dOrE && SquareDistance(I16(j), ev.wking) <= 2) {
    wp += ev.PAWNSHIELD;
  }
  if (pos.castld[ColorBlack] == 0 && pos.kingmoved[ColorBlack] == 0) {
    if (R >= 5 && OnWing(F)) bp += ev.PAWNSHIELD / 2;
  } else if (!dOrE && SquareDistance(I16(j), ev.bking) <= 2) {
    bp += ev.PAWNSHIELD;
  }
  if (ev.PawnStorm == 1) {
    const bool wStorm = SquareFile[ev.wking] > 3 ? F <= 2 : F >= 5;
    const bool bStorm = SquareFile[ev.bking] < 4 ? F >= 5 : F <= 2;
    // Starts as a penalty and gives back 3 per rank advanced: a white pawn gets -18 on rank 2 and
    // -3 on rank 7. Black's term mirrors it, with -18 on rank 7 and -3 on rank 2.
    if (wStorm) wp += 3 * R - 21;
    if (bStorm) bp -= 3 * R;
  }
  ev.Mwpawn[j] = I16(wp);
  ev.Mbpawn[j] = I16(bp);
}

// Knights are drawn to both kings and to enemy pieces close by; both minor pieces like a
// square no enemy pawn can drive them from.
void ExamineMinorSquare(EvalContext& ev, const Position& pos, int j, bool wsafe, bool bsafe) {
  const int toKings = 10 - SquareDistance(I16(j), ev.wking) - SquareDistance(I16(j), ev.bking);
  // Adds to what the table already holds, so ExaminePosition must reload pknight and pbishop
  // before each pass, or the bonuses would pile up.
  int wn = ev.Mknight[ColorWhite][j] + toKings + ev.KNIGHTPOST * CountNear(pos, ColorBlack, j);
  int bn = ev.Mknight[ColorBlack][j] + toKings + ev.KNIGHTPOST * CountNear(pos, ColorWhite, j);
  if (wsafe) wn += ev.KNIGHTSTRONG;
  if (bsafe) bn += ev.KNIGHTSTRONG;
  // The pair bonus is in every square's value, so each of the two knights earns it. The test is
  // for exactly two; a third knight ends the bonus.
  if (pos.HasKnight[ColorWhite] == 2) wn += 5;
  if (pos.HasKnight[ColorBlack] == 2) bn += 5;
  ev.Mknight[ColorWhite][j] = I16(wn);
  ev.Mknight[ColorBlack][j] = I16(bn);

  int wb = ev.Mbishop[ColorWhite][j] + ev.BishopBonus;
  int bb = ev.Mbishop[ColorBlack][j] + ev.BishopBonus;
  if (wsafe) wb += ev.BISHOPSTRONG;
  if (bsafe) bb += ev.BISHOPSTRONG;
  if (pos.HasBishop[ColorWhite] == 2) wb += 8;
  if (pos.HasBishop[ColorBlack] == 2) bb += 8;
  ev.Mbishop[ColorWhite][j] = I16(wb);
  ev.Mbishop[ColorBlack][j] = I16(bb);
}

// The kings: attacks next to the enemy king, and in the endgame the pull towards where the
// pawns are heading, passed ones most.
void ExamineKingSquare(EvalContext& ev, int j, const std::array<PawnPull, 32>& pulls, int npulls) {
  ev.Kfield[ColorWhite][j] = SquareDistance(I16(j), ev.bking) == 1 ? ev.KATAK : 0;
  ev.Kfield[ColorBlack][j] = SquareDistance(I16(j), ev.wking) == 1 ? ev.KATAK : 0;
  // z sums rank plus file distance to each target, times its weight. A king on e4 with one passed
  // pawn heading for e8 has z = 4 * 5 = 20, which costs 20 at stage2 10, 10 at stage2 5 and
  // nothing at stage2 0.
  int z = 0;
  for (int i = 0; i < npulls; ++i) {
    const int t = pulls[i].target;
    z += (std::abs(SquareRank[j] - SquareRank[t]) + std::abs(SquareFile[j] - SquareFile[t])) *
         pulls[i].weight;
  }
  if (z != 0) {
    const int pull = z * ev.stage2 / 10;
    ev.Mking[ColorWhite][j] = I16(ev.Mking[ColorWhite][j] - pull);
    ev.Mking[ColorBlack][j] = I16(ev.Mking[ColorBlack][j] - pull);
  }
}

// KBNKsq becomes a corner of the bishop's own square colour, 0 (a1) or 7 (h1). A bishop of either
// side sets it, and with no bishop on the board it keeps its former value.
void ExamineSquare(EvalContext& ev, const Position& pos, int j,
                   const std::array<PawnPull, 32>& pulls, int npulls) {
  ExaminePawnSquare(ev, pos, j);
  ExamineMinorSquare(ev, pos, j, FileSafe(j, 8, pos.atak[ColorBlack]),
                     FileSafe(j, -8, pos.atak[ColorWhite]));
  // The last bishop met decides which corner the bishop-and-knight mate drives to.
  if (pos.board[j] == PieceBishop)
    ev.KBNKsq = I16((SquareRank[j] % 2 == SquareFile[j] % 2) ? 0 : 7);
  ExamineKingSquare(ev, j, pulls, npulls);
}

}  // namespace

void UpdateWeights(EvalContext& ev, Position& pos) {
  if (pos.mtl[ColorWhite] == ev.Zwmtl && pos.mtl[ColorBlack] == ev.Zbmtl) return;
  ev.Zwmtl = pos.mtl[ColorWhite];
  ev.Zbmtl = pos.mtl[ColorBlack];
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    // What remains is the material without pawns and king, the measure both stages are built on.
    pos.emtl[side] = I16(pos.mtl[side] - pos.pmtl[side] - PieceValue[PieceKing]);
  }
  const int t = pos.emtl[ColorWhite] + pos.emtl[ColorBlack];
  // stage runs over 6600 to 1400 and stage2 over the narrower 3600 to 1400, so stage2 starts
  // later: a total of 2500 gives stage 4100 / 520 = 7 and stage2 1100 / 220 = 5.
  ev.stage = I16(t > 6600 ? 0 : t < 1400 ? 10 : (6600 - t) / 520);
  ev.stage2 = I16(t > 3600 ? 0 : t < 1400 ? 10 : (3600 - t) / 220);
  SetStageWeights(ev, ev.stage);
}

void ExaminePosition(EvalContext& ev, Position& pos) {
  ev.wking = pos.PieceList[ColorWhite][0];
  ev.bking = pos.PieceList[ColorBlack][0];
  ataks(pos, ColorWhite, pos.atak[ColorWhite]);
  ataks(pos, ColorBlack, pos.atak[ColorBlack]);

  // Clearing the remembered totals gets UpdateWeights past its early return, so emtl is filled in
  // for this Position even when its material equals that of the last one.
  ev.Zwmtl = 0;
  ev.Zbmtl = 0;
  UpdateWeights(ev, pos);

  CountPieceKinds(pos);
  UpdateStickyFacts(ev, pos);

  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    ev.Mknight[side] = pknight;
    ev.Mbishop[side] = pbishop;
    for (int s = 0; s < 64; ++s) {
      // Blends the two tables by stage: d4 is -24 in the opening and 36 in the ending, so stage 5
      // gives (-120 + 180) / 10 = 6.
      ev.Mking[side][s] = I16((KingOpening[s] * (10 - ev.stage) + KingEnding[s] * ev.stage) / 10);
    }
  }

  std::array<PawnPull, 32> pulls;
  const int npulls = CollectPawnPulls(pos, pulls);
  for (int j = 0; j < 64; ++j) ExamineSquare(ev, pos, j, pulls, npulls);
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    ev.KfieldBits[side] = 0;
    for (int j = 0; j < 64; ++j) {
      // Bit j stands for square j. At stages 9 and 10 KATAK is 0, so the mask stays empty there.
      if (ev.Kfield[side][j] != 0) ev.KfieldBits[side] |= uint64_t{1} << j;
    }
  }
}

}  // namespace quorvane
