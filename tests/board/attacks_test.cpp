// Attack maps, single-square attack tests and square distance.
#include "board/attacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/codepath.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/rays.h"
#include "board/sliderreach.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

using AtaksTest = boardtest::BoardTest;
using FirstBlockerTest = boardtest::BoardTest;
using SqAtakdTest = boardtest::BoardTest;
using SquareDistanceTest = boardtest::BoardTest;

using boardtest::Sq;

TEST_F(AtaksTest, InitialPositionWhiteMap) {
  test::ResetEngine(pos, tree, game, mem);
  ataks(pos, ColorWhite, pos.atak[ColorWhite]);
  struct Word {
    const char* square;
    uint16_t word;
  };
  const Word words[] = {
      {"f3", 0x6803},  // pawns e2 and g2, knight g1
      {"e2", 0x3B04},  // king, queen, bishop f1, knight g1
      {"d2", 0x3B04},  // king, queen, bishop c1, knight b1
      {"e3", 0x4002},  // pawns d2 and f2
      {"e1", 0x0201},  // queen only: a king does not attack its own square
      {"d1", 0x0101},  // king only
      {"b1", 0x0401},  // rook a1
      {"e4", 0},      {"a1", 0},
  };
  for (const Word& w : words) {
    EXPECT_EQ(pos.atak[ColorWhite][Sq(w.square)], w.word) << w.square;
  }
  // Black's map is the mirror of white's.
  ataks(pos, ColorBlack, pos.atak[ColorBlack]);
  for (int q = 0; q < 64; ++q)
    EXPECT_EQ(pos.atak[ColorBlack][q ^ 56], pos.atak[ColorWhite][q]) << q;
}

TEST_F(AtaksTest, RaysStopAtTheFirstPieceOfEitherColour) {
  for (const char* blocker : {"w: Pa4", "b: Pa4"}) {
    test::SetPosition(pos, tree, game, mem, std::string("w: Ra1 Kh1 b: Kh8 ") + blocker);
    std::array<uint16_t, 64> a{};
    ataks(pos, ColorWhite, a);
    for (const char* sq : {"a2", "a3", "a4"}) EXPECT_EQ(a[Sq(sq)], 0x0401) << sq << blocker;
    EXPECT_EQ(a[Sq("a5")], 0) << blocker;
  }
  // A battery adds nothing beyond the blocker; doubled attackers count and OR their bits.
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rd1 Qd2 Nf3 b: Ke8 Pd6");
  std::array<uint16_t, 64> a{};
  ataks(pos, ColorWhite, a);
  EXPECT_EQ(a[Sq("d3")], 0x0201);  // the queen only: the rook stands behind it
  EXPECT_EQ(a[Sq("d4")], 0x2A02);  // queen and knight
  EXPECT_EQ(a[Sq("d6")], 0x0201);
  EXPECT_EQ(a[Sq("d7")], 0);
  EXPECT_EQ(a[Sq("d2")], 0x2D03);  // the queen's own square, defended by rook, king and knight
}

TEST_F(AtaksTest, BlackPawnsCaptureDownward) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 b: Ke8 Pe5");
  std::array<uint16_t, 64> a{};
  ataks(pos, ColorBlack, a);
  EXPECT_EQ(a[Sq("d4")], 0x4001);
  EXPECT_EQ(a[Sq("f4")], 0x4001);
  EXPECT_EQ(a[Sq("e4")], 0);
  EXPECT_EQ(a[Sq("d6")], 0);
}

