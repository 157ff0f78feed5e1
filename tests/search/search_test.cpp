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

void Quietly(Search& s, int16_t side, int16_t mode, bool listen = false) {
  test::Turn(s, side, mode, listen);
}

std::map<uint16_t, int16_t> RootScores(const Search& s) {
  std::map<uint16_t, int16_t> scores;
  for (int i = s.TrPnt[1]; i < s.TrPnt[2]; ++i) {
    scores[PackMove(s.Tree[i].fromSq, s.Tree[i].toSq)] = s.Tree[i].moveScore;
  }
  return scores;
}

// Builds the root list as a fresh move selection does.
void PrepareRoot(Search& s, int16_t side) {
  EmptyHashTable(s.table(), s.pos.hashflag);
  s.TrPnt[1] = 0;
  MoveList(s.pos, s.tree(), s.memory(), side, 1);
  s.NodeCnt = s.ETnodes = 0;
  s.Sdepth = 1;
}

TEST_F(SearchTest, RootIsStoredButNeverProbed) {
  // A cutoff entry for the root position must not end the root search.
  PrepareRoot(s, ColorWhite);
  RecordPosition(s, ColorWhite, 9, PackMove(12, 28), 500, 0, 100);
  s.HashCnt = 0;
  uint16_t line[kMaxPly] = {};
  int16_t rpt = 0;
  search(s, ColorWhite, 1, 1, -9000, 9000, line, &rpt);
  EXPECT_EQ(s.NodeCnt, static_cast<uint32_t>(1 + s.TrPnt[2] - s.TrPnt[1]));
  EXPECT_EQ(s.HashCnt, 0u);
  HashEntry* slot = s.ttable + (s.pos.hashkey & 0x7FF);
  EXPECT_EQ(slot->boardCheck, s.pos.hashbd);
  EXPECT_EQ(slot->entryDepth, 1);
  EXPECT_EQ(slot->bestMove, line[1]);
}

TEST_F(SearchTest, NodeSeenBeforeIsNotStored) {
  // The root position recurs once: it is searched, but not written to the table.
  PlayMoves(s, "e2e4 g8f6 g1f3 f6g8 f3g1", ColorWhite);
  s.Game50 = 0;
  PrepareRoot(s, ColorBlack);
  uint16_t line[kMaxPly] = {};
  int16_t rpt = 0;
  search(s, ColorBlack, 1, 1, -9000, 9000, line, &rpt);
  EXPECT_EQ(rpt, 1);
  EXPECT_NE(line[1], 0);
  EXPECT_NE(s.ttable[(s.pos.hashkey & 0x7FF) + 2048].boardCheck, s.pos.hashbd);
}

TEST_F(SearchTest, TableSwitchedOffIsNeverTouched) {
  s.MaxSearchDepth = 4;
  for (int i = 0; i < kHashSlots; ++i) {
    s.ttable[i] = HashEntry{0xABCD0000u + static_cast<uint32_t>(i), 0x0C1C, 1, 7, 9};
  }
  std::vector<HashEntry> before(s.ttable, s.ttable + kHashSlots);
  s.pos.hashflag = 0;
  Quietly(s, ColorWhite, 1);
  EXPECT_EQ(s.HashCnt, 0u);
  EXPECT_EQ(std::memcmp(before.data(), s.ttable, sizeof(HashEntry) * kHashSlots), 0);

  // Switched on, the same search writes the table and hits it.
  test::ResetEngine(s);
  test::ResetSearchState(s);
  s.MaxSearchDepth = 4;
  Quietly(s, ColorWhite, 1);
  EXPECT_GT(s.HashCnt, 0u);
}

TEST_F(SearchTest, OwnMoveSearchDoesNotListenForInput) {
  StdinPipe waiting("e7e5\n");
  s.MaxSearchDepth = 3;
  Quietly(s, ColorWhite, 1);
  ASSERT_EQ(s.GameCnt, 0);
  EXPECT_EQ(s.GameList[0].searchDepth, 3);
}

TEST_F(SearchTest, AnalysisStopsWhenInputWaits) {
  StdinPipe waiting("exit\n");
  s.MaxSearchDepth = 6;
  Quietly(s, ColorWhite, 1, true);  // analysis listens
  ASSERT_EQ(s.GameCnt, 0);
  // Stopped at the first look at the clock, in the first iteration.
  EXPECT_EQ(s.GameList[0].searchDepth, 1);
  EXPECT_LT(s.NodeCnt, 600u);
}

