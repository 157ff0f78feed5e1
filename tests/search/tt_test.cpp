// The transposition table: slot choice, bound rules, the colour test, wiping and the switch.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bench_positions.h"
#include "search_fixture.h"

namespace quorvane {
namespace {

using test::SearchTest;
using test::SquareOf;

uint16_t Move(const char* from, const char* to) { return PackMove(SquareOf(from), SquareOf(to)); }

class TableTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    EmptyHashTable(s.table(), s.pos.hashflag);
    s.HashCnt = 0;
  }
};

struct ProbeCase {
  const char* name;
  int16_t storeAlpha, storeBeta;  // window at store time, which decides the bound kind
  int16_t entryScore;
  int16_t entryDepth;
  uint16_t kind;        // expected bound kind of the stored entry
  int16_t alpha, beta;  // window of the probing node (depth 2)
  int16_t wantAlpha, wantBeta;
  bool wantCut;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

const ProbeCase kProbeCases[] = {
    {"ExactInsideNarrowsNothing", 0, 100, 50, 3, 1, 0, 100, 0, 100, false},
    {"ExactAboveBetaCuts", 100, 200, 150, 3, 1, 0, 100, 100, 100, true},
    {"ExactAtBetaCuts", 50, 200, 100, 3, 1, 0, 100, 100, 100, true},
    {"ExactBelowAlphaCuts", -50, 50, -20, 3, 1, 0, 100, 0, 0, true},
    {"ExactAtAlphaCuts", -50, 50, 0, 3, 1, 0, 100, 0, 0, true},
    {"UpperAtOrBelowAlphaCuts", 0, 100, -20, 3, 4, 0, 100, 0, 0, true},
    {"UpperAboveAlphaKeepsWindow", 60, 100, 50, 3, 4, 0, 100, 0, 100, false},
    {"UpperAboveBetaKeepsWindow", 200, 300, 150, 3, 4, 0, 100, 0, 100, false},
    {"LowerAtOrAboveBetaCuts", 0, 100, 150, 3, 2, 0, 100, 100, 100, true},
    {"LowerBelowBetaKeepsWindow", 0, 40, 50, 3, 2, 0, 100, 0, 100, false},
    {"LowerBelowAlphaKeepsWindow", -100, -40, -20, 3, 2, 0, 100, 0, 100, false},
    {"EqualDepthIsDeepEnough", 0, 100, 150, 2, 2, 0, 100, 100, 100, true},
    {"ShallowerEntryNeverNarrows", 100, 200, 150, 1, 1, 0, 100, 0, 100, false},
    {"ShallowerUpperNeverNarrows", 0, 100, -20, 1, 4, 0, 100, 0, 100, false},
};

class ProbeTest : public TableTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, AppliesTheBoundOfADeepEnoughEntry) {
  const ProbeCase& c = GetParam();
  const uint16_t stored = Move("g1", "f3");
  RecordPosition(s, ColorWhite, c.entryDepth, stored, c.entryScore, c.storeAlpha, c.storeBeta);
  ASSERT_EQ(s.ptbl->boundKind, c.kind);

