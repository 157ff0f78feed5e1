// The full evaluation is fixed to the bit: its score, every square value and the hanging
// counts, for both sides to move, over random games from several starts. The search bench
// pins only the positions it happens to reach; this sum reaches pins, passed pawns, bare
// kings and promotions too. The expected sum was taken from the plain walks that the bitboard
// scans and masks replaced, so any change of a result shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "eval_fixture.h"

namespace quorvane::evaltest {
namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(int v) {
    h ^= static_cast<uint16_t>(v);
    h *= 1099511628211ull;
  }
};

// One legal move picked by a fixed generator, so the games are the same everywhere; false
// when the side has none.
bool PlayRandomMove(Eval& e, int16_t side, uint32_t& seed) {
  const std::vector<MoveNode> legal = test::LegalMoves(e.pos, e.tree, e.game, e.mem, side);
  if (legal.empty()) return false;
  seed = seed * 1103515245u + 12345u;
  MoveNode node = legal[(seed >> 16) % legal.size()];
  MoveUndo undo;
  MakeMove(e.pos, e.game, side, node, undo);
  return true;
}

// Both maps and both sides' scores of the position on the board, as the search's leaves
// make them: the tables stay those of the last root examined.
void AddEvaluation(Eval& e, Fnv& sum) {
  ataks(e.pos, ColorWhite, e.pos.atak[ColorWhite]);
  ataks(e.pos, ColorBlack, e.pos.atak[ColorBlack]);
  for (int16_t side : {ColorWhite, ColorBlack}) {
    sum.Add(e.Score(side));
    sum.Add(e.ev.hung[ColorWhite]);
    sum.Add(e.ev.hung[ColorBlack]);
    for (int s = 0; s < 64; ++s) {
      if (e.pos.color[s] != ColorNone) sum.Add(e.pos.svalue[s]);
    }
  }
}

TEST(EvaluationChecksum, SameValuesAlongRandomGames) {
  evaltest::Eval e;
  const char* starts[] = {
      "w: Ke1 Qd1 Ra1 Rh1 Bc1 Bf1 Nb1 Ng1 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph2 "
      "b: Ke8 Qd8 Ra8 Rh8 Bc8 Bf8 Nb8 Ng8 Pa7 Pb7 Pc7 Pd7 Pe7 Pf7 Pg7 Ph7",
      "w: Kg1 Qb3 Rc1 Re1 Bg5 Nd4 Pa2 Pb2 Pd5 Pf2 Pg2 Ph2 "
      "b: Kg8 Qd7 Rc8 Re8 Bf8 Nf6 Pa7 Pb6 Pd6 Pf7 Pg7 Ph7",
      "w: Kg1 Rb1 Bb2 Pa2 Pf2 Pg2 Ph2 b: Kg8 Qa5 Nd7 Pa7 Pf7 Pg7 Ph7",  // a pin on b2
      "w: Kg2 Rd1 Re1 Pa3 Pb4 Pf2 Pg3 Ph2 b: Kg7 Rc8 Rd8 Pa6 Pb5 Pf7 Pg6 Ph7",
      "w: Ke4 Pc4 Pd4 Pg2 Pb6 b: Ke6 Pc5 Pf6 Ph5 Pa3",  // passed pawns racing
      "w: Kd3 Bf1 Nb1 b: Ke5",
  };
  Fnv sum;
  uint32_t seed = 7;
  int evaluations = 0;
  for (const char* start : starts) {
    for (int game = 0; game < 4; ++game) {
      e.Prepare(start);
      int16_t side = ColorWhite;
      for (int ply = 0; ply < 50; ++ply) {
        // A new root now and then, so the tables follow the game as between moves.
        if (ply % 16 == 15) {
          e.ClearEvalState();
          ExaminePosition(e.ev, e.pos);
        }
        AddEvaluation(e, sum);
        ++evaluations;
        if (!PlayRandomMove(e, side, seed)) break;
        side = otherside[side];
      }
    }
  }
  EXPECT_GT(evaluations, 800);
  EXPECT_EQ(sum.h, 3467434003438866991ull) << evaluations << " positions";
}

}  // namespace
}  // namespace quorvane::evaltest
