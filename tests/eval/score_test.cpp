#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "eval_fixture.h"

namespace quorvane::evaltest {
namespace {

int SquareSum(Eval& e, int16_t c) {
  int sum = 0;
  for (int i = 0; i <= e.pos.PieceCnt[c]; ++i) sum += e.pos.svalue[e.pos.PieceList[c][i]];
  return sum;
}

TEST(ScorePosition, InitialPositionIsTenForEitherSide) {
  evaltest::Eval e;
  test::ResetEngine(e.pos, e.tree, e.game, e.mem);
  e.ClearEvalState();
  ExaminePosition(e.ev, e.pos);
  EXPECT_EQ(e.Score(ColorWhite), 10);
  EXPECT_EQ(SquareSum(e, ColorWhite), SquareSum(e, ColorBlack));
  EXPECT_EQ(e.Score(ColorBlack), 10);
  EXPECT_EQ(e.ev.hung[ColorWhite] + e.ev.hung[ColorBlack], 0);
}

TEST(ScorePosition, MaterialThatCannotWin) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    int white;
    int black;
  };
  const Case cases[] = {
      // A knight alone cannot win: 0 from either side's view.
      {"w: Ke1 Nb1 b: Ke8", 0, 0},
      // Nor a bishop, and it is no more than a bishop that the bare-king bonus needs.
      {"w: Ke1 Bc1 b: Ke8", 0, 0},
      // Rook against bare king: 550 + (12 + 91) - 12 + 10 = 651, +200 for the bare king;
      // from black's side -631, not halved (below -549), -200.
      {"w: Ke1 Ra1 b: Ke8", 851, -831},
      // Rook against knight: 200 + 103 - 24 + 10 = 289 halved to 144; black -269 halves
      // toward zero to -134.
      {"w: Ke1 Ra1 b: Ke8 Nb8", 144, -134},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    EXPECT_EQ(e.Score(ColorWhite), c.white) << c.position;
    EXPECT_EQ(e.Score(ColorBlack), c.black) << c.position;
  }
}

TEST(ScorePosition, SideWithSeveralHangingPiecesPaysHungx) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    int hungWhite;
    int penalty;
  };
  const Case cases[] = {
      {"w: Kh1 Na1 b: Kh8 Ra8 Rb8", 1, 0},
      {"w: Kh1 Na1 b: Kh8 Ra8 Rb8 Rc8", 2, -12},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    const int score = e.Score(ColorWhite);
    EXPECT_EQ(e.ev.hung[ColorWhite], c.hungWhite) << c.position;
    const int unpenalised = e.pos.mtl[ColorWhite] - e.pos.mtl[ColorBlack] +
                            SquareSum(e, ColorWhite) - SquareSum(e, ColorBlack) + 10;
    EXPECT_EQ(score - unpenalised, c.penalty) << c.position;
  }
}

TEST(ScorePosition, DitherAddsZeroToFiveWithRange6) {
  evaltest::Eval e;
  test::ResetEngine(e.pos, e.tree, e.game, e.mem);
  e.ClearEvalState();
  ExaminePosition(e.ev, e.pos);
  const int base = e.Score(ColorWhite);
  e.settings.dither = 6;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(e.Score(ColorWhite) - base);
  e.settings.dither = 0;
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LE(*seen.rbegin(), 5);
  EXPECT_GT(seen.size(), 1u);
}

class EvaluateLeafTest : public ::testing::Test, public evaltest::Eval {
 protected:
  void SetUp() override {
    mem.Sdepth = 1;
    pos.TOsquare = -1;
    pos.INCscore = 0;
    ev.Pscore.fill(0);
    ev.ChkFlag.fill(-7);
    stats.EvalNodes = 0;
  }
  void TearDown() override { mem.Sdepth = 0; }
};

TEST_F(EvaluateLeafTest, KingCaptureAfterAnIllegalMove) {
  evaltest::Eval& e = *this;
  // White to move can take the black king: full evaluation at ply 1, quick at ply 2.
  struct Case {
    int16_t ply;
    int16_t depth;
    uint32_t fullEvaluations;
  };
  const Case cases[] = {{1, 1, 1}, {2, 1, 0}, {2, 0, 1}};
  for (const Case& c : cases) {
    e.Prepare("w: Ke1 Re2 Pa2 b: Ke8 Pa7");
    e.stats.EvalNodes = 0;
    e.ev.Pscore[c.ply] = 55;
    const int16_t score = EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorWhite, ColorBlack,
                                       c.ply, c.depth, -1000, 1000);
    EXPECT_EQ(score, 10001 - c.ply) << "ply " << c.ply;
    EXPECT_EQ(e.stats.EvalNodes, c.fullEvaluations) << "ply " << c.ply;
    EXPECT_EQ(e.ev.Pscore[c.ply], 55) << "Pscore is left alone";
    EXPECT_EQ(e.ev.ChkFlag[c.ply - 1], -7) << "ChkFlag is left alone";
  }
}

