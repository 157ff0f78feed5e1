// The square sets the strong evaluation reads: files, pawn spans and fronts, king zones, and
// the set operations on them. Square 0 is a1, square 63 h8; white pawns move up.
#pragma once

#include <array>
#include <cstdint>

#include "board/rays.h"
#include "board/types.h"

namespace quorvane::strong {

constexpr SquareSet kFileASet = 0x0101010101010101ull;
constexpr SquareSet kFileHSet = kFileASet << 7;
constexpr SquareSet kRank1Set = 0xFFull;
constexpr SquareSet kDarkSquares = 0xAA55AA55AA55AA55ull;

// The number of squares in a set. Written out, since the portable build has no popcount
// instruction and the compiler's fallback is a library call.
inline int PopCount(SquareSet b) {
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((b * 0x0101010101010101ull) >> 56);
}

inline constexpr SquareSet FileSet(int file) { return kFileASet << file; }
inline constexpr SquareSet RankSet(int rank) { return kRank1Set << (8 * rank); }
// The rank of a square as the side sees it: its own first rank is 0.
inline constexpr int RelativeRank(int16_t side, int square) {
  return side == ColorWhite ? square / 8 : 7 - square / 8;
}
// The square one step ahead for side's pawns.
inline constexpr int Ahead(int16_t side, int square) {
  return side == ColorWhite ? square + 8 : square - 8;
}

inline constexpr SquareSet ShiftAhead(int16_t side, SquareSet b) {
  return side == ColorWhite ? b << 8 : b >> 8;
}
inline constexpr SquareSet PawnAttackSet(int16_t side, SquareSet pawns) {
  return side == ColorWhite ? ((pawns & ~kFileASet) << 7) | ((pawns & ~kFileHSet) << 9)
                            : ((pawns & ~kFileASet) >> 9) | ((pawns & ~kFileHSet) >> 7);
}
// Every square ahead of the set's squares on their files, for side.
inline constexpr SquareSet FillAhead(int16_t side, SquareSet b) {
  if (side == ColorWhite) {
    b |= b << 8;
    b |= b << 16;
    b |= b << 32;
  } else {
    b |= b >> 8;
    b |= b >> 16;
    b |= b >> 32;
  }
  return b;
}
inline constexpr SquareSet FilesOf(SquareSet b) {
  return FillAhead(ColorWhite, b) | FillAhead(ColorBlack, b);
}

namespace masks_detail {

struct Tables {
  std::array<SquareSet, 8> adjacentFiles{};
  // [side][square]: the squares ahead on the file; ahead on the file and its neighbours
  // (a pawn there is passed if no enemy pawn stands in it); ahead on the neighbours only.
  std::array<std::array<SquareSet, 64>, 2> front{}, passedSpan{}, attackSpan{};
  // [side][square]: the king's square and its neighbours, with one more rank ahead.
  std::array<std::array<SquareSet, 64>, 2> kingZone{};
  // [file of the king]: the files of its wing (four files; the centre files for d and e).
  std::array<SquareSet, 8> kingFlank{};
};

constexpr Tables Make() {
  Tables t{};
  for (int f = 0; f < 8; ++f) {
    t.adjacentFiles[f] = (f > 0 ? FileSet(f - 1) : 0) | (f < 7 ? FileSet(f + 1) : 0);
    const int first = f < 3 ? 0 : f < 5 ? 2 : 4;
    for (int k = first; k < first + 4; ++k) t.kingFlank[f] |= FileSet(k);
  }
  for (int side = 0; side < 2; ++side) {
    for (int s = 0; s < 64; ++s) {
      const SquareSet ahead =
          FillAhead(static_cast<int16_t>(side), ShiftAhead(static_cast<int16_t>(side), Bit(s)));
      t.front[side][s] = ahead;
      SquareSet span = 0;
      for (int r = 0; r < 8; ++r) {
        if (ahead & RankSet(r)) span |= RankSet(r) & t.adjacentFiles[s % 8];
      }
      t.attackSpan[side][s] = span;
      t.passedSpan[side][s] = span | ahead;
      SquareSet zone = Bit(s);
      for (int n = 0; n < 64; ++n) {
        const int dr = n / 8 - s / 8, dc = n % 8 - s % 8;
        if (dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1) zone |= Bit(n);
      }
      t.kingZone[side][s] = zone | ShiftAhead(static_cast<int16_t>(side), zone);
    }
  }
  return t;
}

}  // namespace masks_detail

inline constexpr masks_detail::Tables kMasks = masks_detail::Make();

}  // namespace quorvane::strong
