// Random keys that identify positions.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace quorvane {

extern std::array<std::array<std::array<HashKeyPair, 64>, 7>, 2> hashcode;

// Draws every key from the C library's generator, three calls per entry.
void InitializeHashCodes();

// Adds or removes a piece from both keys.
inline void ToggleKey(int c, int p, int s) {
  const HashKeyPair& k = hashcode[c][p][s];
  hashbd ^= k.bdCode;
  hashkey ^= k.keyCode;
}

}  // namespace quorvane
