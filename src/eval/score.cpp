/*
 * Scores a position from the view of the side to move. EvaluateLeaf starts from a material
 * estimate, then either builds both attack maps and calls ScorePosition, or only tests for checks
 * and sends bare-king endings to BareKingScore. The non-material part of each result stays in
 * ev.Pscore, where the estimate one ply deeper reads it, so plies must be evaluated in order along
 * a line. ScorePosition itself relies on pos.atak being current for both sides.
 */
#include "eval/score.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/board.h"
#include "board/state.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"

namespace quorvane {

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

constexpr int kKingValue = PieceValue[PieceKing];      // mtl of a side with nothing but its king
constexpr int kTempo = 10;                             // the side to move's due
constexpr int kBelowRook = PieceValue[PieceRook] - 1;  // too little to win without pawns
constexpr int kBareKingPush = 200;                     // a bare king facing more than a minor piece

int16_t I16(int v) { return static_cast<int16_t>(v); }

int Manhattan(int a, int b) {
  return std::abs(SquareRank[a] - SquareRank[b]) + std::abs(SquareFile[a] - SquareFile[b]);
}

// A side without pawns cannot win with less than a rook; a small edge with more is halved.
int DrawishMaterial(const Position& pos, int score, int side, int xside) {
  // A positive score is side's edge, so side's own material decides whether it counts; the
  // negative half below mirrors this for xside. An edge above kBelowRook is kept whole if the
  // pieces are worth a rook or more.
  if (score > 0 && pos.pmtl[side] == 0) {
    if (pos.emtl[side] <= kBelowRook) {
      score = 0;
    } else if (score <= kBelowRook) {
      score /= 2;
    }
  }
  if (score < 0 && pos.pmtl[xside] == 0) {
    if (pos.emtl[xside] <= kBelowRook) {
      score = 0;
    } else if (score >= -kBelowRook) {
      score /= 2;
    }
  }
  return score;
}

bool BareKingNode(const Position& pos) {
  // The other side must lack pawns or lack pieces; with both, the node is scored as usual. Two
  // bare kings also qualify, and BareKingScore gives them 0.
  const bool whiteBare =
      pos.mtl[ColorWhite] == kKingValue && (pos.pmtl[ColorBlack] == 0 || pos.emtl[ColorBlack] == 0);
  const bool blackBare =
      pos.mtl[ColorBlack] == kKingValue && (pos.pmtl[ColorWhite] == 0 || pos.emtl[ColorWhite] == 0);
  return whiteBare || blackBare;
}

bool NeedsFullEvaluation(const EvalContext& ev, const LeafSettings& settings, int ply, int depth,
                         int alpha, int beta) {
  if (ply == 1 || ply < settings.Sdepth) return true;
  if (depth == 0) {
    return alpha - settings.xwndw < ev.Xscore && ev.Xscore < beta + settings.xwndw;
  }
  // Past the nominal depth the margin is a fixed 25: with alpha 0 and beta 1, estimates from -24
  // to 25 get the full score.
  if (depth < 0) return alpha - 25 < ev.Xscore && ev.Xscore < beta + 25;
  return false;
}

}  // namespace

Score ScorePosition(EvalContext& ev, Position& pos, int16_t side, int16_t dither) {
  const int16_t xside = otherside[side];
  ev.hung = {0, 0};
  ev.wking = pos.PieceList[ColorWhite][0];
  ev.bking = pos.PieceList[ColorBlack][0];
  UpdateWeights(ev, pos);

  std::array<int16_t, 2> sum = ScoreSides(ev, pos, side);
  for (int x = ColorWhite; x <= ColorBlack; ++x) {
    // A hanging piece that cannot escape is counted twice, so one trapped piece is enough. The
    // test waits for both sides, because pins found while scoring one colour raise the other's
    // count.
    if (ev.hung[x] > 1) sum[x] = I16(sum[x] + HUNGX);
  }

  int s = pos.mtl[side] + sum[side] - pos.mtl[xside] - sum[xside] + kTempo;
  // Added before DrawishMaterial, so noise cannot lift a score that is forced to 0. Without dither
  // no number is drawn and the generator's sequence stays put.
  if (dither != 0) s += ev.noise.Next() % dither;
  s = DrawishMaterial(pos, s, side, xside);
  if (pos.mtl[xside] == kKingValue && pos.emtl[side] > PieceValue[PieceBishop]) s += kBareKingPush;
  if (pos.mtl[side] == kKingValue && pos.emtl[xside] > PieceValue[PieceBishop]) s -= kBareKingPush;
  return I16(s);
}

