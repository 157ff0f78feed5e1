// Which pieces attack which squares.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace quorvane {

// 1 when a piece of side attacks square, else 0.
int16_t SqAtakd(const Position& pos, Square square, int16_t side);

// Fills a with the attack map of side: low byte counts attackers, high bits OR their control.
void ataks(const Position& pos, int16_t side, std::array<uint16_t, 64>& a);

// King-step distance of two squares.
int16_t SquareDistance(int16_t a, int16_t b);

}  // namespace quorvane
