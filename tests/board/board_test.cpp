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

using GlibcRandTest = boardtest::BoardTest;
using HashKeysTest = boardtest::BoardTest;
using InitializeStatsTest = boardtest::BoardTest;
using LineTablesTest = boardtest::BoardTest;
using SetupStartingPositionTest = boardtest::BoardTest;

using boardtest::Play;
using boardtest::Sq;

// PieceCnt is the index of a side's last PieceList entry, not a count: 15 for a full side, 0 for a
// lone king. The end of the range is therefore one past it, and the king in slot 0 is part of the
// result.
std::vector<int16_t> List(const Position& pos, int16_t side) {
  return std::vector<int16_t>(pos.PieceList[side].begin(),
                              pos.PieceList[side].begin() + pos.PieceCnt[side] + 1);
}

TEST_F(InitializeStatsTest, StartingPosition) {
  test::ResetEngine(pos, tree, game, mem);
  // A stale en passant square, so that the -1 below can only come from InitializeStats.
  pos.epsquare = 20;
  InitializeStats(pos);
  EXPECT_EQ(pos.epsquare, -1);
  EXPECT_EQ(pos.PieceCnt[ColorWhite], 15);
  EXPECT_EQ(pos.PieceCnt[ColorBlack], 15);
  // Squares run rank by rank from a1 = 0 to h8 = 63. The king's square (e1 = 4, e8 = 60) is moved
  // to the front, and the rest keep ascending order.
  EXPECT_EQ(List(pos, ColorWhite),
            (std::vector<int16_t>{4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(List(pos, ColorBlack),
            (std::vector<int16_t>{60, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 61, 62, 63}));
  for (int16_t side : {ColorWhite, ColorBlack}) {
    // mtl includes the king's 1200, as the kings-only test below shows; pmtl holds the pawns
    // alone.
    EXPECT_EQ(pos.mtl[side], 5610);
    EXPECT_EQ(pos.pmtl[side], 800);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(pos.PawnCnt[side][f], 1) << side << " file " << f;
    // Pindex is the inverse of PieceList: for an occupied square it gives the piece's slot in its
    // side's list.
    for (int i = 0; i <= pos.PieceCnt[side]; ++i) EXPECT_EQ(pos.Pindex[pos.PieceList[side][i]], i);
  }
}

TEST_F(InitializeStatsTest, KingsOnlyAndStaleCountersCleared) {
  test::ResetEngine(pos, tree, game, mem);  // leaves full counters behind
  // The arrays are written directly, so the counters still describe 16 pieces a side.
  // InitializeStats has to zero them before it counts, or the old sums would show up below.
  pos.board.fill(PieceNone);
  pos.color.fill(ColorNone);
  pos.board[Sq("g1")] = PieceKing;
  pos.color[Sq("g1")] = ColorWhite;
  pos.board[Sq("b8")] = PieceKing;
  pos.color[Sq("b8")] = ColorBlack;
  InitializeStats(pos);
  EXPECT_EQ(pos.PieceCnt[ColorWhite], 0);
  EXPECT_EQ(pos.PieceCnt[ColorBlack], 0);
  EXPECT_EQ(pos.mtl[ColorWhite], 1200);
  EXPECT_EQ(pos.mtl[ColorBlack], 1200);
  EXPECT_EQ(pos.pmtl[ColorWhite], 0);
  EXPECT_EQ(pos.pmtl[ColorBlack], 0);
  for (const auto& side : pos.PawnCnt)
    for (int16_t n : side) EXPECT_EQ(n, 0);
  EXPECT_EQ(pos.PieceList[ColorWhite][0], Sq("g1"));
  EXPECT_EQ(pos.PieceList[ColorBlack][0], Sq("b8"));
  EXPECT_EQ(pos.Pindex[Sq("g1")], 0);
  // With two pieces on the board the key is the XOR of just their two entries: side to move and
  // castling state add no term.
  EXPECT_EQ(pos.hashkey,
            hashcode[0][PieceKing][Sq("g1")].keyCode ^ hashcode[1][PieceKing][Sq("b8")].keyCode);
  EXPECT_EQ(pos.hashbd,
            hashcode[0][PieceKing][Sq("g1")].bdCode ^ hashcode[1][PieceKing][Sq("b8")].bdCode);
}

// These fields record history or scores that cannot be read off the board, so a recount must leave
// them as they are.
TEST_F(InitializeStatsTest, LeavesGameStateAlone) {
  test::ResetEngine(pos, tree, game, mem);
  pos.castld = {1, 0};
  pos.kingmoved = {0, 3};
  pos.Mvboard[7] = 2;
  pos.svalue[12] = -9;
  game.GameCnt = 5;
  InitializeStats(pos);
  EXPECT_EQ(pos.castld, (std::array<int16_t, 2>{1, 0}));
  EXPECT_EQ(pos.kingmoved, (std::array<int16_t, 2>{0, 3}));
  EXPECT_EQ(pos.Mvboard[7], 2);
  EXPECT_EQ(pos.svalue[12], -9);
  EXPECT_EQ(game.GameCnt, 5);
  test::ResetEngine(pos, tree, game, mem);
}

TEST_F(SetupStartingPositionTest, ClearsTheGameState) {
  test::ResetEngine(pos, tree, game, mem);
  Play(*this, ColorWhite, "e2e4");
  pos.castld = {1, 1};
  pos.kingmoved = {2, 0};
  pos.Mvboard[30] = -1;
  SetupStartingPosition(pos, game);
  // GameCnt is the index of the last recorded ply, so an empty record is -1, not 0.
  EXPECT_EQ(game.GameCnt, -1);
  EXPECT_EQ(game.Game50, 0);
  EXPECT_EQ(pos.castld, (std::array<int16_t, 2>{0, 0}));
  EXPECT_EQ(pos.kingmoved, (std::array<int16_t, 2>{0, 0}));
  for (int16_t n : pos.Mvboard) EXPECT_EQ(n, 0);
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(pos.board[s], Stboard[s]) << s;
    EXPECT_EQ(pos.color[s], Stcolor[s]) << s;
  }
  EXPECT_EQ(pos.board[Sq("d1")], PieceQueen);
  EXPECT_EQ(pos.board[Sq("e8")], PieceKing);
  EXPECT_EQ(pos.color[Sq("e8")], ColorBlack);
}

// Dcode against the geometry of every pair of squares.
TEST_F(LineTablesTest, DcodeMatchesTheGeometry) {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      if (a == b) continue;
      // A 0x88 number is 16 * rank + file. Ordering the pair by it makes the difference 16 * dr +
      // df positive, with dr never negative and df of either sign.
      const int hi = Square0x88[a] > Square0x88[b] ? a : b;
      const int lo = hi == a ? b : a;
      const int dr = hi / 8 - lo / 8;  // >= 0
      const int df = hi % 8 - lo % 8;
      // 0 stays for pairs joined by neither a line nor a knight's jump.
      int want = 0;
      if (dr == 0) {
        want = 1;
      } else if (df == 0) {
        want = 16;
      } else if (df == dr) {
        // One rank up and one file right is 16 + 1; the other diagonal is 16 - 1. From c1 to a3,
        // dr = 2 and df = -2: the difference is 30 and the step 15.
        want = 17;
      } else if (df == -dr) {
        want = 15;
      } else if (dr == 1 && (df == 2 || df == -2)) {
        want = df == 2 ? 18 : 14;
      } else if (dr == 2 && (df == 1 || df == -1)) {
        want = df == 1 ? 33 : 31;
      }
      // One table indexed by the difference is enough: df lies within -7..7, so each difference
      // stands for just one pair (dr, df).
      EXPECT_EQ(Dcode[std::abs(Square0x88[a] - Square0x88[b])], want)
          << test::SquareName(a) << " " << test::SquareName(b);
    }
  }
  EXPECT_EQ(Dcode[0], 0);
  struct Example {
    int d, step;
  };
  // Longer distances reduce to their unit step: 30 = 2 * 15, 34 = 2 * 17, 48 = 3 * 16, and 119 = 7
  // * 17, the whole diagonal from a1 to h8.
  for (const Example& e : {Example{30, 15}, Example{34, 17}, Example{48, 16}, Example{119, 17}})
    EXPECT_EQ(Dcode[e.d], e.step) << e.d;
  EXPECT_EQ(Dcode[std::abs(Square0x88[Sq("a1")] - Square0x88[Sq("b3")])], 33);
  EXPECT_EQ(Dcode[std::abs(Square0x88[Sq("a1")] - Square0x88[Sq("c2")])], 18);
  EXPECT_EQ(Dcode[std::abs(Square0x88[Sq("a1")] - Square0x88[Sq("d2")])], 0);
}

