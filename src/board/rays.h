// The squares along each direction from each square, worked out once: walks read them instead
// of stepping a 0x88 index and testing its edge bits.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

// The squares from a square in one direction (the order of Dir), nearest first: up to seven
// for a line, at most one for a knight's jump (directions 8 to 15), none past the edge.
struct Ray {
  int8_t n = 0;
  std::array<int8_t, 7> sq{};
};

namespace rays_detail {
constexpr std::array<std::array<Ray, 16>, 64> MakeRays() {
  std::array<std::array<Ray, 16>, 64> r{};
  for (int s = 0; s < 64; ++s) {
    for (int d = 0; d < 16; ++d) {
      Ray& ray = r[s][d];
      const int longest = d < 8 ? 7 : 1;
      for (int u = (s / 8) * 16 + s % 8 + Dir[d]; (u & 0x88) == 0 && ray.n < longest; u += Dir[d]) {
        ray.sq[ray.n++] = static_cast<int8_t>((u / 16) * 8 + u % 16);
      }
    }
  }
  return r;
}
}  // namespace rays_detail

inline constexpr std::array<std::array<Ray, 16>, 64> Rays = rays_detail::MakeRays();

// The squares one step (or jump) from a square over a range of directions, in their order.
struct Hops {
  int8_t n = 0;
  std::array<int8_t, 8> sq{};
};

namespace rays_detail {
constexpr std::array<Hops, 64> MakeHops(int first, int last) {
  std::array<Hops, 64> h{};
  for (int s = 0; s < 64; ++s) {
    for (int d = first; d <= last; ++d) {
      if (Rays[s][d].n > 0) h[s].sq[h[s].n++] = Rays[s][d].sq[0];
    }
  }
  return h;
}
}  // namespace rays_detail

inline constexpr std::array<Hops, 64> KnightHops = rays_detail::MakeHops(8, 15);
inline constexpr std::array<Hops, 64> KingHops = rays_detail::MakeHops(0, 7);
// The two capture squares of a pawn of each colour.
inline constexpr std::array<std::array<Hops, 64>, 2> PawnHops = {
    rays_detail::MakeHops(Dpwn[ColorWhite], Dpwn[ColorWhite] + 1),
    rays_detail::MakeHops(Dpwn[ColorBlack], Dpwn[ColorBlack] + 1)};

// The same lines as bitboards (bit n: square n), for scans against an occupancy.
namespace rays_detail {
constexpr std::array<std::array<uint64_t, 8>, 64> MakeRayBits() {
  std::array<std::array<uint64_t, 8>, 64> r{};
  for (int s = 0; s < 64; ++s) {
    for (int d = 0; d < 8; ++d) {
      for (int j = 0; j < Rays[s][d].n; ++j) r[s][d] |= uint64_t{1} << Rays[s][d].sq[j];
    }
  }
  return r;
}
}  // namespace rays_detail

inline constexpr std::array<std::array<uint64_t, 8>, 64> RayBits = rays_detail::MakeRayBits();

// The nearest square of a set on line d: directions with a positive step count up, so their
// nearest square is the lowest bit, the others' the highest. The corner that no such line
// leaves (h8 up, a1 down) stands in for an empty set, so no branch is needed.
inline int NearestOnRay(int d, uint64_t set) {
  return Dir[d] > 0 ? __builtin_ctzll(set | uint64_t{1} << 63) : 63 - __builtin_clzll(set | 1);
}

}  // namespace quorvane