TEST_F(EvaluateLeafTest, FullOrQuickEvaluation) {
  evaltest::Eval& e = *this;
  // Equal material and Pscore[ply - 1] = 0: the estimate is 0.
  struct Case {
    int16_t ply;
    int16_t sdepth;
    int16_t depth;
    int16_t alpha;
    int16_t beta;
    bool full;
  };
  const Case cases[] = {
      {1, 1, 5, -9000, -8000, true},  // ply 1 always
      {2, 3, 5, -9000, -8000, true},  // inside the nominal depth
      {3, 3, 1, -50, 50, false},      // past it with depth left: never
      {3, 3, 0, 89, 200, true},       // depth 0: within xwndw of the window
      {3, 3, 0, 90, 200, false},      //   alpha - 90 = 0 is not below the estimate
      {3, 3, 0, -200, -89, true},
      {3, 3, 0, -200, -90, false},  //   beta + 90 = 0 is not above
                                    //   it
      {3, 3, -1, 24, 200, true},    // capture search: within 25
      {3, 3, -1, 25, 200, false},
      {3, 3, -2, -200, -24, true},
      {3, 3, -2, -200, -25, false},
  };
  for (const Case& c : cases) {
    e.Prepare("w: Ke1 Nb1 Pa2 b: Ke8 Nb8 Pa7");
    e.mem.Sdepth = c.sdepth;
    e.stats.EvalNodes = 0;
    e.ev.Pscore[c.ply - 1] = 0;
    const int16_t score = EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorWhite, ColorBlack,
                                       c.ply, c.depth, c.alpha, c.beta);
    EXPECT_EQ(e.stats.EvalNodes, c.full ? 1u : 0u)
        << "ply " << c.ply << " depth " << c.depth << " window " << c.alpha << ".." << c.beta;
    EXPECT_EQ(e.ev.slk, 0);
    if (c.full) {
      EXPECT_EQ(score, e.Score(ColorWhite));
    } else {
      EXPECT_EQ(score, 0);
    }
    EXPECT_EQ(e.ev.Pscore[c.ply], score);
  }
}

TEST_F(EvaluateLeafTest, EstimateFromParentAndMove) {
  evaltest::Eval& e = *this;
  // Black to move after white took a knight: material +350 for white, parent positional
  // score 40 (white's view), the capture's correction 6.
  e.Prepare("w: Ke1 Nb1 Pa2 b: Ke8 Pa7");
  e.mem.Sdepth = 5;
  e.ev.Pscore[5] = 40;
  e.pos.INCscore = 6;
  const int16_t score =
      EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorBlack, ColorWhite, 6, 3, -100, 100);
  EXPECT_EQ(score, -350 - 40 - 6);
  EXPECT_EQ(e.ev.Xscore, score);
  EXPECT_EQ(e.ev.Pscore[6], -46);
}

TEST_F(EvaluateLeafTest, CheckFlagsTheMovedPiece) {
  evaltest::Eval& e = *this;
  struct Case {
    int16_t ply;
    int16_t depth;
  };
  const Case cases[] = {{1, 1}, {3, 1}};
  for (const Case& c : cases) {
    e.Prepare("w: Ke1 Pa2 b: Ke8 Re7 Pa7");
    e.mem.Sdepth = 2;
    e.pos.TOsquare = Sq("e7");
    EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorWhite, ColorBlack, c.ply, c.depth, -100, 100);
    EXPECT_EQ(e.ev.InChk, 1) << "ply " << c.ply;
    EXPECT_EQ(e.ev.ChkFlag[c.ply - 1], e.pos.Pindex[Sq("e7")]) << "ply " << c.ply;
    EXPECT_NE(e.ev.ChkFlag[c.ply - 1], 0);

    e.Prepare("w: Ke1 Pa2 b: Ke8 Rd7 Pa7");
    e.pos.TOsquare = Sq("d7");
    EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorWhite, ColorBlack, c.ply, c.depth, -100, 100);
    EXPECT_EQ(e.ev.InChk, 0) << "ply " << c.ply;
    EXPECT_EQ(e.ev.ChkFlag[c.ply - 1], 0) << "ply " << c.ply;
  }
}

