// The keys of the game's positions that a repetition can still reach: those since its last
// irreversible move, read back from the game record on a scratch copy of the board.
#pragma once

#include <cstdint>

#include "strong/board_access.h"

namespace quorvane::strong {

// Fills keys, oldest first, ending with the current position (sideToMove to move); returns
// their count, at least 1 and at most capacity.
int GameKeys(const BoardAccess& access, int16_t sideToMove, uint64_t* keys, int capacity);

}  // namespace quorvane::strong
