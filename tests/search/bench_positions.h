// The fixed-depth positions of the bench. Their total node count is the search's signature:
// it changes only when the search or the evaluation does. No test framework here: the
// signature program runs them where none is built.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

#include "board/board.h"
#include "board/state.h"
#include "search/engine.h"
#include "support/engine_state.h"
#include "support/position.h"

namespace quorvane::test {

struct BenchPosition {
  const char* name;
  const char* placement;  // nullptr: the starting position
  const char* moves;      // played first, from the placement, by side first
  int16_t side;           // side to move at the placement
  int16_t depth;
  // The nodes its fixed-depth search visits: its part of the signature. Change it only with a
  // change meant to alter the search, and say so in the commit.
  unsigned long nodes;
};

inline constexpr BenchPosition kPositions[] = {
    {"start", nullptr, "", ColorWhite, 6, 43877},
    {"italian", nullptr, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", ColorWhite, 5, 161879},
    {"sicilian", nullptr, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3", ColorWhite, 5, 57164},
    {"queens-gambit", nullptr, "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7", ColorWhite, 5, 98258},
    {"middlegame-quiet",
     "w: Kg1 Qe2 Rd1 Rf1 Bb2 Bd3 Nc3 Nf3 Pa3 Pb4 Pc4 Pe3 Pf2 Pg2 Ph2 "
     "b: Kg8 Qc7 Rd8 Rf8 Bb7 Be7 Nd7 Nf6 Pa6 Pb6 Pc5 Pe6 Pf7 Pg7 Ph7",
     "", ColorWhite, 5, 122890},
    {"middlegame-sharp",
     "w: Kg1 Qd2 Re1 Ra1 Bc4 Bg5 Nc3 Pa2 Pb2 Pc2 Pf2 Pg2 Ph2 Pe5 "
     "b: Kg8 Qd8 Rf8 Ra8 Bc8 Be7 Nc6 Pa7 Pb7 Pc7 Pf7 Pg7 Ph7 Pd5",
     "", ColorBlack, 5, 48603},
    {"rook-ending", "w: Kg2 Ra4 Pb4 Pf2 Pg3 Ph2 b: Kg7 Rc3 Pa6 Pf7 Pg6 Ph7", "", ColorWhite, 6,
     26340},
    {"minor-ending", "w: Kf2 Bd3 Pa3 Pb4 Pe4 Pg3 Ph4 b: Ke7 Nc6 Pa6 Pb5 Pe5 Pg6 Ph5", "",
     ColorBlack, 6, 13743},
    {"pawn-ending", "w: Ke3 Pa4 Pb3 Pf4 Pg4 b: Ke6 Pa5 Pb6 Pf6 Pg5", "", ColorWhite, 8, 21833},
    {"queen-vs-rook", "w: Kd4 Qe5 b: Kg8 Rf7", "", ColorWhite, 6, 293049},
};

// The node count of a fixed-depth search of every position above: the search's signature.
constexpr unsigned long kSearchSignature = 887636;

constexpr unsigned long SumOfNodes() {
  unsigned long total = 0;
  for (const BenchPosition& p : kPositions) total += p.nodes;
  return total;
}
static_assert(SumOfNodes() == kSearchSignature, "the positions' counts make up the signature");

// Sets up a position and the engine state of a fresh game on s, with no book and no clock
// pressure; returns the side to move. Throws std::runtime_error when it cannot.
inline int16_t Prepare(Search& s, const BenchPosition& p) {
  if (p.placement) {
    SetPosition(s, p.placement);
  } else {
    ResetEngine(s);
  }
  if (!PrepareQuietSearch(s)) throw std::runtime_error("no memory for the table");
  int16_t side = p.side;
  const std::string refused = PlayLine(s, p.moves, side);
  if (!refused.empty()) throw std::runtime_error(std::string(p.name) + ": no move " + refused);
  std::istringstream in(p.moves);
  std::string word;
  while (in >> word) side = otherside[side];
  s.Game50 = 0;
  s.computer = side;
  s.opponent = otherside[side];
  s.MaxSearchDepth = p.depth;
  return side;
}

}  // namespace quorvane::test