TEST_F(EvaluateLeafTest, BareKingEndings) {
  evaltest::Eval& e = *this;
  struct Case {
    const char* position;
    int16_t side;
    int score;
  };
  constexpr int16_t W = ColorWhite;
  constexpr int16_t B = ColorBlack;
  const Case cases[] = {
      // Bishop and knight: 405 + KBNK[a8] 40 - 7 - 7 - 7; for the light bishop the table
      // is mirrored, so a8 reads h8's 99.
      {"w: Kd4 Bc1 Nb1 b: Ka8", W, 424},
      {"w: Kd4 Bc1 Nb1 b: Ka8", B, -424},
      {"w: Kd4 Bf1 Nb1 b: Ka8", W, 483},
      // Rook: 550 + 500 - 2 * (KingEnding[a8] 0 + distance 5).
      {"w: Kc3 Rh1 b: Ka8", W, 1040},
      {"w: Kc3 Rh1 b: Ka8", B, -1040},
      // A lone knight, two kings: nothing.
      {"w: Kc3 Nh1 b: Ka8", W, 0},
      {"w: Ke1 b: Ke8", W, 0},
      {"w: Ke1 b: Ke8", B, 0},
      // Pawn on e7, black king far off: 800 + 8 * (10 - 11), target e8.
      {"w: Ka1 Pe7 b: Kh1", W, 792},
      {"w: Ka1 Pe7 b: Kh1", B, -792},
      // Pawn on b4, black king on g5: outside the square with white to move
      // (650 + 8 * (6 - 11)), inside it with black to move (50 + 30 - 40).
      {"w: Kh1 Pb4 b: Kg5", W, 610},
      {"w: Kh1 Pb4 b: Kg5", B, -40},
      // Black pawn on e2: 850 - 50, target e1, + 8 * (11 - 10).
      {"w: Ka8 b: Kh8 Pe2", B, 808},
      {"w: Ka8 b: Kh8 Pe2", W, -808},
      // Two pawns, both inside the king's reach (b = 120): b4 gives 150 + 8 * (1 - 11) and
      // a2 130 + 8 * (2 - 10); the move does not bring either outside.
      {"w: Kh1 Pb4 Pa2 b: Kb5", W, 136},
      {"w: Kh1 Pb4 Pa2 b: Kb5", B, -136},
      // Black pawn on e3 inside the white king's square either way: 50 + 70 - 20, target
      // e1, + 8 * (1 - 10).
      {"w: Kd1 b: Kh8 Pe3", B, 28},
      {"w: Kd1 b: Kh8 Pe3", W, -28},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    e.mem.Sdepth = 1;
    e.stats.EvalNodes = 0;
    const int16_t score =
        EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), c.side, otherside[c.side], 2, 1, -100, 100);
    EXPECT_EQ(score, c.score) << c.position << (c.side == W ? " white" : " black") << " to move";
    EXPECT_EQ(e.ev.slk, 1) << c.position;
    EXPECT_EQ(e.stats.EvalNodes, 0u) << c.position;
    EXPECT_EQ(e.ev.Pscore[2], score - e.pos.mtl[c.side] + e.pos.mtl[otherside[c.side]])
        << c.position;
  }
}

TEST_F(EvaluateLeafTest, BareKingFullEvaluationIsNeverRunEvenAtPlyOne) {
  evaltest::Eval& e = *this;
  e.Prepare("w: Kd4 Bc1 Nb1 b: Ka8");
  EXPECT_EQ(EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorWhite, ColorBlack, 1, 3, -100, 100),
            424);
  EXPECT_EQ(e.stats.EvalNodes, 0u);
}

TEST_F(EvaluateLeafTest, StaleMaterialLeavesAPieceAmongThePawns) {
  evaltest::Eval& e = *this;
  // After a promotion in the search the bare-king test can pass on old figures; the queen
  // or knight in the list adds nothing and the pawn race is scored as usual.
  e.Prepare("w: Ka1 Pe7 Nb1 b: Kh1");
  e.pos.emtl[ColorWhite] = 0;  // as if the knight had just appeared
  const int16_t score =
      EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), ColorWhite, ColorBlack, 2, 1, -100, 100);
  EXPECT_EQ(e.ev.slk, 1);
  EXPECT_EQ(score, 792);
}

TEST(BishopKnightScore, DrivesTheKingToTheBishopsCorner) {
  evaltest::Eval e;
  // Dark bishop: a1 and h8 are worth most; the loser's king in the centre is worth least.
  struct Case {
    const char* position;
    const char* loserKing;
    int kbnk;
  };
  const Case cases[] = {
      {"w: Kc3 Bc1 Nb1 b: Ka1", "a1", 99},
      {"w: Kc3 Bc1 Nb1 b: Kh1", "h1", 40},
      {"w: Kc3 Bf1 Nb1 b: Kh1", "h1", 99},
      {"w: Kc3 Bf1 Nb1 b: Ke5", "e5", 0},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    const int16_t wk = e.pos.PieceList[ColorWhite][0];
    const int16_t lk = Sq(c.loserKing);
    const int distances = std::abs(SquareRank[wk] - SquareRank[lk]) +
                          std::abs(SquareFile[wk] - SquareFile[lk]) +
                          SquareDistance(e.pos.PieceList[ColorWhite][1], lk) +
                          SquareDistance(e.pos.PieceList[ColorWhite][2], lk);
    EXPECT_EQ(BishopKnightScore(e.ev, e.pos, ColorWhite, wk, lk), 405 + c.kbnk - distances)
        << c.position;
  }
}

}  // namespace
}  // namespace quorvane::evaltest
