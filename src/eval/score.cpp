#include "eval/score.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/board.h"
#include "board/globals.h"
#include "board/state.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"

namespace quorvane {

LeafState leafState;

// High in a1 and h8, the corners of the dark-squared bishop. Rank 1 first.
// clang-format off
const std::array<int16_t, 64> KBNK = {
    99, 90, 80, 70, 60, 50, 40, 40,  // rank 1
    90, 80, 60, 50, 40, 30, 20, 40,
    80, 60, 40, 30, 20, 10, 30, 50,
    70, 50, 30, 10,  0, 20, 40, 60,
    60, 40, 20,  0, 10, 30, 50, 70,
    50, 30, 10, 20, 30, 40, 60, 80,
    40, 20, 30, 40, 50, 60, 80, 90,
    40, 40, 50, 60, 70, 80, 90, 99,  // rank 8
};
// clang-format on

namespace {

constexpr int kKingValue = 1200;  // mtl of a side with nothing but its king

int16_t I16(int v) { return static_cast<int16_t>(v); }

int Manhattan(int a, int b) { return std::abs(row[a] - row[b]) + std::abs(column[a] - column[b]); }

// A side without pawns cannot win with less than a rook; a small edge with more is halved.
int DrawishMaterial(int score, int side, int xside) {
  if (score > 0 && pmtl[side] == 0) {
    if (emtl[side] <= 549) {
      score = 0;
    } else if (score <= 549) {
      score /= 2;
    }
  }
  if (score < 0 && pmtl[xside] == 0) {
    if (emtl[xside] <= 549) {
      score = 0;
    } else if (score >= -549) {
      score /= 2;
    }
  }
  return score;
}

bool BareKingNode() {
  const bool whiteBare =
      mtl[ColorWhite] == kKingValue && (pmtl[ColorBlack] == 0 || emtl[ColorBlack] == 0);
  const bool blackBare =
      mtl[ColorBlack] == kKingValue && (pmtl[ColorWhite] == 0 || emtl[ColorWhite] == 0);
  return whiteBare || blackBare;
}

bool NeedsFullEvaluation(int ply, int depth, int alpha, int beta) {
  if (ply == 1 || ply < Sdepth) return true;
  if (depth == 0) return alpha - xwndw < Xscore && Xscore < beta + xwndw;
  if (depth < 0) return alpha - 25 < Xscore && Xscore < beta + 25;
  return false;
}

}  // namespace

void ScorePosition(int16_t side, int16_t* score) {
  const int16_t xside = otherside[side];
  hung = {0, 0};
  wking = PieceList[ColorWhite][0];
  bking = PieceList[ColorBlack][0];
  UpdateWeights();

  std::array<int16_t, 2> sum = ScoreSides(side);
  for (int x = ColorWhite; x <= ColorBlack; ++x) {
    if (hung[x] > 1) sum[x] = I16(sum[x] + HUNGX);
  }

  int s = mtl[side] + sum[side] - mtl[xside] - sum[xside] + 10;
  if (dither != 0) s += std::rand() % dither;
  s = DrawishMaterial(s, side, xside);
  if (mtl[xside] == kKingValue && emtl[side] > 355) s += 200;
  if (mtl[side] == kKingValue && emtl[xside] > 355) s -= 200;
  *score = I16(s);
}

int16_t EvaluateLeaf(int16_t side, int16_t xside, int16_t ply, int16_t depth, int16_t alpha,
                     int16_t beta) {
  hung = {0, 0};
  Xscore = I16(mtl[side] - mtl[xside] - Pscore[ply - 1] - INCscore);
  slk = BareKingNode() ? 1 : 0;

  if (slk == 0 && NeedsFullEvaluation(ply, depth, alpha, beta)) {
    ++EvalNodes;
    ataks(position, side, atak[side]);
    if (atak[side][PieceList[xside][0]] > 0) return I16(kKingCapture - ply);
    ataks(position, xside, atak[xside]);
    InChk = atak[xside][PieceList[side][0]] > 0 ? 1 : 0;
    ScorePosition(side, &Xscore);
  } else {
    if (SqAtakd(position, PieceList[xside][0], side)) return I16(kKingCapture - ply);
    InChk = SqAtakd(position, PieceList[side][0], xside);
    if (slk == 1) BareKingScore(side, &Xscore);
  }

  Pscore[ply] = I16(Xscore - mtl[side] + mtl[xside]);
  // TOsquare is unset (-1) before any move has been made.
  const bool knownMover = TOsquare >= 0 && TOsquare < 64;
  ChkFlag[ply - 1] = InChk == 1 && knownMover ? Pindex[TOsquare] : 0;
  return Xscore;
}

void BareKingScore(int16_t side, int16_t* score) {
  UpdateWeights();
  const int16_t winner = mtl[ColorWhite] > mtl[ColorBlack] ? ColorWhite : ColorBlack;
  const int16_t loser = otherside[winner];
  const int16_t wk = PieceList[winner][0];
  const int16_t lk = PieceList[loser][0];

  int16_t c = 0;
  if (pmtl[winner] == 0) {
    if (emtl[winner] == value[PieceKnight] + value[PieceBishop]) {
      c = BishopKnightScore(winner, wk, lk);
    } else if (emtl[winner] > value[PieceBishop]) {
      c = I16(emtl[winner] + 500 - 2 * (KingEnding[lk] + SquareDistance(wk, lk)));
    }
  } else {
    // A piece promoted during the search may sit among the pawns; only pawns race.
    for (int i = 1; i <= PieceCnt[winner]; ++i) {
      const int16_t q = PieceList[winner][i];
      if (board[q] == PiecePawn) c = I16(c + PawnRaceScore(side, winner, loser, wk, lk, q));
    }
  }
  *score = side == winner ? c : I16(-c);
}

int16_t BishopKnightScore(int16_t winner, int16_t wk, int16_t lk) {
  // For a light-squared bishop the table is read mirrored left to right.
  const int corner = KBNKsq == 0 ? lk : row[lk] * 8 + (7 - column[lk]);
  return I16(405 + KBNK[corner] - Manhattan(wk, lk) - SquareDistance(PieceList[winner][1], lk) -
             SquareDistance(PieceList[winner][2], lk));
}

int16_t PawnRaceScore(int16_t side, int16_t winner, int16_t loser, int16_t wk, int16_t lk,
                      int16_t q) {
  const int r = row[q];
  const int t = side == loser ? 1 : 0;
  const int b = PieceCnt[winner] == 1 ? 50 : 120;
  int f;
  int e;
  if (winner == ColorWhite) {
    const int d = r - t;
    const bool outside = row[lk] < d || SquareDistance(q, lk) >= 8 - d;
    f = outside ? 500 + 50 * r : b + 10 * r;
    e = r < 6 ? q + 16 : q + 8;
  } else {
    const int d = r + t;
    const bool outside = row[lk] > d || SquareDistance(q, lk) > d;
    f = outside ? 850 - 50 * r : b + 70 - 10 * r;
    e = r > 1 ? q - 16 : q - 8;
  }
  return I16(f + 8 * (Manhattan(lk, e) - Manhattan(wk, e)));
}

}  // namespace quorvane
