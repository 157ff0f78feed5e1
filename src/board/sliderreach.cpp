#include "board/sliderreach.h"

#if QUORVANE_HAS_V3_PATH
namespace quorvane {

namespace sliderreach_detail {

namespace {

// The lines first..last from s up to their first pieces of occ, ray by ray.
SquareSet ReachByRays(int s, int first, int last, SquareSet occ) {
  SquareSet reach = 0;
  for (int d = first; d <= last; ++d) reach |= RayTo(s, d, occ);
  return reach;
}

// The squares of the lines that can stop them: each ray but its last square.
constexpr SquareSet StoppingSquares(int s, int first, int last) {
  SquareSet mask = 0;
  for (int d = first; d <= last; ++d) {
    const Ray& ray = Rays[s][d];
    for (int j = 0; j + 1 < ray.n; ++j) mask |= Bit(ray.sq[j]);
  }
  return mask;
}

// How many arrangements the table holds for all squares: the fill stays inside it.
constexpr int TableSize() {
  int n = 0;
  for (int first : {0, 4}) {
    for (int s = 0; s < 64; ++s) {
      int bits = 0;
      for (SquareSet m = StoppingSquares(s, first, first + 3); m != 0; m &= m - 1) ++bits;
      n += 1 << bits;
    }
  }
  return n;
}
static_assert(TableSize() == kEntries, "the reach table's size");

}  // namespace

Tables::Tables() : at{}, reach{} {
  uint32_t offset = 0;
  for (LineSet kind : {kRookLines, kBishopLines}) {
    const int first = kind == kRookLines ? 0 : 4;
    for (int s = 0; s < 64; ++s) {
      const SquareSet mask = StoppingSquares(s, first, first + 3);
      at[kind][s] = {mask, offset};
      // The subsets of the mask in the order of a counter over its bits, which is the order
      // of the numbers PEXT gathers from them.
      SquareSet occ = 0;
      do {
        reach[offset++] = ReachByRays(s, first, first + 3, occ);
        occ = (occ - mask) & mask;
      } while (occ != 0);
    }
  }
}

const Tables reachTables;

}  // namespace sliderreach_detail

}  // namespace quorvane
#endif
