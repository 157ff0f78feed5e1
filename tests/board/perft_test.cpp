// Legal-move counts prove generation and make/unmake together.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

// Counts the legal move sequences exactly depth plies long by summing over the replies to each
// move. From the start position at depth 2, 20 moves each return 20, giving 400. depth must be at
// least 1, since only 1 ends the recursion.
uint64_t Perft(test::Board& b, int16_t side, int16_t ply, int depth) {
  b.tree.TrPnt[ply + 1] = b.tree.TrPnt[ply];
  MoveList(b.pos, b.tree, b.mem, side, ply);
  uint64_t total = 0;
  for (int i = b.tree.TrPnt[ply]; i < b.tree.TrPnt[ply + 1]; ++i) {
    MoveUndo undo;
    MakeMove(b.pos, b.game, side, b.tree.Tree[i], undo);
    // Legality is tested after the move is made, by asking whether the mover's own king is
    // attacked.
    if (!InCheck(b.pos, side)) {
      if (depth == 1) {
        total += 1;
      } else {
        // The child writes its moves from TrPnt[ply + 1] onward, so the range this loop walks
        // stays intact.
        total += Perft(b, otherside[side], static_cast<int16_t>(ply + 1), depth - 1);
      }
    }
    // Illegal moves are taken back too, because the next one must start from the same board.
    UnmakeMove(b.pos, b.game, side, b.tree.Tree[i], undo);
  }
  return total;
}

struct PerftCase {
  const char* name;
  const char* position;  // nullptr: the starting position
  // counts[0] is for depth 1, so the length sets how deep the case goes.
  std::vector<uint64_t> counts;
};

class PerftTest : public boardtest::BoardTestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsLegalMoves) {
  const PerftCase& c = GetParam();
  for (size_t d = 1; d <= c.counts.size(); ++d) {
    if (c.position) {
      test::SetPosition(pos, tree, game, mem, c.position);
    } else {
      test::ResetEngine(pos, tree, game, mem);
    }
    tree.TrPnt[1] = 0;
    // White moves first in every case.
    EXPECT_EQ(Perft(*this, ColorWhite, 1, static_cast<int>(d)), c.counts[d - 1]) << "depth " << d;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftTest,
    ::testing::Values(PerftCase{"start", nullptr, {20, 400, 8902, 197281, 4865609}},
                      PerftCase{
                          "castling_middlegame",
                          "w: Ke1 Qf3 Ra1 Rh1 Bd2 Be2 Nc3 Ne5 Pa2 Pb2 Pc2 Pd5 Pe4 Pf2 Pg2 Ph2 "
                          "b: Ke8 Qe7 Ra8 Rh8 Ba6 Bg7 Nb6 Nf6 Pa7 Pb4 Pc7 Pd7 Pe6 Pf7 Pg6 Ph3",
                          {48, 2039, 97862}},
                      PerftCase{"rook_endgame",
                                "w: Ka5 Rb4 Pb5 Pe2 Pg2 b: Kh4 Rh5 Pc7 Pd6 Pf4",
                                {14, 191, 2812, 43238, 674624}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quorvane