TEST_F(SqAtakdTest, Cases) {
  struct Case {
    const char* position;  // nullptr: the starting position
    const char* square;
    int16_t side;
    int16_t attacked;
  };
  const Case cases[] = {
      {nullptr, "e4", ColorWhite, 0},
      {nullptr, "f3", ColorWhite, 1},
      {nullptr, "d3", ColorWhite, 1},
      {nullptr, "e1", ColorWhite, 1},  // defended by the queen
      {nullptr, "f6", ColorBlack, 1},
      {nullptr, "e5", ColorBlack, 0},
      {"w: Ka1 Pe4 b: Kh8", "d5", ColorWhite, 1},
      {"w: Ka1 Pe4 b: Kh8", "f5", ColorWhite, 1},
      {"w: Ka1 Pe4 b: Kh8", "e5", ColorWhite, 0},
      {"w: Ka1 Pe4 b: Kh8", "d3", ColorWhite, 0},  // pawns attack forward only
      {"w: Ka1 b: Kh8 Pe5", "d4", ColorBlack, 1},
      {"w: Ka1 b: Kh8 Pe5", "f4", ColorBlack, 1},
      {"w: Ka1 b: Kh8 Pe5", "f6", ColorBlack, 0},
      {"w: Ka1 Pa2 b: Kh8", "b3", ColorWhite, 1},  // no wrap from the a-file
      {"w: Ka1 Ph2 b: Kh8", "a3", ColorWhite, 0},  // nor from the h-file
      {"w: Ke4 b: Kh8", "e4", ColorWhite, 0},      // a king's own square
      {"w: Ke4 b: Kh8", "f5", ColorWhite, 1},
      {"w: Ke4 b: Kh8", "g6", ColorWhite, 0},
      {"w: Ng1 Ka1 b: Kh8", "e2", ColorWhite, 1},
      {"w: Ng1 Ka1 b: Kh8", "f3", ColorWhite, 1},
      {"w: Ng1 Ka1 b: Kh8", "h3", ColorWhite, 1},
      {"w: Ng1 Ka1 b: Kh8", "g3", ColorWhite, 0},
      {"w: Ne3 Ka1 b: Kh8", "c5", ColorWhite, 0},  // difference 30: a diagonal, not a jump
      {"w: Ne3 Ka1 b: Kh8", "g5", ColorWhite, 0},  // difference 34
      {"w: Ne3 Ka1 b: Kh8", "d5", ColorWhite, 1},
      {"w: Ra1 Kh1 b: Kh8 Pa4", "a4", ColorWhite, 1},
      {"w: Ra1 Kh1 b: Kh8 Pa4", "a5", ColorWhite, 0},
      {"w: Ra1 Kh1 b: Kh8", "a8", ColorWhite, 1},
      {"w: Ra1 Kh1 b: Kh8", "b2", ColorWhite, 0},  // a rook does not move diagonally
      {"w: Bc1 Kh1 b: Kh8", "h6", ColorWhite, 1},
      {"w: Bc1 Kh1 b: Kh8 Nf4", "h6", ColorWhite, 0},
      {"w: Bc1 Kh1 b: Kh8", "c2", ColorWhite, 0},  // nor a bishop straight
      {"w: Qd1 Kh1 b: Kh8", "d8", ColorWhite, 1},
      {"w: Qd1 Kh1 b: Kh8", "a4", ColorWhite, 1},
      {"w: Qd1 Kh1 b: Kh8", "e3", ColorWhite, 0},  // a knight's jump away
      {"w: Kh1 b: Kh8 Qa8", "a1", ColorBlack, 1},  // the walk runs both ways
      {"w: Kh1 b: Kh8 Qa8 Pa2", "a1", ColorBlack, 0},
  };
  for (const Case& c : cases) {
    if (c.position) {
      test::SetPosition(pos, tree, game, mem, c.position);
    } else {
      test::ResetEngine(pos, tree, game, mem);
    }
    EXPECT_EQ(SqAtakd(pos, Sq(c.square), c.side), c.attacked)
        << (c.position ? c.position : "start") << " " << c.square << " side " << c.side;
  }
}

TEST_F(SqAtakdTest, AgreesWithTheAttackMapEverywhere) {
  const char* positions[] = {
      "w: Ke1 Qf3 Ra1 Rh1 Bd2 Be2 Nc3 Ne5 Pa2 Pb2 Pc2 Pd5 Pe4 Pf2 Pg2 Ph2 "
      "b: Ke8 Qe7 Ra8 Rh8 Ba6 Bg7 Nb6 Nf6 Pa7 Pb4 Pc7 Pd7 Pe6 Pf7 Pg6 Ph3",
      "w: Kg1 Qb3 Rd1 Nh4 Bc4 Pe5 Pf2 Pg3 b: Kg8 Qd8 Rf8 Nc6 Bb7 Pd5 Pe6 Pg7",
  };
  for (const char* p : positions) {
    test::SetPosition(pos, tree, game, mem, p);
    for (int16_t side : {ColorWhite, ColorBlack}) {
      std::array<uint16_t, 64> a{};
      ataks(pos, side, a);
      for (int16_t q = 0; q < 64; ++q)
        EXPECT_EQ(SqAtakd(pos, q, side), a[q] != 0 ? 1 : 0) << p << " side " << side << " sq " << q;
    }
  }
}

