// The engine's turn: iterative deepening, the book and the played move.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

extern int16_t Awindow, Bwindow;
extern int16_t Zscore, zwndw;
extern std::array<uint16_t, kMaxPly> PrVar;

// mode 1: play a move; mode 2: ponder.
void SelectMove(int16_t side, int16_t mode);

}  // namespace quorvane
