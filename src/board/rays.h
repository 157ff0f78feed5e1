// The squares along each direction from each square, worked out once: walks read them instead
// of stepping a 0x88 index and testing its edge bits.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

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

// One bit per square (bit s: square s), for the occupancy of a side.
using SquareSet = uint64_t;

inline constexpr SquareSet Bit(int s) { return SquareSet{1} << s; }

// The lowest and the highest square of a non-empty set.
inline int LowestSquare(SquareSet b) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long i;
  _BitScanForward64(&i, b);
  return static_cast<int>(i);
#else
  return __builtin_ctzll(b);
#endif
}
inline int HighestSquare(SquareSet b) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long i;
  _BitScanReverse64(&i, b);
  return static_cast<int>(i);
#else
  return 63 - __builtin_clzll(b);
#endif
}

// Directions 0, 1, 4 and 5 step to higher squares, 2, 3, 6 and 7 to lower ones.
inline constexpr bool RayRises(int d) { return (d & 2) == 0; }

namespace rays_detail {
constexpr std::array<std::array<SquareSet, 16>, 64> MakeRayMasks() {
  std::array<std::array<SquareSet, 16>, 64> m{};
  for (int s = 0; s < 64; ++s) {
    for (int d = 0; d < 16; ++d) {
      for (int j = 0; j < Rays[s][d].n; ++j) m[s][d] |= Bit(Rays[s][d].sq[j]);
    }
  }
  return m;
}
constexpr SquareSet Union(const std::array<SquareSet, 16>& m, int first, int last) {
  SquareSet u = 0;
  for (int d = first; d <= last; ++d) u |= m[d];
  return u;
}
}  // namespace rays_detail

// The squares of each ray of Rays, as a set.
inline constexpr std::array<std::array<SquareSet, 16>, 64> RayMasks = rays_detail::MakeRayMasks();

// The squares a rook and a bishop reach along all their lines on an empty board.
enum LineSet { kRookLines = 0, kBishopLines = 1 };

namespace rays_detail {
constexpr std::array<std::array<SquareSet, 64>, 2> MakeLineSets() {
  std::array<std::array<SquareSet, 64>, 2> l{};
  for (int s = 0; s < 64; ++s) {
    l[kRookLines][s] = Union(RayMasks[s], 0, 3);
    l[kBishopLines][s] = Union(RayMasks[s], 4, 7);
  }
  return l;
}
constexpr std::array<SquareSet, 64> SetsOf(const std::array<Hops, 64>& h) {
  std::array<SquareSet, 64> m{};
  for (int s = 0; s < 64; ++s) {
    for (int j = 0; j < h[s].n; ++j) m[s] |= Bit(h[s].sq[j]);
  }
  return m;
}
constexpr std::array<std::array<int8_t, 64>, 64> MakeDistance() {
  std::array<std::array<int8_t, 64>, 64> t{};
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      const int dr = a / 8 > b / 8 ? a / 8 - b / 8 : b / 8 - a / 8;
      const int dc = a % 8 > b % 8 ? a % 8 - b % 8 : b % 8 - a % 8;
      t[a][b] = static_cast<int8_t>(dr > dc ? dr : dc);
    }
  }
  return t;
}
}  // namespace rays_detail

inline constexpr std::array<std::array<SquareSet, 64>, 2> LineSets = rays_detail::MakeLineSets();

// The squares of KnightHops, KingHops and PawnHops, as sets.
inline constexpr std::array<SquareSet, 64> KnightSets = rays_detail::SetsOf(KnightHops);
inline constexpr std::array<SquareSet, 64> KingSets = rays_detail::SetsOf(KingHops);
inline constexpr std::array<std::array<SquareSet, 64>, 2> PawnSets = {
    rays_detail::SetsOf(PawnHops[ColorWhite]), rays_detail::SetsOf(PawnHops[ColorBlack])};

// The king's distance between two squares: also the place of one on the other's ray.
inline constexpr std::array<std::array<int8_t, 64>, 64> Distance = rays_detail::MakeDistance();

// The first square of ray d from s that holds a piece of occ, or -1 when there is none.
inline int FirstBlocker(int s, int d, SquareSet occ) {
  const SquareSet b = RayMasks[s][d] & occ;
  if (b == 0) return -1;
  return RayRises(d) ? LowestSquare(b) : HighestSquare(b);
}

// The squares of line d (0-7) from s up to and including its first piece of occ; all of the
// line when it holds none. A rising line ends at the lowest such piece (the mask up to the
// lowest bit), a falling one at the highest (the mask from the highest bit up; a1 stands in
// for an empty set, the whole line then). No branch and no second table read.
inline SquareSet RayTo(int s, int d, SquareSet occ) {
  const SquareSet ray = RayMasks[s][d];
  const SquareSet b = ray & occ;
  if (RayRises(d)) return ray & (b ^ (b - 1));
  return ray & (~SquareSet{0} << HighestSquare(b | 1));
}

// The nearest square of a set on line d (0-7). The corner that no such line leaves (h8 for a
// rising line, a1 for a falling one) stands in for an empty set, so no branch is needed: the
// ray beyond it is empty.
inline int NearestOnRay(int d, SquareSet set) {
  return RayRises(d) ? LowestSquare(set | Bit(63)) : HighestSquare(set | Bit(0));
}

}  // namespace quorvane
