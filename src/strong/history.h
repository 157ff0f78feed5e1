// What the strong search learns about moves while it runs: killers and counter-moves per
// node, and history scores (butterfly and continuation) kept with gravity, so a bonus fades
// as a score nears its bound.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "strong/move.h"

namespace quorvane::strong {

constexpr int kHistoryMax = 16384;

// A piece of a colour, 0..11: the index of the continuation tables.
inline int PieceIndex(int16_t side, int16_t piece) { return side * 6 + piece - 1; }

// The continuation scores of a move that follows a given piece's move to a given square.
using ContinuationRow = std::array<std::array<int16_t, 64>, 12>;

inline void AddWithGravity(int16_t& entry, int bonus) {
  const int clamped = bonus > kHistoryMax    ? kHistoryMax
                      : bonus < -kHistoryMax ? -kHistoryMax
                                             : bonus;
  entry = static_cast<int16_t>(entry + clamped - entry * std::abs(clamped) / kHistoryMax);
}

struct MoveHistory {
  std::array<std::array<std::array<int16_t, 64>, 64>, 2> butterfly{};  // [side][from][to]
  std::array<std::array<Move, 64>, 12> counter{};  // the reply to a piece's move to a square
  // [piece][to] of the earlier move: the row for the move after it.
  std::array<std::array<ContinuationRow, 64>, 12> continuation{};

  void Clear() {
    for (auto& side : butterfly) {
      for (auto& from : side) from.fill(0);
    }
    for (auto& row : counter) row.fill(Move{});
    for (auto& piece : continuation) {
      for (auto& to : piece) {
        for (auto& row : to) row.fill(0);
      }
    }
  }
};

// The bonus of a move that proved best at a node of this depth (a malus for those before it).
inline int HistoryBonus(int depth) {
  const int b = 170 * depth - 120;
  return b > 1800 ? 1800 : b < 0 ? 0 : b;
}

}  // namespace quorvane::strong
