// Moves as text and typed text as moves.
#pragma once

#include <cstdint>

namespace quorvane {

struct Search;

// mode 0: play a typed move; 1: play a move for pondering; 2: take the pondering move back.
int16_t VerifyMove(Search& s, const char* text, int16_t mode, uint16_t* packed);

}  // namespace quorvane
