// Resetting an engine object below the front ends, for tests of the search and below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/engine.h"
#include "support/position.h"

namespace quorvane::test {

// An engine object of the test's own, s (on the heap: it is large).
struct Engine {
  std::unique_ptr<Search> owner = std::make_unique<Search>();
  Search& s = *owner;
};

// Every setting, clock and table of the board, evaluation and search layers back to its
// defaults (the position, the move tree, the game record, the table and the book are left
// alone).
void ResetEngineState(Search& s);

// Everything a search reads that a new game or the interpreter would otherwise set: the state
// above reset, the table allocated, no book, a clock that never ends a search. False when the
// table cannot be allocated.
bool PrepareQuietSearch(Search& s);

// The position helpers on an engine object.
inline void ResetEngine(Search& s) { ResetEngine(s.pos, s.tree(), s.game(), s.memory()); }
inline void SetPosition(Search& s, const std::string& text) {
  SetPosition(s.pos, s.tree(), s.game(), s.memory(), text);
}
inline std::string PlayLine(Search& s, const std::string& moves, int16_t side) {
  return PlayLine(s.pos, s.tree(), s.game(), s.memory(), moves, side);
}
inline std::vector<MoveNode> LegalMoves(Search& s, int16_t side) {
  return LegalMoves(s.pos, s.tree(), s.game(), s.memory(), side);
}

}  // namespace quorvane::test
