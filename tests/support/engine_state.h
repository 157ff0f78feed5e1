// Resetting the engine's state below the front ends, for tests of the search and below.
#pragma once

namespace quorvane::test {

// Every setting, clock and table of the board, evaluation and search layers back to its
// defaults (the position, the move tree, the game record, the table and the book are left
// alone).
void ResetEngineState();

}  // namespace quorvane::test
