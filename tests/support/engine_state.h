// Resetting the engine's state below the front ends, for tests of the search and below.
#pragma once

namespace quorvane::test {

// Every setting, clock and table of the board, evaluation and search layers back to its
// defaults (the position, the move tree, the game record, the table and the book are left
// alone).
void ResetEngineState();

// Everything a search reads that NewGame or the interpreter would otherwise set: the state
// above reset, the table allocated, no book, a clock that never ends a search. False when the
// table cannot be allocated.
bool PrepareQuietSearch();

}  // namespace quorvane::test
