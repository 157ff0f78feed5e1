// splitmix64: a fixed sequence of 64-bit numbers, the same on every platform, usable at compile
// time; the source of the search's square codes and the strong search's keys.
#pragma once

#include <cstdint>

namespace quorvane {

// The next number of the sequence; advances state.
constexpr uint64_t SplitMix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace quorvane
