// Moves as text and typed text as moves.
#pragma once

#include <cstdint>

#include "board/movetext.h"

namespace quorvane {

struct Search;

// The notations of the move written last (by VerifyMove, the reports, the engine's move).
extern MoveText notation;
inline constexpr auto& mvstr1 = notation.mvstr1;
inline constexpr auto& mvstr2 = notation.mvstr2;
inline constexpr auto& mvstr3 = notation.mvstr3;

// mode 0: play a typed move; 1: play a move for pondering; 2: take the pondering move back.
int16_t VerifyMove(Search& s, const char* text, int16_t mode, uint16_t* packed);

}  // namespace quorvane
