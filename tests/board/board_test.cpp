// The board model: recomputed counters and lists, the line tables and the position keys.
#include "board/board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/keys.h"
#include "board/makemove.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

using boardtest::Play;
using boardtest::Sq;

std::vector<int16_t> List(int16_t side) {
  return std::vector<int16_t>(PieceList[side].begin(),
                              PieceList[side].begin() + PieceCnt[side] + 1);
}

TEST(InitializeStatsTest, StartingPosition) {
  test::ResetEngine();
  epsquare = 20;
  InitializeStats();
  EXPECT_EQ(epsquare, -1);
  EXPECT_EQ(PieceCnt[ColorWhite], 15);
  EXPECT_EQ(PieceCnt[ColorBlack], 15);
  EXPECT_EQ(List(ColorWhite),
            (std::vector<int16_t>{4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(List(ColorBlack),
            (std::vector<int16_t>{60, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 61, 62, 63}));
  for (int16_t side : {ColorWhite, ColorBlack}) {
    EXPECT_EQ(mtl[side], 5610);
    EXPECT_EQ(pmtl[side], 800);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(PawnCnt[side][f], 1) << side << " file " << f;
    for (int i = 0; i <= PieceCnt[side]; ++i) EXPECT_EQ(Pindex[PieceList[side][i]], i);
  }
}

TEST(InitializeStatsTest, KingsOnlyAndStaleCountersCleared) {
  test::ResetEngine();  // leaves full counters behind
  board.fill(PieceNone);
  color.fill(ColorNone);
  board[Sq("g1")] = PieceKing;
  color[Sq("g1")] = ColorWhite;
  board[Sq("b8")] = PieceKing;
  color[Sq("b8")] = ColorBlack;
  InitializeStats();
  EXPECT_EQ(PieceCnt[ColorWhite], 0);
  EXPECT_EQ(PieceCnt[ColorBlack], 0);
  EXPECT_EQ(mtl[ColorWhite], 1200);
  EXPECT_EQ(mtl[ColorBlack], 1200);
  EXPECT_EQ(pmtl[ColorWhite], 0);
  EXPECT_EQ(pmtl[ColorBlack], 0);
  for (const auto& side : PawnCnt)
    for (int16_t n : side) EXPECT_EQ(n, 0);
  EXPECT_EQ(PieceList[ColorWhite][0], Sq("g1"));
  EXPECT_EQ(PieceList[ColorBlack][0], Sq("b8"));
  EXPECT_EQ(Pindex[Sq("g1")], 0);
  EXPECT_EQ(hashkey,
            hashcode[0][PieceKing][Sq("g1")].keyCode ^ hashcode[1][PieceKing][Sq("b8")].keyCode);
  EXPECT_EQ(hashbd,
            hashcode[0][PieceKing][Sq("g1")].bdCode ^ hashcode[1][PieceKing][Sq("b8")].bdCode);
}

TEST(InitializeStatsTest, LeavesGameStateAlone) {
  test::ResetEngine();
  castld = {1, 0};
  kingmoved = {0, 3};
  Mvboard[7] = 2;
  svalue[12] = -9;
  GameCnt = 5;
  InitializeStats();
  EXPECT_EQ(castld, (std::array<int16_t, 2>{1, 0}));
  EXPECT_EQ(kingmoved, (std::array<int16_t, 2>{0, 3}));
  EXPECT_EQ(Mvboard[7], 2);
  EXPECT_EQ(svalue[12], -9);
  EXPECT_EQ(GameCnt, 5);
  test::ResetEngine();
}

TEST(SetupStartingPositionTest, ClearsTheGameState) {
  test::ResetEngine();
  Play(ColorWhite, "e2e4");
  castld = {1, 1};
  kingmoved = {2, 0};
  Mvboard[30] = -1;
  SetupStartingPosition();
  EXPECT_EQ(GameCnt, -1);
  EXPECT_EQ(Game50, 0);
  EXPECT_EQ(castld, (std::array<int16_t, 2>{0, 0}));
  EXPECT_EQ(kingmoved, (std::array<int16_t, 2>{0, 0}));
  for (int16_t n : Mvboard) EXPECT_EQ(n, 0);
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(board[s], Stboard[s]) << s;
    EXPECT_EQ(color[s], Stcolor[s]) << s;
  }
  EXPECT_EQ(board[Sq("d1")], PieceQueen);
  EXPECT_EQ(board[Sq("e8")], PieceKing);
  EXPECT_EQ(color[Sq("e8")], ColorBlack);
}

// Dcode against the geometry of every pair of squares.
TEST(LineTablesTest, DcodeMatchesTheGeometry) {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      if (a == b) continue;
      const int hi = map[a] > map[b] ? a : b;
      const int lo = hi == a ? b : a;
      const int dr = hi / 8 - lo / 8;  // >= 0
      const int df = hi % 8 - lo % 8;
      int want = 0;
      if (dr == 0) {
        want = 1;
      } else if (df == 0) {
        want = 16;
      } else if (df == dr) {
        want = 17;
      } else if (df == -dr) {
        want = 15;
      } else if (dr == 1 && (df == 2 || df == -2)) {
        want = df == 2 ? 18 : 14;
      } else if (dr == 2 && (df == 1 || df == -1)) {
        want = df == 1 ? 33 : 31;
      }
      EXPECT_EQ(Dcode[std::abs(map[a] - map[b])], want)
          << test::SquareName(a) << " " << test::SquareName(b);
    }
  }
  EXPECT_EQ(Dcode[0], 0);
  struct Example {
    int d, step;
  };
  for (const Example& e : {Example{30, 15}, Example{34, 17}, Example{48, 16}, Example{119, 17}})
    EXPECT_EQ(Dcode[e.d], e.step) << e.d;
  EXPECT_EQ(Dcode[std::abs(map[Sq("a1")] - map[Sq("b3")])], 33);
  EXPECT_EQ(Dcode[std::abs(map[Sq("a1")] - map[Sq("c2")])], 18);
  EXPECT_EQ(Dcode[std::abs(map[Sq("a1")] - map[Sq("d2")])], 0);
}