Score EvaluateLeaf(EvalContext& ev, Position& pos, SearchStatistics& stats,
                   const LeafSettings& settings, int16_t side, int16_t xside, int16_t ply,
                   int16_t depth, Score alpha, Score beta) {
  ev.hung = {0, 0};
  // Pscore[ply - 1] was stored from the opponent's view, hence the minus. If side is 100 up in
  // material and the parent left 30, the estimate is 70 less INCscore.
  ev.Xscore = I16(pos.mtl[side] - pos.mtl[xside] - ev.Pscore[ply - 1] - pos.INCscore);
  ev.slk = BareKingNode(pos) ? 1 : 0;

  if (ev.slk == 0 && NeedsFullEvaluation(ev, settings, ply, depth, alpha, beta)) {
    ++stats.EvalNodes;
    ataks(pos, side, pos.atak[side], ev.reach);
    // Subtracting ply makes a king capture nearer the root score higher. This return comes before
    // Pscore[ply], InChk and ChkFlag are written, so they keep their earlier values.
    if (pos.atak[side][pos.PieceList[xside][0]] > 0) return I16(kKingCapture - ply);
    ataks(pos, xside, pos.atak[xside], ev.reach);
    ev.InChk = pos.atak[xside][pos.PieceList[side][0]] > 0 ? 1 : 0;
    // The square values take each slider's lines from the maps just made.
    ev.sliderReach = ev.reach.data();
    ev.Xscore = ScorePosition(ev, pos, side, settings.dither);
    // Cleared because the lines match only this position; with null, LineValue works them out from
    // the occupancy.
    ev.sliderReach = nullptr;
  } else {
    if (InCheck(pos, xside)) return I16(kKingCapture - ply);
    ev.InChk = InCheck(pos, side) ? 1 : 0;
    if (ev.slk == 1) ev.Xscore = BareKingScore(ev, pos, side);
  }

  ev.Pscore[ply] = I16(ev.Xscore - pos.mtl[side] + pos.mtl[xside]);
  // TOsquare is unset (-1) before any move has been made.
  const bool knownMover = pos.TOsquare >= 0 && pos.TOsquare < 64;
  // The flag belongs to the move that led here, hence ply - 1, and holds the Pindex entry of its
  // target square.
  ev.ChkFlag[ply - 1] = ev.InChk == 1 && knownMover ? pos.Pindex[pos.TOsquare] : 0;
  return ev.Xscore;
}

Score BareKingScore(EvalContext& ev, Position& pos, int16_t side) {
  UpdateWeights(ev, pos);
  const int16_t winner = pos.mtl[ColorWhite] > pos.mtl[ColorBlack] ? ColorWhite : ColorBlack;
  const int16_t loser = otherside[winner];
  const int16_t wk = pos.PieceList[winner][0];
  const int16_t lk = pos.PieceList[loser][0];

  int16_t c = 0;
  if (pos.pmtl[winner] == 0) {
    if (pos.emtl[winner] == PieceValue[PieceKnight] + PieceValue[PieceBishop]) {
      c = BishopKnightScore(ev, pos, winner, wk, lk);
    } else if (pos.emtl[winner] > PieceValue[PieceBishop]) {
      // The score grows as the winner's king comes closer, two points for each step of distance.
      c = I16(pos.emtl[winner] + 500 - 2 * (KingEnding[lk] + SquareDistance(wk, lk)));
    }
  } else {
    // A piece promoted during the search may sit among the pawns; only pawns race.
    for (int i = 1; i <= pos.PieceCnt[winner]; ++i) {
      const int16_t q = pos.PieceList[winner][i];
      if (pos.board[q] == PiecePawn)
        c = I16(c + PawnRaceScore(pos, side, winner, loser, wk, lk, q));
    }
  }
  return side == winner ? c : I16(-c);
}

Score BishopKnightScore(const EvalContext& ev, const Position& pos, int16_t winner, Square wk,
                        Square lk) {
  // For a light-squared bishop the table is read mirrored left to right.
  const int corner = ev.KBNKsq == 0 ? lk : SquareRank[lk] * 8 + (7 - SquareFile[lk]);
  // With KBNKsq nonzero, a king on h1 (7) reads entry 0, worth 99 instead of 40. List slots 1 and
  // 2 may hold the two pieces in either order, since both distances are subtracted alike.
  return I16(405 + KBNK[corner] - Manhattan(wk, lk) - SquareDistance(pos.PieceList[winner][1], lk) -
             SquareDistance(pos.PieceList[winner][2], lk));
}

Score PawnRaceScore(const Position& pos, int16_t side, int16_t winner, int16_t loser, Square wk,
                    Square lk, Square q) {
  const int r = SquareRank[q];
  // A tempo for the lone king: when it is to move, the pawn is treated as one rank further back.
  const int t = side == loser ? 1 : 0;
  const int b = pos.PieceCnt[winner] == 1 ? 50 : 120;
  int f;
  int e;
  if (winner == ColorWhite) {
    const int d = r - t;
    // The king is too late if it is behind the pawn or too far from it. For a pawn on e5 (r = 4)
    // with the loser to move, d is 3, so a distance of 5 or more is outside and f is 700; inside,
    // a single pawn gets 90.
    const bool outside = SquareRank[lk] < d || SquareDistance(q, lk) >= 8 - d;
    f = outside ? 500 + 50 * r : b + 10 * r;
    // The kings are measured to the square two ahead of the pawn, or one ahead from the seventh
    // rank, where two would leave the board.
    e = r < 6 ? q + 16 : q + 8;
  } else {
    const int d = r + t;
    const bool outside = SquareRank[lk] > d || SquareDistance(q, lk) > d;
    f = outside ? 850 - 50 * r : b + 70 - 10 * r;
    e = r > 1 ? q - 16 : q - 8;
  }
  // Each step the winner's king is nearer to e than the loser's adds 8: 2 steps against 5 gives
  // 24.
  return I16(f + 8 * (Manhattan(lk, e) - Manhattan(wk, e)));
}

}  // namespace quorvane
