/*
 * Fills the key table from rand() by colour, piece 1..6 and square; row 0 stays zero, so an empty
 * piece code toggles nothing.
 */
#include "board/keys.h"

#include <cstdlib>

namespace quorvane {

std::array<std::array<std::array<HashKeyPair, 64>, 7>, 2> hashcode{};

void InitializeHashCodes() {
  for (int c = 0; c < 2; ++c) {
    for (int p = 1; p <= 6; ++p) {
      for (int s = 0; s < 64; ++s) {
        HashKeyPair& k = hashcode[c][p][s];
        k.keyCode = static_cast<uint32_t>(std::rand());
        // Separate statements fix the order of the two draws.
        const uint32_t high = static_cast<uint32_t>(std::rand()) << 16;
        k.bdCode = high | (static_cast<uint32_t>(std::rand()) & 0xFFFF);
      }
    }
  }
}

}  // namespace quorvane
