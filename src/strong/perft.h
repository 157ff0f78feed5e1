// perft on the strong search's position: the leaves of the tree of legal moves to a depth,
// every promotion counted, Chess960 castling included. It proves generation, legality and
// make/unmake together against the published counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "strong/move.h"
#include "strong/position.h"

namespace quorvane::strong {

uint64_t Perft(StrongPosition& p, int depth);

struct PerftLine {
  std::string move;  // as UCI writes it
  uint64_t nodes = 0;
};
// Each root move with its count (depth at least 1), in the generator's order.
std::vector<PerftLine> PerftDivide(StrongPosition& p, int depth);

// A move as UCI writes it: promotions with their letter; castling as the king's target, or
// in Chess960 as the king taking its own rook.
std::string UciMove(const Move& m);
// The legal move that text names here, as UCI or Chess960 notation writes it (castling as the
// king's two-square step or as the king taking its rook); false when there is none.
bool FindUciMove(const StrongPosition& p, const std::string& text, Move* out);
// A line of packed moves (index 1 on, ended by 0) played out from p, as UCI writes it, each
// move with a space before it; it stops at the first move that is not legal there.
std::string LineText(const StrongPosition& p, const uint16_t* line, int most);

}  // namespace quorvane::strong
