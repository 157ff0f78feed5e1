// Consistency checks of the board state, run after every make and unmake in debug builds.
#pragma once

#include <string>

#include "board/board.h"

namespace quorvane {

// Empty when every counter, list and key agrees with a recomputation from board/color;
// otherwise a description of the first disagreement.
std::string BoardInconsistency(const Position& pos);

// Aborts with the description when the board is inconsistent.
void CheckBoardInvariants(const Position& pos);

}  // namespace quorvane

#if defined(QUORVANE_CHECK_INVARIANTS) && QUORVANE_CHECK_INVARIANTS
#define QUORVANE_CHECK_BOARD(pos) ::quorvane::CheckBoardInvariants(pos)
#else
#define QUORVANE_CHECK_BOARD(pos) ((void)0)
#endif
