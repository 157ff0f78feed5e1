// Moves as text and typed text as moves.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace quorvane {

struct Console;

// mode 0: play a typed move; 1: play a move for pondering; 2: take the pondering move back.
int16_t VerifyMove(Console& s, const char* text, int16_t mode, PackedMove* packed);

}  // namespace quorvane