  int16_t alpha = c.alpha, beta = c.beta, score = -77;
  std::vector<uint16_t> line(kMaxPly, 0xFFFF);
  s.PV = 0;
  const bool cut = LookupPosition(s, ColorWhite, 3, 2, &alpha, &beta, &score, line.data());
  EXPECT_EQ(cut, c.wantCut);
  EXPECT_EQ(alpha, c.wantAlpha);
  EXPECT_EQ(beta, c.wantBeta);
  // Every hit hands over the score and the move, whatever the depth.
  EXPECT_EQ(score, c.entryScore);
  EXPECT_EQ(s.PV, stored);
  EXPECT_EQ(line[3], stored);
  EXPECT_EQ(line[4], 0);
  EXPECT_EQ(line[2], 0xFFFF);
  EXPECT_EQ(s.HashCnt, 1u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ProbeTest, ::testing::ValuesIn(kProbeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TableTest, BoundKindFollowsTheWindowAtStore) {
  struct Case {
    int16_t best, alpha, beta;
    uint16_t kind;
  };
  const Case cases[] = {{50, 0, 100, 1}, {100, 0, 100, 2}, {150, 0, 100, 2},   {0, 0, 100, 4},
                        {-5, 0, 100, 4}, {1, 0, 2, 1},     {100, 100, 100, 4}, {101, 100, 100, 2}};
  for (const Case& c : cases) {
    RecordPosition(s, ColorBlack, 4, Move("e7", "e5"), c.best, c.alpha, c.beta);
    EXPECT_EQ(s.ptbl->boundKind, c.kind) << c.best << " in " << c.alpha << ".." << c.beta;
    EXPECT_EQ(s.ptbl->entryScore, c.best);
    EXPECT_EQ(s.ptbl->entryDepth, 4);
    EXPECT_EQ(s.ptbl->boardCheck, s.pos.hashbd);
    EXPECT_EQ(s.ptbl->bestMove, Move("e7", "e5"));
  }
}

TEST_F(TableTest, SlotIsChosenByKeyAndSide) {
  RecordPosition(s, ColorWhite, 2, Move("e2", "e4"), 10, 0, 100);
  EXPECT_EQ(s.ptbl, s.ttable + (s.pos.hashkey & 0x7FF));
  RecordPosition(s, ColorBlack, 2, Move("e7", "e5"), 20, 0, 100);
  EXPECT_EQ(s.ptbl, s.ttable + (s.pos.hashkey & 0x7FF) + 2048);

  // Same placement, other side to move: its own slot, its own entry.
  int16_t alpha = 0, beta = 100, score = 0;
  uint16_t line[kMaxPly] = {};
  LookupPosition(s, ColorWhite, 2, 1, &alpha, &beta, &score, line);
  EXPECT_EQ(score, 10);
  LookupPosition(s, ColorBlack, 2, 1, &alpha, &beta, &score, line);
  EXPECT_EQ(score, 20);
}

TEST_F(TableTest, OtherBoardCheckIsAMissThatChangesNothing) {
  RecordPosition(s, ColorWhite, 5, Move("e2", "e4"), 300, 0, 100);
  s.pos.hashbd ^= 1;  // same slot, another position
  int16_t alpha = 0, beta = 100, score = -5;
  uint16_t line[kMaxPly] = {};
  line[2] = 99;
  s.PV = 1234;
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 2, &alpha, &beta, &score, line));
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(beta, 100);
  EXPECT_EQ(score, -5);
  EXPECT_EQ(s.PV, 1234);
  EXPECT_EQ(line[2], 99);
  EXPECT_EQ(s.HashCnt, 0u);
  EXPECT_EQ(s.ptbl, s.ttable + (s.pos.hashkey & 0x7FF));
}

TEST_F(TableTest, ColourTestRefusesAMoveOfTheOtherSide) {
  // A cutoff entry whose move starts on a black piece cannot belong to a white-to-move node:
  // the window is still narrowed but the node does not return.
  RecordPosition(s, ColorWhite, 5, Move("e7", "e5"), 300, 0, 100);
  int16_t alpha = 0, beta = 100, score = 0;
  uint16_t line[kMaxPly] = {};
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 2, &alpha, &beta, &score, line));
  EXPECT_EQ(alpha, 100);
  EXPECT_EQ(beta, 100);
  // An empty from-square fails it too.
  RecordPosition(s, ColorWhite, 5, Move("e4", "e5"), 300, 0, 100);
  alpha = 0;
  beta = 100;
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 2, &alpha, &beta, &score, line));
}

TEST_F(TableTest, WipeClearsCheckAndDepthOnly) {
  RecordPosition(s, ColorWhite, 6, Move("d2", "d4"), 42, 0, 100);
  HashEntry* slot = s.ptbl;
  EmptyHashTable(s.table(), s.pos.hashflag);
  EXPECT_EQ(s.ptbl, s.ttable + kHashSlots - 1);
  EXPECT_EQ(slot->boardCheck, 0u);
  EXPECT_EQ(slot->entryDepth, 0);
  EXPECT_EQ(slot->bestMove, Move("d2", "d4"));
  EXPECT_EQ(slot->entryScore, 42);
  EXPECT_EQ(slot->boundKind, 1);
  for (int i = 0; i < kHashSlots; ++i) ASSERT_EQ(s.ttable[i].boardCheck, 0u) << i;

  // A position whose check happens to be 0 hits the wiped slot: it gets the stale move and
  // score, but the depth of 0 narrows nothing.
  s.pos.hashbd = 0;
  int16_t alpha = 0, beta = 100, score = 0;
  uint16_t line[kMaxPly] = {};
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 1, &alpha, &beta, &score, line));
  EXPECT_EQ(s.HashCnt, 1u);
  EXPECT_EQ(score, 42);
  EXPECT_EQ(s.PV, Move("d2", "d4"));
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(beta, 100);
}

TEST_F(TableTest, WipeDoesNothingWhileSwitchedOff) {
  RecordPosition(s, ColorWhite, 6, Move("d2", "d4"), 42, 0, 100);
  HashEntry* slot = s.ptbl;
  s.pos.hashflag = 0;
  EmptyHashTable(s.table(), s.pos.hashflag);
  EXPECT_EQ(slot->boardCheck, s.pos.hashbd);
  EXPECT_EQ(slot->entryDepth, 6);
  EXPECT_EQ(s.ptbl, slot);
}