TEST(LineTablesTest, PdirNamesTheKindsMovingAlongEachStep) {
  // pbit: pawn 1, knight 2, bishop 4, rook 8, queen 16, king 32.
  for (int step = 0; step < 34; ++step) {
    int want = 0;
    if (step == 1 || step == 16) want = 8 | 16 | 32;
    if (step == 15 || step == 17) want = 1 | 4 | 16 | 32;
    if (step == 14 || step == 18 || step == 31 || step == 33) want = 2;
    EXPECT_EQ(Pdir[step], want) << step;
  }
}

TEST(LineTablesTest, MapUnmapAndOtherside) {
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(map[s] & 0x88, 0) << s;
    EXPECT_EQ(unmap[map[s]], s);
  }
  int offBoard = 0;
  for (int i = 0; i < 128; ++i) offBoard += (i & 0x88) && unmap[i] == -1;
  EXPECT_EQ(offBoard, 64);
  EXPECT_EQ(otherside[ColorWhite], ColorBlack);
  EXPECT_EQ(otherside[ColorBlack], ColorWhite);
  EXPECT_EQ(otherside[ColorNone], ColorNone);
}

// glibc's first three values, unseeded: the first entry's key and board code, in every build.
static_assert(hashcode[0][1][0].keyCode == 1804289383u);
static_assert(hashcode[0][1][0].bdCode == ((846930886u << 16) | (1681692777u & 0xFFFF)));

// The in-tree generator is glibc's rand(), value for value; from any seed, since glibc
// seeds the same way (0 as 1; seeds from 2^31 as negative words).
TEST(GlibcRandTest, EqualsTheCLibraryRandOnGlibc) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the C library's rand() is another generator here";
#else
  for (const uint32_t seed :
       {1u, 0u, 2u, 7u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    std::srand(seed);
    GlibcRand rand(seed);
    for (int i = 0; i < 200000; ++i) ASSERT_EQ(rand.Next(), std::rand()) << seed << " " << i;
  }
  // Unseeded, glibc behaves as seeded with 1, and so does the generator made without a seed.
  std::srand(1);
  GlibcRand unseeded;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(unseeded.Next(), std::rand()) << i;
#endif
}

TEST(HashKeysTest, DrawnThreeCallsPerEntryInNestingOrder) {
  GlibcRand rand;
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < 7; ++p) {
      for (int s = 0; s < 64; ++s) {
        const HashKeyPair& k = hashcode[c][p][s];
        if (p == PieceNone) {
          EXPECT_EQ(k.keyCode, 0u);
          EXPECT_EQ(k.bdCode, 0u);
          continue;
        }
        const uint32_t key = static_cast<uint32_t>(rand.Next());
        const uint32_t high = static_cast<uint32_t>(rand.Next()) << 16;
        const uint32_t low = static_cast<uint32_t>(rand.Next()) & 0xFFFF;
        ASSERT_EQ(k.keyCode, key) << c << " " << p << " " << s;
        ASSERT_EQ(k.bdCode, high | low) << c << " " << p << " " << s;
      }
    }
  }
}

TEST(HashKeysTest, PlacementAloneDecidesTheKeys) {
  auto playLine = [](std::initializer_list<const char*> line) {
    test::ResetEngine();
    int16_t side = ColorWhite;
    for (const char* m : line) {
      Play(side, m);
      side = otherside[side];
    }
  };
  playLine({"g1f3", "g8f6", "b1c3", "b8c6"});
  const uint32_t key = hashkey, bd = hashbd;
  playLine({"b1c3", "b8c6", "g1f3", "g8f6"});
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
  InitializeStats();
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
  InitializeStats();
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
  // Toggling one piece twice is no change.
  ToggleKey(ColorWhite, PieceRook, Sq("d4"));
  EXPECT_NE(hashkey, key);
  ToggleKey(ColorWhite, PieceRook, Sq("d4"));
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
}

TEST(HashKeysTest, RecomputeKeysMatchesInitializeStats) {
  test::SetPosition("w: Ke1 Qd4 Pa2 b: Kg8 Nf6 Pb7");
  const uint32_t key = hashkey, bd = hashbd;
  hashkey = 0;
  hashbd = 0;
  RecomputeKeys();
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
}

}  // namespace
}  // namespace quorvane
