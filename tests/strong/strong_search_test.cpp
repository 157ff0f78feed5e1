// The strong search: tactics it must find at a fixed depth, odd positions where it must still
// play a legal move, and its rules of the game inside the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "strong_fixture.h"

namespace quorvane {
namespace {

using test::Coordinates;
using test::FixedDepthEngine;
using test::SetFen;

// The best move is written as from and to squares, such as "d1d8", the form Coordinates gives for
// the move played.
struct Tactic {
  const char* name;
  const char* fen;
  int depth;
  const char* best;
  int score;  // 0: any winning score
};

// A mate in n moves ends on ply 2n - 1, so the mate in two scores kNoReply - 3 and the mate in
// three kNoReply - 5. The depth of each mate case is two plies more than the mate needs: 3, 5 and
// 7 for mates in one, two and three.
const Tactic kTactics[] = {
    {"back-rank-mate", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, "d1d8", kMateNow},
    {"scholars-mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 3,
     "h5f7", kMateNow},
    {"smothered-corner", "6rk/6pp/8/6N1/8/8/1Q6/K7 w - - 0 1", 3, "g5f7", kMateNow},
    {"mate-in-two", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 5, "d5f6",
     kNoReply - 3},
    {"mate-in-three-for-black", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 7,
     "f8c5", kNoReply - 5},
    {"knight-fork", "q3k3/8/8/1N6/8/8/8/4K3 w - - 0 1", 4, "b5c7", 0},
    {"hanging-queen", "4k3/8/8/1q6/8/2N5/8/4K3 w - - 0 1", 2, "c3b5", 0},
};

// The engine base supplies the search object s, and gtest builds a new fixture for each case, so
// no case sees the board of another.
class StrongTacticTest : public ::testing::TestWithParam<Tactic>, protected test::Engine {};

TEST_P(StrongTacticTest, FindsTheWinAtFixedDepth) {
  const Tactic& t = GetParam();
  const int16_t side = SetFen(s, t.fen);
  auto engine = FixedDepthEngine(s, t.depth);
  TurnOptions options;
  options.play = true;
  const MoveDecision d = engine->TakeTurn(side, kPlayMove, options);
  ASSERT_TRUE(d.played) << t.name;
  EXPECT_EQ(Coordinates(d.move), t.best) << t.name;
  // Mates are held to their exact score, so a slower mate fails even if it begins with the right
  // move.
  if (t.score != 0) {
    EXPECT_EQ(d.score, t.score) << t.name;
  } else {
    EXPECT_GE(d.score, 0) << t.name;
  }
}

// A case's name as a test name (gtest takes letters, digits and underscores only).
constexpr auto CaseName = [](const auto& test) {
  // Serves both tables, since it needs only a name in the parameter: "mate-in-two" becomes
  // "mate_in_two". Names must stay different within a table, or gtest refuses the suite.
  std::string n = test.param.name;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
};

INSTANTIATE_TEST_SUITE_P(Table, StrongTacticTest, ::testing::ValuesIn(kTactics), CaseName);

// An empty moves string means the position is searched as the FEN gives it.
struct OddPosition {
  const char* name;
  const char* fen;
  const char* moves;  // played first, from the side to move
  int legalMoves;     // -1: any number
};

// Positions where a careless search plays no move or an illegal one.
const OddPosition kOdd[] = {
    {"one-legal-move", "6rk/8/8/8/8/8/8/7K w - - 0 1", "", 1},
    {"double-check", "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "", -1},
    {"in-check-by-a-pawn", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "", -1},
    {"stalemate-near", "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "", -1},
    {"promotion", "8/3P3k/8/8/8/8/8/K7 w - - 0 1", "", -1},
    {"promotion-by-capture", "2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", -1},
    {"en-passant", "4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", -1},
    {"en-passant-from-a-fen", "8/8/8/8/k2Pp3/8/8/7K b - d3 0 1", "", -1},
    {"fifty-move-mark", "4k3/8/8/8/8/8/R7/4K3 w - - 99 80", "", -1},
    {"castling-through-check", "4k3/8/8/8/8/5r2/8/R3K2R w KQ - 0 1", "", -1},
};

class StrongOddPositionTest : public ::testing::TestWithParam<OddPosition>,
                              protected test::Engine {};

TEST_P(StrongOddPositionTest, PlaysALegalMove) {
  const OddPosition& o = GetParam();
  int16_t side = SetFen(s, o.fen);
  test::PlayMoves(s, o.moves, side);
  // The side is changed once however many moves were played, so a case's list must hold an odd
  // number of them. After "d7d5" in the en passant case it is White's turn.
  if (o.moves[0] != '\0') side = otherside[side];
  s.computer = side;
  // Worked out once and used for both depths, which holds only because the position is put back at
  // the end of each turn of the loop.
  const std::vector<MoveNode> legal = test::LegalMoves(s, side);
  if (o.legalMoves >= 0) {
    ASSERT_EQ(static_cast<int>(legal.size()), o.legalMoves) << o.name;
  }
  for (int depth : {1, 4}) {
    const Position before = s.pos;
    // TakeTurn plays its move on the board and in the game record, so both are saved here and
    // restored below; otherwise depth 4 would start from the position after the move of depth 1.
    const auto record = std::make_unique<GameHistory>(s.game());
    auto engine = FixedDepthEngine(s, depth);
    const MoveDecision d = engine->TakeTurn(side, kPlayMove);
    ASSERT_TRUE(d.played) << o.name << " depth " << depth;
    const bool found = std::any_of(legal.begin(), legal.end(), [&](const MoveNode& n) {
      // Only the from and to squares are compared, so this does not tell apart promotions to
      // different pieces.
      return PackMove(n.fromSq, n.toSq) == d.move;
    });
    EXPECT_TRUE(found) << o.name << ": " << Coordinates(d.move);
    s.pos = before;
    s.game() = *record;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StrongOddPositionTest, ::testing::ValuesIn(kOdd), CaseName);

class StrongSearchTest : public ::testing::Test, protected test::Engine {};

TEST_F(StrongSearchTest, QueenAndKingDoNotStalemate) {
  // Most queen moves stalemate the bare king; the search sees the mate instead.
  const int16_t side = SetFen(s, "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
  // Four plies are ample: Qc8 mates at once, whereas a move such as Qc7 leaves the king no square
  // and no check.
  auto engine = FixedDepthEngine(s, 4);
  const MoveDecision d = engine->TakeTurn(side, kPlayMove);
  ASSERT_TRUE(d.played);
  EXPECT_EQ(d.outcome, MoveOutcome::Moved);
  // Being above kMateRange marks a forced mate, not just the large material lead that the queen
  // gives anyway.
  EXPECT_GT(d.score, kMateRange) << Coordinates(d.move);
}

// In both positions the side to move has no legal move, and only the check from the queen on g7
// tells mate from stalemate. The decision must report that nothing was played, with the outcome
// giving the reason.
TEST_F(StrongSearchTest, NoMoveWhenMatedOrStalemated) {
  struct Case {
    const char* fen;
    MoveOutcome outcome;
  } cases[] = {
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", MoveOutcome::Mated},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", MoveOutcome::Drawn},
  };
  for (const Case& c : cases) {
    const int16_t side = SetFen(s, c.fen);
    // A new engine for each case, so the second search inherits nothing from the first.
    auto engine = FixedDepthEngine(s, 3);
    const MoveDecision d = engine->TakeTurn(side, kPlayMove);
    EXPECT_FALSE(d.played) << c.fen;
    EXPECT_EQ(d.outcome, c.outcome) << c.fen;
  }
}

}  // namespace
}  // namespace quorvane
