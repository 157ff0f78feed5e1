#include "eval/weights.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/board.h"
#include "board/globals.h"

namespace quorvane {

Weights weights;
GameFacts gameFacts;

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

constexpr uint16_t kPawnAttack = kCtlPawn - 1;  // a word above this has a pawn among its attackers

int16_t I16(int v) { return static_cast<int16_t>(v); }

void SetStageWeights(int s) {
  PawnBonus = I16(s);
  BishopBonus = I16(2 * s);
  RookBonus = I16(6 * s);
  PAWNSHIELD = I16(10 - s);
  KCASTLD = I16(10 - s);
  KNIGHTPOST = I16((s + 2) / 3);
  KNIGHTSTRONG = I16((s + 6) / 2);
  BISHOPSTRONG = I16((s + 6) / 2);
  KATAK = I16((10 - s) / 2);
  KHOPN = I16((3 * s - 30) / 2);
  KHOPNX = I16(KHOPN / 2);
  KMOVD = I16(-40 / (s + 1));
  KSFTY = I16(s <= 7 ? 16 - 2 * s : 0);
}

void CountPieceKinds() {
  HasKnight = {0, 0};
  HasBishop = {0, 0};
  HasRook = {0, 0};
  HasQueen = {0, 0};
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    for (int i = 0; i <= PieceCnt[side]; ++i) {
      switch (board[PieceList[side][i]]) {
        case PieceKnight: ++HasKnight[side]; break;
        case PieceBishop: ++HasBishop[side]; break;
        case PieceRook: ++HasRook[side]; break;
        case PieceQueen: ++HasQueen[side]; break;
        default: break;
      }
    }
  }
}

// The piece kind alone is looked at, so an enemy piece on a home square also counts.
bool MinorsAtHome(int b1, int c1sq, int f1, int g1) {
  return board[b1] == PieceKnight || board[c1sq] == PieceBishop || board[f1] == PieceBishop ||
         board[g1] == PieceKnight;
}

void UpdateStickyFacts() {
  if (Developed[ColorWhite] == 0 && !MinorsAtHome(1, 2, 5, 6)) Developed[ColorWhite] = 1;
  if (Developed[ColorBlack] == 0 && !MinorsAtHome(57, 58, 61, 62)) Developed[ColorBlack] = 1;
  if (PawnStorm == 0 && stage <= 4) {
    if (column[wking] <= 2) {
      if (column[bking] > 4) PawnStorm = 1;
    } else if (column[wking] > 4) {
      if (column[bking] <= 2) PawnStorm = 1;
    }
  }
}

// True when no square from j along the file towards the far edge (step +8 or -8) is
// attacked by a pawn of the given attack map.
bool FileSafe(int j, int step, const std::array<uint16_t, 64>& enemy) {
  for (int u = j; u >= 0 && u <= 63; u += step) {
    if (enemy[u] > kPawnAttack) return false;
  }
  return true;
}

bool PawnOnNeighbourFile(int side, int f) {
  return (f > 0 && PawnCnt[side][f - 1] != 0) || (f < 7 && PawnCnt[side][f + 1] != 0);
}

bool OnWing(int f) { return f <= 1 || f >= 6; }

// Target square and weight (5 for passed, 1 otherwise) of one pawn, for the king's pull.
struct PawnPull {
  int16_t target;
  int16_t weight;
};

bool IsPassed(int p, int side) {
  const int step = side == ColorWhite ? 8 : -8;
  const auto& enemy = atak[otherside[side]];
  for (int u = p + step; u >= 0 && u <= 63; u += step) {
    if (board[u] == PiecePawn || enemy[u] > kPawnAttack) return false;
  }
  return true;
}

int CollectPawnPulls(std::array<PawnPull, 32>& pulls) {
  int n = 0;
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    for (int i = 1; i <= PieceCnt[side]; ++i) {
      const int p = PieceList[side][i];
      if (board[p] != PiecePawn) continue;
      int t;
      if (side == ColorWhite) {
        t = row[p] == 6 ? p + 8 : p + 16;
      } else {
        t = row[p] == 1 ? p - 8 : p - 16;
      }
      pulls[n++] = {I16(t), I16(IsPassed(p, side) ? 5 : 1)};
    }
  }
  return n;
}

int CountNear(int side, int j) {
  int n = 0;
  for (int i = 0; i <= PieceCnt[side]; ++i) {
    if (SquareDistance(I16(j), PieceList[side][i]) <= 2) ++n;
  }
  return n;
}

// The pawn tables: advance, the king's shield, a storm against the other king.
void ExaminePawnSquare(int j) {
  const int R = row[j];
  const int F = column[j];
  const int lw = PawnOnNeighbourFile(ColorWhite, F) ? PADVNCM : PADVNCI;
  const int lb = PawnOnNeighbourFile(ColorBlack, F) ? PADVNCM : PADVNCI;
  int wp = PawnBonus + lw * PawnAdvance[j] / 10;
  int bp = PawnBonus + lb * PawnAdvance[63 - j] / 10;
  const bool dOrE = F == 3 || F == 4;
  if (castld[ColorWhite] == 0 && kingmoved[ColorWhite] == 0) {
    if (R <= 2 && OnWing(F)) wp += PAWNSHIELD / 2;
  } else if (!dOrE && SquareDistance(I16(j), wking) <= 2) {
    wp += PAWNSHIELD;
  }
  if (castld[ColorBlack] == 0 && kingmoved[ColorBlack] == 0) {
    if (R >= 5 && OnWing(F)) bp += PAWNSHIELD / 2;
  } else if (!dOrE && SquareDistance(I16(j), bking) <= 2) {
    bp += PAWNSHIELD;
  }
  if (PawnStorm == 1) {
    const bool wStorm = column[wking] > 3 ? F <= 2 : F >= 5;
    const bool bStorm = column[bking] < 4 ? F >= 5 : F <= 2;
    if (wStorm) wp += 3 * R - 21;
    if (bStorm) bp -= 3 * R;
  }
  Mwpawn[j] = I16(wp);
  Mbpawn[j] = I16(bp);
}

