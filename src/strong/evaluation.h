// The strong mode's own evaluation: material, square tables, mobility, threats, pawn
// structure, passed pawns and king safety, each weighted for the middle game and the end game
// and blended by the phase; weights fitted to game results (eval_weights.h). The pawn
// structure's share is kept in a cache of its own. Used by the strong search only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board/board.h"
#include "strong/eval_terms.h"
#include "strong/nnue.h"

namespace quorvane::strong {

class Evaluator {
 public:
  Evaluator();

  // The score for side to move, in centipawns: the network's when one is in use (added to the
  // hand-made one's for a network that corrects it).
  int Evaluate(const StrongPosition& p, int16_t side);
  // The network Evaluate uses (null: none, the hand-made evaluation alone); the built-in one
  // until told otherwise. It must outlive the evaluations.
  void UseNetwork(const nnue::Network* net) { net_ = net; }
  const nnue::Network* UsedNetwork() const { return net_; }
  // The hand-made evaluation alone.
  int HandMade(const StrongPosition& p, int16_t side);
  void Clear();

 private:
  struct PawnEntry {
    SquareSet white = ~SquareSet{0}, black = ~SquareSet{0};  // no structure has all 64
    int64_t score = 0;  // the pawns' terms, middle game and end game packed
    PawnFacts facts;
    // Each king's shelter terms (packed), for the square in shelterKing (-1: none yet).
    std::array<int64_t, 2> shelter{};
    std::array<int8_t, 2> shelterKing{-1, -1};
  };
  static constexpr int kPawnEntries = 1 << 14;

  PawnEntry& Pawns(const StrongPosition& p);

  std::unique_ptr<std::array<PawnEntry, kPawnEntries>> pawns_;
  const nnue::Network* net_;
  nnue::LastPosition network_;
};

// The extra end-game score of the side with mating material against a bare king: its king
// near, the other king driven to the edge (to a corner of the bishop's colour with bishop and
// knight). 0 where no side stands bare.
int BareKingBonus(const StrongPosition& p);

}  // namespace quorvane::strong