// The attack functions as they were before the ray tables: 0x88 stepping and a try of every
// piece against the square. The fast ones must give the same bits on every position.
namespace reference {

int16_t SqAtakd(const Position& pos, int16_t square, int16_t side) {
  const int m = Square0x88[square];
  for (int u : {side == ColorBlack ? m + 15 : m - 15, side == ColorBlack ? m + 17 : m - 17}) {
    if ((u & 0x88) == 0 && pos.board[SquareFrom0x88[u]] == PiecePawn &&
        pos.color[SquareFrom0x88[u]] == side)
      return 1;
  }
  if (SquareDistance(square, pos.PieceList[side][0]) == 1) return 1;
  for (int i = 1; i <= pos.PieceCnt[side]; ++i) {
    const int s = pos.PieceList[side][i];
    const int piece = pos.board[s];
    const int d = Square0x88[s];
    const int step = Dcode[std::abs(d - m)];
    if (piece == PiecePawn || step == 0 || (Pdir[step] & pbit[piece]) == 0) continue;
    if (piece == PieceKnight) return 1;
    const int signedStep = m < d ? -step : step;
    int u = d + signedStep;
    while (u != m && pos.color[SquareFrom0x88[u]] == ColorNone) u += signedStep;
    if (u == m) return 1;
  }
  return 0;
}

std::array<uint16_t, 64> Ataks(const Position& pos, int16_t side) {
  std::array<uint16_t, 64> a{};
  for (int i = 0; i <= pos.PieceCnt[side]; ++i) {
    const int s = pos.PieceList[side][i];
    const int piece = pos.board[s];
    const int first = piece == PiecePawn ? Dpwn[side] : Dstart[piece];
    const int last = piece == PiecePawn ? Dpwn[side] + 1 : Dstop[piece];
    for (int d = first; d <= last; ++d) {
      for (int u = Square0x88[s] + Dir[d]; (u & 0x88) == 0; u += Dir[d]) {
        const int q = SquareFrom0x88[u];
        a[q] = static_cast<uint16_t>((a[q] + 1) | ControlBits[piece]);
        if (!SlidingPiece[piece] || pos.color[q] != ColorNone) break;
      }
    }
  }
  return a;
}

}  // namespace reference

// Random games from a few openings, every position compared square by square.
TEST_F(AtaksTest, SameAsTheSteppingWalksAlongRandomGames) {
  const char* starts[] = {
      nullptr,
      "w: Ke1 Qd1 Ra1 Rh1 Bc4 Nf3 Pa2 Pb2 Pc2 Pd4 Pe4 Pf2 Pg2 Ph2 "
      "b: Ke8 Qd8 Ra8 Rh8 Bc8 Nc6 Pa7 Pb7 Pc7 Pd6 Pe5 Pf7 Pg7 Ph7",
      "w: Kg1 Qa4 Re1 Nc3 Pb2 Pf2 Pg2 b: Kh8 Qd5 Rd8 Bb4 Pa7 Pf7 Pg7",
      "w: Kd4 Rh1 Bc1 Pa4 b: Ke6 Qb8 Nf8",  // few pieces: SqAtakd tries each one
  };
  uint32_t seed = 12345;
  int positions = 0;
  for (const char* start : starts) {
    for (int round = 0; round < 8; ++round) {
      if (start) {
        test::SetPosition(pos, tree, game, mem, start);
      } else {
        test::ResetEngine(pos, tree, game, mem);
      }
      int16_t side = ColorWhite;
      for (int ply = 0; ply < 60; ++ply) {
        ++positions;
        for (int16_t c : {ColorWhite, ColorBlack}) {
          std::array<uint16_t, 64> a{};
          ataks(pos, c, a);
          const std::array<uint16_t, 64> want = reference::Ataks(pos, c);
          for (int16_t q = 0; q < 64; ++q) {
            ASSERT_EQ(a[q], want[q]) << "ply " << ply << " side " << c << " sq " << q;
            ASSERT_EQ(SqAtakd(pos, q, c), reference::SqAtakd(pos, q, c))
                << "ply " << ply << " side " << c << " sq " << q;
          }
        }
        tree.TrPnt[1] = 0;
        MoveList(pos, tree, mem, side, 1);
        const int n = tree.TrPnt[2];
        bool moved = false;
        for (int tries = 0; tries < n && !moved; ++tries) {
          seed = seed * 1103515245u + 12345u;
          MoveNode node = tree.Tree[(seed >> 16) % n];
          MoveUndo undo;
          MakeMove(pos, game, side, node, undo);
          moved = reference::SqAtakd(pos, pos.PieceList[side][0], otherside[side]) == 0;
          if (!moved) UnmakeMove(pos, game, side, node, undo);
        }
        if (!moved) break;
        side = otherside[side];
      }
    }
  }
  EXPECT_GT(positions, 1000);
}

