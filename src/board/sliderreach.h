// The squares a bishop or rook reaches, looked up instead of worked out line by line: for each
// square, a table holds the reach for every arrangement of pieces on the squares of its lines
// that can stop it (the last square of each line cannot), indexed by those squares' bits of
// the occupancy gathered into a number (PEXT, an x86-64-v3 instruction). Only the v3 copy of
// the hot code looks them up; the tables are filled at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "board/codepath.h"
#include "board/rays.h"

#if QUORVANE_HAS_V3_PATH
#include <immintrin.h>
#endif

namespace quorvane {

#if QUORVANE_HAS_V3_PATH
namespace sliderreach_detail {

struct Lookup {
  SquareSet mask;   // the squares whose pieces can stop the lines
  uint32_t offset;  // where the square's reaches begin in the table
};

// 4096 arrangements at most for a rook's square, 512 for a bishop's: 102400 and 5248 in all.
constexpr int kEntries = 102400 + 5248;

struct Tables {
  std::array<std::array<Lookup, 64>, 2> at;  // by LineSet, then square
  std::array<SquareSet, kEntries> reach;
  Tables();
};

extern const Tables reachTables;

}  // namespace sliderreach_detail

// Every line of the kind from s up to and including its first piece of occ; the whole line
// where it holds none. The same set as the union of RayTo over the kind's lines. Not forced
// inline: the v3 copies take it in whole (flatten); the baseline code never calls it.
__attribute__((target("arch=x86-64-v3"))) inline SquareSet SliderReach(LineSet kind, int s,
                                                                       SquareSet occ) {
  const sliderreach_detail::Lookup& l = sliderreach_detail::reachTables.at[kind][s];
  return sliderreach_detail::reachTables.reach[l.offset + _pext_u64(occ, l.mask)];
}
#endif

}  // namespace quorvane
