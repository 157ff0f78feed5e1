// The alpha-beta search: its use of the table, its timeout unwinding, listening for input,
// and a pinned fixed-depth search that shows any change of behaviour.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "search_fixture.h"

namespace quorvane {
namespace {

using test::LineText;
using test::PlayMoves;
using test::SearchTest;
using test::StdinPipe;

void Quietly(int16_t side, int16_t mode, bool listen = false) { test::Turn(side, mode, listen); }

std::map<uint16_t, int16_t> RootScores() {
  std::map<uint16_t, int16_t> scores;
  for (int i = TrPnt[1]; i < TrPnt[2]; ++i) {
    scores[PackMove(Tree[i].fromSq, Tree[i].toSq)] = Tree[i].moveScore;
  }
  return scores;
}

// Builds the root list as a fresh move selection does.
void PrepareRoot(int16_t side) {
  EmptyHashTable();
  TrPnt[1] = 0;
  MoveList(position, moveTree, searchMemory, side, 1);
  NodeCnt = ETnodes = 0;
  Sdepth = 1;
}

TEST_F(SearchTest, RootIsStoredButNeverProbed) {
  // A cutoff entry for the root position must not end the root search.
  PrepareRoot(ColorWhite);
  RecordPosition(ColorWhite, 9, PackMove(12, 28), 500, 0, 100);
  HashCnt = 0;
  uint16_t line[kMaxPly] = {};
  int16_t rpt = 0;
  search(ColorWhite, 1, 1, -9000, 9000, line, &rpt);
  EXPECT_EQ(NodeCnt, static_cast<uint32_t>(1 + TrPnt[2] - TrPnt[1]));
  EXPECT_EQ(HashCnt, 0u);
  HashEntry* slot = ttable + (hashkey & 0x7FF);
  EXPECT_EQ(slot->boardCheck, hashbd);
  EXPECT_EQ(slot->entryDepth, 1);
  EXPECT_EQ(slot->bestMove, line[1]);
}

TEST_F(SearchTest, NodeSeenBeforeIsNotStored) {
  // The root position recurs once: it is searched, but not written to the table.
  PlayMoves("e2e4 g8f6 g1f3 f6g8 f3g1", ColorWhite);
  Game50 = 0;
  PrepareRoot(ColorBlack);
  uint16_t line[kMaxPly] = {};
  int16_t rpt = 0;
  search(ColorBlack, 1, 1, -9000, 9000, line, &rpt);
  EXPECT_EQ(rpt, 1);
  EXPECT_NE(line[1], 0);
  EXPECT_NE(ttable[(hashkey & 0x7FF) + 2048].boardCheck, hashbd);
}

TEST_F(SearchTest, TableSwitchedOffIsNeverTouched) {
  MaxSearchDepth = 4;
  for (int i = 0; i < kHashSlots; ++i) {
    ttable[i] = HashEntry{0xABCD0000u + static_cast<uint32_t>(i), 0x0C1C, 1, 7, 9};
  }
  std::vector<HashEntry> before(ttable, ttable + kHashSlots);
  hashflag = 0;
  Quietly(ColorWhite, 1);
  EXPECT_EQ(HashCnt, 0u);
  EXPECT_EQ(std::memcmp(before.data(), ttable, sizeof(HashEntry) * kHashSlots), 0);

  // Switched on, the same search writes the table and hits it.
  test::ResetEngine();
  test::ResetSearchState();
  MaxSearchDepth = 4;
  Quietly(ColorWhite, 1);
  EXPECT_GT(HashCnt, 0u);
}

TEST_F(SearchTest, OwnMoveSearchDoesNotListenForInput) {
  StdinPipe waiting("e7e5\n");
  MaxSearchDepth = 3;
  Quietly(ColorWhite, 1);
  ASSERT_EQ(GameCnt, 0);
  EXPECT_EQ(GameList[0].searchDepth, 3);
}

TEST_F(SearchTest, AnalysisStopsWhenInputWaits) {
  StdinPipe waiting("exit\n");
  MaxSearchDepth = 6;
  Quietly(ColorWhite, 1, true);  // analysis listens
  ASSERT_EQ(GameCnt, 0);
  // Stopped at the first look at the clock, in the first iteration.
  EXPECT_EQ(GameList[0].searchDepth, 1);
  EXPECT_LT(NodeCnt, 600u);
}

// Ponders to depth 3 and continues to depth 4, the second time with input arriving.
class TimeoutTest : public SearchTest {
 protected:
  std::map<uint16_t, int16_t> iter3, iter4;
  uint32_t nodes3 = 0, nodes4 = 0;