// Knights are drawn to both kings and to enemy pieces close by; both minor pieces like a
// square no enemy pawn can drive them from.
void ExamineMinorSquare(int j, bool wsafe, bool bsafe) {
  const int toKings = 10 - SquareDistance(I16(j), wking) - SquareDistance(I16(j), bking);
  int wn = Mknight[ColorWhite][j] + toKings + KNIGHTPOST * CountNear(ColorBlack, j);
  int bn = Mknight[ColorBlack][j] + toKings + KNIGHTPOST * CountNear(ColorWhite, j);
  if (wsafe) wn += KNIGHTSTRONG;
  if (bsafe) bn += KNIGHTSTRONG;
  if (HasKnight[ColorWhite] == 2) wn += 5;
  if (HasKnight[ColorBlack] == 2) bn += 5;
  Mknight[ColorWhite][j] = I16(wn);
  Mknight[ColorBlack][j] = I16(bn);

  int wb = Mbishop[ColorWhite][j] + BishopBonus;
  int bb = Mbishop[ColorBlack][j] + BishopBonus;
  if (wsafe) wb += BISHOPSTRONG;
  if (bsafe) bb += BISHOPSTRONG;
  if (HasBishop[ColorWhite] == 2) wb += 8;
  if (HasBishop[ColorBlack] == 2) bb += 8;
  Mbishop[ColorWhite][j] = I16(wb);
  Mbishop[ColorBlack][j] = I16(bb);
}

// The kings: attacks next to the enemy king, and in the endgame the pull towards where the
// pawns are heading, passed ones most.
void ExamineKingSquare(int j, const std::array<PawnPull, 32>& pulls, int npulls) {
  Kfield[ColorWhite][j] = SquareDistance(I16(j), bking) == 1 ? KATAK : 0;
  Kfield[ColorBlack][j] = SquareDistance(I16(j), wking) == 1 ? KATAK : 0;
  int z = 0;
  for (int i = 0; i < npulls; ++i) {
    const int t = pulls[i].target;
    z += (std::abs(row[j] - row[t]) + std::abs(column[j] - column[t])) * pulls[i].weight;
  }
  if (z != 0) {
    const int pull = z * stage2 / 10;
    Mking[ColorWhite][j] = I16(Mking[ColorWhite][j] - pull);
    Mking[ColorBlack][j] = I16(Mking[ColorBlack][j] - pull);
  }
}

void ExamineSquare(int j, const std::array<PawnPull, 32>& pulls, int npulls) {
  ExaminePawnSquare(j);
  ExamineMinorSquare(j, FileSafe(j, 8, atak[ColorBlack]), FileSafe(j, -8, atak[ColorWhite]));
  // The last bishop met decides which corner the bishop-and-knight mate drives to.
  if (board[j] == PieceBishop) KBNKsq = I16((row[j] % 2 == column[j] % 2) ? 0 : 7);
  ExamineKingSquare(j, pulls, npulls);
}

}  // namespace

void UpdateWeights() {
  if (mtl[ColorWhite] == Zwmtl && mtl[ColorBlack] == Zbmtl) return;
  Zwmtl = mtl[ColorWhite];
  Zbmtl = mtl[ColorBlack];
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    emtl[side] = I16(mtl[side] - pmtl[side] - value[PieceKing]);
  }
  const int t = emtl[ColorWhite] + emtl[ColorBlack];
  stage = I16(t > 6600 ? 0 : t < 1400 ? 10 : (6600 - t) / 520);
  stage2 = I16(t > 3600 ? 0 : t < 1400 ? 10 : (3600 - t) / 220);
  SetStageWeights(stage);
}

void ExaminePosition() {
  wking = PieceList[ColorWhite][0];
  bking = PieceList[ColorBlack][0];
  ataks(position, ColorWhite, atak[ColorWhite]);
  ataks(position, ColorBlack, atak[ColorBlack]);

  Zwmtl = 0;
  Zbmtl = 0;
  UpdateWeights();

  CountPieceKinds();
  UpdateStickyFacts();

  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    Mknight[side] = pknight;
    Mbishop[side] = pbishop;
    for (int s = 0; s < 64; ++s) {
      Mking[side][s] = I16((KingOpening[s] * (10 - stage) + KingEnding[s] * stage) / 10);
    }
  }

  std::array<PawnPull, 32> pulls;
  const int npulls = CollectPawnPulls(pulls);
  for (int j = 0; j < 64; ++j) ExamineSquare(j, pulls, npulls);
  for (int side = ColorWhite; side <= ColorBlack; ++side) {
    KfieldBits[side] = 0;
    for (int j = 0; j < 64; ++j) {
      if (Kfield[side][j] != 0) KfieldBits[side] |= uint64_t{1} << j;
    }
  }
}

}  // namespace quorvane
