// Moves as text and typed text as moves.
#pragma once

#include <cstdint>

namespace quorvane {

extern char mvstr1[8];
extern char mvstr2[8];
extern char mvstr3[8];

void algbr(int16_t from, int16_t to, int16_t castle);

// mode 0: play a typed move; 1: play a move for pondering; 2: take the pondering move back.
int16_t VerifyMove(const char* text, int16_t mode, uint16_t* packed);

}  // namespace quorvane
