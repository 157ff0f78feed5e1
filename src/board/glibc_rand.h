// The GNU C library's rand(), value for value, on any platform and at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

// glibc's default generator (TYPE_3): an additive feedback generator over 31 words,
// r[i] = r[i - 31] + r[i - 3] modulo 2^32, each result the sum without its lowest bit. The
// words are seeded by the minimal standard multiplicative generator and the first 310 sums
// thrown away. Unseeded, glibc behaves as if seeded with 1.
class GlibcRand {
 public:
  constexpr explicit GlibcRand(uint32_t seed = 1) {
    if (seed == 0) seed = 1;
    // As glibc: the seed as a signed word, 16807 * word % (2^31 - 1) without overflow.
    int32_t word = static_cast<int32_t>(seed);
    r_[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
      const int64_t hi = word / 127773;
      const int64_t lo = word % 127773;
      int64_t next = 16807 * lo - 2836 * hi;
      if (next < 0) next += 2147483647;
      word = static_cast<int32_t>(next);
      r_[i] = static_cast<uint32_t>(word);
    }
    for (int i = 0; i < 10 * kDegree; ++i) Next();
  }

  // The next value of rand(): 0 .. 2^31 - 1.
  constexpr int32_t Next() {
    r_[front_] += r_[rear_];
    const uint32_t sum = r_[front_];
    front_ = front_ + 1 == kDegree ? 0 : front_ + 1;
    rear_ = rear_ + 1 == kDegree ? 0 : rear_ + 1;
    return static_cast<int32_t>(sum >> 1);
  }

 private:
  static constexpr int kDegree = 31;
  static constexpr int kSeparation = 3;
  std::array<uint32_t, kDegree> r_{};
  int front_ = kSeparation;
  int rear_ = 0;
};

}  // namespace quorvane