// The mask gives direction only. King and pawn bits stand for steps of any length and either sign,
// so a caller must check their reach and the pawn's direction itself.
TEST_F(LineTablesTest, PdirNamesTheKindsMovingAlongEachStep) {
  // pbit: pawn 1, knight 2, bishop 4, rook 8, queen 16, king 32.
  for (int step = 0; step < 34; ++step) {
    int want = 0;
    if (step == 1 || step == 16) want = 8 | 16 | 32;
    if (step == 15 || step == 17) want = 1 | 4 | 16 | 32;
    if (step == 14 || step == 18 || step == 31 || step == 33) want = 2;
    EXPECT_EQ(Pdir[step], want) << step;
  }
}

TEST_F(LineTablesTest, MapUnmapAndOtherside) {
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(Square0x88[s] & 0x88, 0) << s;
    EXPECT_EQ(SquareFrom0x88[Square0x88[s]], s);
  }
  int offBoard = 0;
  // Below 128 only the 8 bit of 0x88 can be set, which is half of the indexes: 64 entries that
  // must hold -1.
  for (int i = 0; i < 128; ++i) offBoard += (i & 0x88) && SquareFrom0x88[i] == -1;
  EXPECT_EQ(offBoard, 64);
  EXPECT_EQ(otherside[ColorWhite], ColorBlack);
  EXPECT_EQ(otherside[ColorBlack], ColorWhite);
  EXPECT_EQ(otherside[ColorNone], ColorNone);
}