// Ponders to depth 3 and continues to depth 4, the second time with input arriving.
class TimeoutTest : public SearchTest {
 protected:
  std::map<uint16_t, int16_t> iter3, iter4;
  uint32_t nodes3 = 0, nodes4 = 0;

  void PonderToThree() {
    test::ResetEngine(s);
    test::ResetSearchState(s);
    PlayMoves(s, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6", ColorWhite);
    s.Game50 = 0;
    s.MaxSearchDepth = 3;
    StdinPipe quiet("");
    Quietly(s, ColorWhite, 2);
    ASSERT_EQ(s.Sdepth, 3);
    s.MaxSearchDepth = 4;
  }
};

TEST_F(TimeoutTest, InterruptedIterationLeavesCompletedScores) {
  PonderToThree();
  iter3 = RootScores(s);
  nodes3 = s.NodeCnt;
  {
    StdinPipe quiet("");
    Quietly(s, ColorWhite, 2);
  }
  iter4 = RootScores(s);
  nodes4 = s.NodeCnt;
  ASSERT_EQ(s.Sdepth, 4);

  PonderToThree();
  ASSERT_EQ(RootScores(s), iter3);
  ASSERT_EQ(s.NodeCnt, nodes3);
  const uint32_t key = s.pos.hashkey, bd = s.pos.hashbd;
  {
    StdinPipe waiting("b1c3\n");
    Quietly(s, ColorWhite, 2);
  }
  EXPECT_EQ(s.Sdepth, 4);
  EXPECT_GT(s.NodeCnt, nodes3 + 1);
  EXPECT_LT(s.NodeCnt, nodes4);
  // Board and keys are back where they were; nothing recorded.
  EXPECT_EQ(s.pos.hashkey, key);
  EXPECT_EQ(s.pos.hashbd, bd);
  EXPECT_EQ(s.GameCnt, 7);
  // Each root move has the score of its last finished search.
  int changed = 0;
  for (const auto& [move, v] : RootScores(s)) {
    EXPECT_TRUE(v == iter3.at(move) || v == iter4.at(move)) << test::MoveText(move) << " " << v;
    if (v != iter3.at(move)) ++changed;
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
  int16_t game50 = 0;  // the record's last irreversible move
};

void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.name; }

const PinnedCase kPinned[] = {
    {"Start", "", 5, 10699, 13, "g1f3 g8f6 b1c3 b8c6 e2e3"},
    {"Sicilian", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3", 4, 12051, -18,
     "e7e5 d4b3 c8g4 f2f3"},
    // Knights out and back before the root: the search's repetition count walks back into
    // the record, from the start or from the last pawn move (both count repetitions: without
    // them the search takes other nodes and scores).
    {"Shuffles", "g1f3 g8f6 f3g1 f6g8 g1f3", 5, 12001, -1, "g8f6 b1c3 b8c6 e2e3 e7e6"},
    {"ShufflesAfterPawnMove", "g1f3 g8f6 f3g1 f6g8 e2e4 b8c6 g1f3 c6b8 f3g1", 5, 15931, 2,
     "b8c6 b1c3 e7e6 d2d4 f8b4", 4},
};

class PinnedSearchTest : public SearchTest, public ::testing::WithParamInterface<PinnedCase> {};

TEST_P(PinnedSearchTest, FixedDepthSearchIsUnchanged) {
  const PinnedCase& c = GetParam();
  int16_t side = ColorWhite;
  if (*c.moves) {
    PlayMoves(s, c.moves, ColorWhite);
    side = s.GameCnt % 2 == 0 ? ColorBlack : ColorWhite;
  }
  s.Game50 = c.game50;
  s.computer = side;
  s.MaxSearchDepth = c.depth;
  Quietly(s, side, 1);
  EXPECT_EQ(s.GameList[s.GameCnt].searchDepth, c.depth);
  EXPECT_EQ(s.NodeCnt, c.nodes);
  EXPECT_EQ(s.Tree[0].moveScore, c.score);
  EXPECT_EQ(LineText(s.PrVar.data()), c.line);
}

INSTANTIATE_TEST_SUITE_P(Positions, PinnedSearchTest, ::testing::ValuesIn(kPinned),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quorvane