TEST_F(TableTest, ANewStampReadsAsAWipe) {
  RecordPosition(s, ColorWhite, 6, Move("d2", "d4"), 42, 0, 100);
  AgeHashTable(s.table(), s.pos.hashflag);
  EXPECT_EQ(s.ptbl, s.ttable + kHashSlots - 1);
  // The position's own entry is gone.
  int16_t alpha = 0, beta = 100, score = -5;
  uint16_t line[kMaxPly] = {};
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 1, &alpha, &beta, &score, line));
  EXPECT_EQ(s.HashCnt, 0u);
  EXPECT_EQ(score, -5);
  // A check of 0 finds what it finds in a wiped slot: the stale move and score, no narrowing.
  const uint32_t check = s.pos.hashbd;
  s.pos.hashbd = 0;
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 1, &alpha, &beta, &score, line));
  EXPECT_EQ(s.HashCnt, 1u);
  EXPECT_EQ(score, 42);
  EXPECT_EQ(s.PV, Move("d2", "d4"));
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(beta, 100);
  // Written again, the entry counts again.
  s.pos.hashbd = check;
  RecordPosition(s, ColorWhite, 6, Move("d2", "d4"), 150, 100, 200);
  EXPECT_TRUE(LookupPosition(s, ColorWhite, 2, 2, &alpha, &beta, &score, line));
  // Switched off, the table keeps its stamp as it keeps its entries.
  s.pos.hashflag = 0;
  AgeHashTable(s.table(), s.pos.hashflag);
  s.pos.hashflag = 1;
  alpha = 0;
  beta = 100;
  EXPECT_TRUE(LookupPosition(s, ColorWhite, 2, 2, &alpha, &beta, &score, line));
}

TEST_F(TableTest, AnEntryNeverComesBackWhenTheStampComesRound) {
  RecordPosition(s, ColorWhite, 6, Move("d2", "d4"), 150, 100, 200);  // exact, above beta
  const uint16_t written = s.stamp;
  for (int i = 0; i < 65536; ++i) AgeHashTable(s.table(), s.pos.hashflag);
  ASSERT_EQ(s.stamp, written);
  int16_t alpha = 0, beta = 100, score = 0;
  uint16_t line[kMaxPly] = {};
  EXPECT_FALSE(LookupPosition(s, ColorWhite, 2, 2, &alpha, &beta, &score, line));
  EXPECT_EQ(s.HashCnt, 0u);
  EXPECT_EQ(beta, 100);
}

TEST_F(TableTest, ARefusedSizeKeepsTheTable) {
  RecordPosition(s, ColorWhite, 6, Move("d2", "d4"), 42, 0, 100);
  const HashEntry* table = s.ttable;
  EXPECT_FALSE(ResizeHashTable(s.table(), kMaxHashMegabytes + 1));
  EXPECT_FALSE(ResizeHashTable(s.table(), -1));
  EXPECT_EQ(s.ttable, table);
  EXPECT_EQ(s.slots, kHashSlots);
  int16_t alpha = 0, beta = 100, score = 0;
  uint16_t line[kMaxPly] = {};
  LookupPosition(s, ColorWhite, 2, 1, &alpha, &beta, &score, line);
  EXPECT_EQ(score, 42);
  // 1 MB holds 87381 entries of 12 bytes: the largest power of two is 65536.
  ASSERT_TRUE(ResizeHashTable(s.table(), 1));
  EXPECT_EQ(s.slots, 65536);
  ASSERT_TRUE(ResizeHashTable(s.table(), 0));
  EXPECT_EQ(s.slots, kHashSlots);
}

TEST_F(TableTest, EarlierSearchesLeaveNoTrace) {
  // The first bench position searched on a wiped table, and again after other searches have
  // filled it: the same nodes, as if each search had wiped the table.
  auto nodes = [this](const test::BenchPosition& p) {
    test::Turn(s, test::Prepare(s, p), 1);
    return s.NodeCnt;
  };
  EmptyHashTable(s.table(), s.pos.hashflag);
  const uint32_t cold = nodes(test::kPositions[0]);
  EXPECT_GT(HashFullPermille(s.table()), 0);
  nodes(test::kPositions[4]);
  nodes(test::kPositions[8]);
  EXPECT_EQ(nodes(test::kPositions[0]), cold);
}

TEST_F(TableTest, AllocationIsOnceAndZeroed) {
  HashEntry* before = s.ttable;
  EXPECT_TRUE(AllocateHashTable(s.table()));
  EXPECT_EQ(s.ttable, before);
  FreeHashTable(s.table());
  EXPECT_EQ(s.ttable, nullptr);
  ASSERT_TRUE(AllocateHashTable(s.table()));
  for (int i = 0; i < kHashSlots; ++i) {
    ASSERT_EQ(s.ttable[i].bestMove, 0) << i;
    ASSERT_EQ(s.ttable[i].boardCheck, 0u) << i;
  }
}

}  // namespace
}  // namespace quorvane