TEST_F(SquareDistanceTest, KingSteps) {
  struct Case {
    const char* a;
    const char* b;
    int16_t d;
  };
  const Case cases[] = {{"a1", "h8", 7}, {"e4", "f6", 2}, {"e4", "e4", 0},
                        {"h1", "a1", 7}, {"d5", "c4", 1}, {"a8", "b1", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(SquareDistance(Sq(c.a), Sq(c.b)), c.d) << c.a << c.b;
    EXPECT_EQ(SquareDistance(Sq(c.b), Sq(c.a)), c.d) << c.b << c.a;
    EXPECT_EQ(Distance[Sq(c.a)][Sq(c.b)], c.d) << c.a << c.b;
  }
}

// The bit scan must find the nearest piece whichever way a line runs: against a walk along
// the ray, for sparse and dense boards.
TEST_F(FirstBlockerTest, NearestPieceOfEveryRay) {
  const uint64_t boards[] = {0,
                             ~uint64_t{0},
                             0x0000001818000000ull,
                             0x8100000000000081ull,
                             0x55aa55aa55aa55aaull,
                             0x00420000a5000800ull};
  for (uint64_t occ : boards) {
    for (int s = 0; s < 64; ++s) {
      for (int d = 0; d < 8; ++d) {
        int walked = -1;
        for (int j = 0; j < Rays[s][d].n && walked < 0; ++j) {
          if ((occ >> Rays[s][d].sq[j]) & 1) walked = Rays[s][d].sq[j];
        }
        ASSERT_EQ(FirstBlocker(s, d, occ), walked) << "square " << s << " direction " << d;
        if (walked >= 0) {
          ASSERT_EQ(Rays[s][d].sq[Distance[s][walked] - 1], walked);
        }
      }
    }
  }
}

// The looked-up reach of a rook's and a bishop's lines against walks along them, from every
// square, over the empty board, the full one and random ones from sparse to dense.
TEST(SliderReachTest, SameAsWalksAlongTheLines) {
#if QUORVANE_HAS_V3_PATH
  if (!MachineHasV3()) GTEST_SKIP() << "this processor runs the baseline code only";
  uint64_t x = 88172645463325252ull;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int s = 0; s < 64; ++s) {
    for (LineSet kind : {kRookLines, kBishopLines}) {
      const int first = kind == kRookLines ? 0 : 4;
      for (int trial = 0; trial < 300; ++trial) {
        uint64_t occ = trial == 0 ? 0 : trial == 1 ? ~uint64_t{0} : next();
        if (trial % 3 == 0) occ &= next();
        if (trial % 5 == 0) occ &= next() & next();
        uint64_t walked = 0;
        for (int d = first; d < first + 4; ++d) {
          for (int j = 0; j < Rays[s][d].n; ++j) {
            walked |= Bit(Rays[s][d].sq[j]);
            if ((occ >> Rays[s][d].sq[j]) & 1) break;
          }
        }
        ASSERT_EQ(SliderReach(kind, s, occ), walked) << "square " << s << " kind " << kind;
      }
    }
  }
#else
  GTEST_SKIP() << "no x86-64-v3 code in this build";
#endif
}

}  // namespace
}  // namespace quorvane
