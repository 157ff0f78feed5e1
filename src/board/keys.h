// Random keys that identify positions.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/glibc_rand.h"

namespace quorvane {

using HashCodeTable = std::array<std::array<std::array<HashKeyPair, 64>, 7>, 2>;

// How many values of the unseeded rand() sequence the keys take: three per entry.
inline constexpr int kHashCodeDraws = 2 * 6 * 64 * 3;

// Every key from glibc's unseeded rand() sequence, by colour, piece 1..6 and square in that
// nesting order: the key, then the board code's high and low half. The generator is our own,
// since Windows' rand() is another one: so every build has the same keys and searches the
// same nodes. The row of PieceNone stays zero.
constexpr HashCodeTable DrawHashCodes() {
  HashCodeTable t{};
  GlibcRand rand;
  for (int c = 0; c < 2; ++c) {
    for (int p = 1; p <= 6; ++p) {
      for (int s = 0; s < 64; ++s) {
        HashKeyPair& k = t[c][p][s];
        k.keyCode = static_cast<uint32_t>(rand.Next());
        const uint32_t high = static_cast<uint32_t>(rand.Next()) << 16;
        k.bdCode = high | (static_cast<uint32_t>(rand.Next()) & 0xFFFF);
      }
    }
  }
  return t;
}

// Made by the compiler, read-only, shared by everything that plays.
inline constexpr HashCodeTable hashcode = DrawHashCodes();

// Adds or removes a piece from both keys.
inline void ToggleKey(Position& pos, int c, int p, int s) {
  const HashKeyPair& k = hashcode[c][p][s];
  pos.hashbd ^= k.bdCode;
  pos.hashkey ^= k.keyCode;
}

}  // namespace quorvane
