// Whether a position can be played from at all.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace quorvane {

// True when every square holds a real piece of a real colour or nothing, each side has
// exactly one king and at most 16 pieces, and no pawn stands on the first or last rank.
bool PlacementIsSound(const std::array<int16_t, 64>& pieces, const std::array<int16_t, 64>& colors);

// True when each king is attacked by the other side: no side to move makes that legal.
// Reads the board after InitializeStats.
bool BothKingsAttacked(const Position& pos);

// True for a square of the first or last rank, where no pawn can stand.
inline bool OnBackRank(int sq) { return sq < 8 || sq >= 56; }

}  // namespace quorvane
