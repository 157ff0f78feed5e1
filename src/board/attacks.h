// Which pieces attack which squares.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace quorvane {

// 1 when a piece of side attacks square, else 0.
int16_t SqAtakd(const Position& pos, Square square, int16_t side);

// Whether side's king is attacked; the one test of check over the board.
inline bool InCheck(const Position& pos, int16_t side) {
  return SqAtakd(pos, pos.PieceList[side][0], otherside[side]) != 0;
}

// Fills a with the attack map of side: low byte counts attackers, high bits OR their control.
void ataks(const Position& pos, int16_t side, std::array<uint16_t, 64>& a);
// The same, and the squares each bishop and rook of side reaches (every line up to and
// including its first piece) at the piece's square of reach; the other entries are left.
void ataks(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
           std::array<uint64_t, 64>& reach);

// King-step distance of two squares.
int16_t SquareDistance(int16_t a, int16_t b);

}  // namespace quorvane