// glibc's first three values, unseeded: the first entry's key and board code, in every build.
static_assert(hashcode[0][1][0].keyCode == 1804289383u);
// The shift drops the second draw's upper 16 bits, so bdCode joins the low halves of two draws:
// 0x23C6 and 0x9869 give 0x23C69869.
static_assert(hashcode[0][1][0].bdCode == ((846930886u << 16) | (1681692777u & 0xFFFF)));

// The in-tree generator is glibc's rand(), value for value; from any seed, since glibc
// seeds the same way (0 as 1; seeds from 2^31 as negative words).
TEST_F(GlibcRandTest, EqualsTheCLibraryRandOnGlibc) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the C library's rand() is another generator here";
#else
  for (const uint32_t seed :
       {1u, 0u, 2u, 7u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    // std::rand keeps one global state, so it is reseeded for each seed to start level with the
    // new generator.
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

TEST_F(HashKeysTest, DrawnThreeCallsPerEntryInNestingOrder) {
  GlibcRand rand;
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < 7; ++p) {
      for (int s = 0; s < 64; ++s) {
        const HashKeyPair& k = hashcode[c][p][s];
        if (p == PieceNone) {
          // Empty squares have zero keys and use up no draws; a draw here would shift every later
          // entry.
          EXPECT_EQ(k.keyCode, 0u);
          EXPECT_EQ(k.bdCode, 0u);
          continue;
        }
        // Each draw has its own statement because the operands of | have no fixed evaluation
        // order, and swapped calls would swap the halves.
        const uint32_t key = static_cast<uint32_t>(rand.Next());
        const uint32_t high = static_cast<uint32_t>(rand.Next()) << 16;
        const uint32_t low = static_cast<uint32_t>(rand.Next()) & 0xFFFF;
        ASSERT_EQ(k.keyCode, key) << c << " " << p << " " << s;
        ASSERT_EQ(k.bdCode, high | low) << c << " " << p << " " << s;
      }
    }
  }
}

TEST_F(HashKeysTest, PlacementAloneDecidesTheKeys) {
  auto playLine = [this](std::initializer_list<const char*> line) {
    test::ResetEngine(pos, tree, game, mem);
    int16_t side = ColorWhite;
    for (const char* m : line) {
      Play(*this, side, m);
      side = otherside[side];
    }
  };
  // Both lines develop the same four knights in a different order, so they end in the same
  // placement.
  playLine({"g1f3", "g8f6", "b1c3", "b8c6"});
  const uint32_t key = pos.hashkey, bd = pos.hashbd;
  playLine({"b1c3", "b8c6", "g1f3", "g8f6"});
  EXPECT_EQ(pos.hashkey, key);
  EXPECT_EQ(pos.hashbd, bd);
  // The key kept up move by move must equal the one rebuilt from the board. The rebuild has to
  // start from zero: XORed onto the old key, it would cancel to 0.
  InitializeStats(pos);
  EXPECT_EQ(pos.hashkey, key);
  EXPECT_EQ(pos.hashbd, bd);
  InitializeStats(pos);
  EXPECT_EQ(pos.hashkey, key);
  EXPECT_EQ(pos.hashbd, bd);
  // Toggling one piece twice is no change.
  ToggleKey(pos, ColorWhite, PieceRook, Sq("d4"));
  // XOR is its own inverse, so the same call both adds and removes a piece's entry.
  EXPECT_NE(pos.hashkey, key);
  ToggleKey(pos, ColorWhite, PieceRook, Sq("d4"));
  EXPECT_EQ(pos.hashkey, key);
  EXPECT_EQ(pos.hashbd, bd);
}

TEST_F(HashKeysTest, RecomputeKeysMatchesInitializeStats) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Qd4 Pa2 b: Kg8 Nf6 Pb7");
  const uint32_t key = pos.hashkey, bd = pos.hashbd;
  // Cleared first, so that matching values must come from RecomputeKeys and not be left over from
  // the set-up.
  pos.hashkey = 0;
  pos.hashbd = 0;
  RecomputeKeys(pos);
  EXPECT_EQ(pos.hashkey, key);
  EXPECT_EQ(pos.hashbd, bd);
}

}  // namespace
}  // namespace quorvane