  void PonderToThree() {
    test::ResetEngine();
    test::ResetSearchState();
    PlayMoves("e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6", ColorWhite);
    Game50 = 0;
    MaxSearchDepth = 3;
    StdinPipe quiet("");
    Quietly(ColorWhite, 2);
    ASSERT_EQ(Sdepth, 3);
    MaxSearchDepth = 4;
  }
};

TEST_F(TimeoutTest, InterruptedIterationLeavesCompletedScores) {
  PonderToThree();
  iter3 = RootScores();
  nodes3 = NodeCnt;
  {
    StdinPipe quiet("");
    Quietly(ColorWhite, 2);
  }
  iter4 = RootScores();
  nodes4 = NodeCnt;
  ASSERT_EQ(Sdepth, 4);

  PonderToThree();
  ASSERT_EQ(RootScores(), iter3);
  ASSERT_EQ(NodeCnt, nodes3);
  const uint32_t key = hashkey, bd = hashbd;
  {
    StdinPipe waiting("b1c3\n");
    Quietly(ColorWhite, 2);
  }
  EXPECT_EQ(Sdepth, 4);
  EXPECT_GT(NodeCnt, nodes3 + 1);
  EXPECT_LT(NodeCnt, nodes4);
  // Board and keys are back where they were; nothing recorded.
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
  EXPECT_EQ(GameCnt, 7);
  // Each root move has the score of its last finished search.
  int changed = 0;
  for (const auto& [move, s] : RootScores()) {
    EXPECT_TRUE(s == iter3.at(move) || s == iter4.at(move)) << test::MoveText(move) << " " << s;
    if (s != iter3.at(move)) ++changed;
  }
  EXPECT_LT(changed, static_cast<int>(iter3.size()));
}

// The search is deterministic for a given depth: these figures pin its behaviour (ordering,
// extensions, table, killers, history, evaluation). A deliberate change of the search or
// the evaluation changes them; anything else must not.
struct PinnedCase {
  const char* name;
  const char* moves;  // played from the starting position, white first
  int16_t depth;
  uint32_t nodes;
  int16_t score;
  const char* line;
};

void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.name; }

const PinnedCase kPinned[] = {
    {"Start", "", 5, 10699, 13, "g1f3 g8f6 b1c3 b8c6 e2e3"},
    {"Sicilian", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3", 4, 12051, -18,
     "e7e5 d4b3 c8g4 f2f3"},
};

class PinnedSearchTest : public SearchTest, public ::testing::WithParamInterface<PinnedCase> {};

TEST_P(PinnedSearchTest, FixedDepthSearchIsUnchanged) {
  const PinnedCase& c = GetParam();
  int16_t side = ColorWhite;
  if (*c.moves) {
    PlayMoves(c.moves, ColorWhite);
    side = GameCnt % 2 == 0 ? ColorBlack : ColorWhite;
  }
  Game50 = 0;
  computer = side;
  MaxSearchDepth = c.depth;
  Quietly(side, 1);
  EXPECT_EQ(GameList[GameCnt].searchDepth, c.depth);
  EXPECT_EQ(NodeCnt, c.nodes);
  EXPECT_EQ(Tree[0].moveScore, c.score);
  EXPECT_EQ(LineText(PrVar.data()), c.line);
}

INSTANTIATE_TEST_SUITE_P(Positions, PinnedSearchTest, ::testing::ValuesIn(kPinned),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
