// Engine sessions in one process, each on a thread of its own, one playing the strong search
// and the other the classic one (or both the strong one): the choice of search, the strong
// engine, its table and its threads belong to each session, so every search a session plays
// visits exactly the nodes, and plays the move, that it does when the session runs alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/gamemove.h"
#include "engine/go.h"
#include "engine/position.h"
#include "engine/session.h"
#include "search/bench_positions.h"
#include "strong/engine.h"
#include "strong/nnue.h"
#include "strong/strong_positions.h"

namespace quorvane::test {
namespace {

constexpr int kStrongDepth = 8;

struct Played {
  std::vector<uint32_t> nodes;
  std::vector<uint16_t> moves;
  bool operator==(const Played& o) const { return nodes == o.nodes && moves == o.moves; }
};

// Every bench position played through one session with the search of kind: the classic one
// at each position's own depth, the strong one to kStrongDepth from a cleared table.
Played PlayAll(SearchKind kind) {
  const auto s = std::make_unique<EngineSession>();
  ChooseSearch(*s, kind);
  Played played;
  for (const BenchPosition& p : kPositions) {
    const int16_t side = Prepare(*s, p);
    if (kind == SearchKind::Strong) s->MaxSearchDepth = kStrongDepth;
    ClearStrongSearch(*s);
    const MoveDecision d = SelectChosenMove(*s, side, kPlayMove, {});
    played.nodes.push_back(d.stats.nodes);
    played.moves.push_back(d.move);
  }
  return played;
}

TEST(ConcurrentSessions, EachSearchesOnItsOwnThreadAsItDoesAlone) {
  const Played classic = PlayAll(SearchKind::Classic);
  const Played strong = PlayAll(SearchKind::Strong);

  // Alone, each session plays its search node for node: the classic one its signature, the
  // strong one what a fresh strong engine finds.
  unsigned long total = 0;
  for (uint32_t n : classic.nodes) total += n;
  EXPECT_EQ(total, kSearchSignature);
  for (size_t i = 0; i < std::size(kPositions); ++i) {
    const StrongRun alone = RunStrong(kPositions[i], kStrongDepth);
    EXPECT_EQ(strong.nodes[i], alone.nodes) << "position " << i;
    EXPECT_EQ(strong.moves[i], alone.move) << "position " << i;
  }
  EXPECT_NE(classic.nodes, strong.nodes);  // the two sessions did play different searches

  struct Pair {
    SearchKind first, second;
  };
  for (const Pair& pair : {Pair{SearchKind::Strong, SearchKind::Classic},
                           Pair{SearchKind::Strong, SearchKind::Strong}}) {
    Played first, second;
    std::thread a([&] { first = PlayAll(pair.first); });
    std::thread b([&] { second = PlayAll(pair.second); });
    a.join();
    b.join();
    EXPECT_TRUE(first == (pair.first == SearchKind::Strong ? strong : classic));
    EXPECT_TRUE(second == (pair.second == SearchKind::Strong ? strong : classic));
  }
}

// The choice is the session's: choosing the strong search in one leaves another's as it was,
// and each names itself accordingly.
TEST(ConcurrentSessions, TheChoiceIsEachSessionsOwn) {
  const auto a = std::make_unique<EngineSession>();
  const auto b = std::make_unique<EngineSession>();
  ChooseSearch(*a, SearchKind::Strong);
  EXPECT_TRUE(SetStrongThreads(*a, 2));
  EXPECT_TRUE(StrongSearchChosen(*a));
  EXPECT_FALSE(StrongSearchChosen(*b));
  EXPECT_EQ(StrongThreads(*a), 2);
  EXPECT_EQ(StrongThreads(*b), 1);
  EXPECT_EQ(EngineName(*a), EngineName(*b) + " Strong");
  EXPECT_FALSE(SetStrongThreads(*b, 0));
  EXPECT_EQ(StrongThreads(*b), 1);
}

// The strong search's evaluation (EvalFile) is the session's too: one session on the hand-made
// evaluation leaves another on the built-in network, and each searches as it does alone with
// its own, also after its strong engine is made again.
TEST(ConcurrentSessions, TheEvaluationIsEachSessionsOwn) {
  const auto a = std::make_unique<EngineSession>();
  const auto b = std::make_unique<EngineSession>();
  std::string fault;
  ASSERT_TRUE(SetStrongEvalFile(*a, strong::nnue::kHandMade, &fault)) << fault;
  EXPECT_EQ(StrongEvalFileName(*a), strong::nnue::kHandMade);
  EXPECT_EQ(StrongEvalFileName(*b), strong::nnue::kBuiltIn);
  ChooseSearch(*a, SearchKind::Strong);
  ChooseSearch(*a, SearchKind::Classic);  // the engine goes, the evaluation stays
  ChooseSearch(*a, SearchKind::Strong);
  ChooseSearch(*b, SearchKind::Strong);
  const BenchPosition& p = kPositions[0];
  uint32_t nodes[2] = {};
  int i = 0;
  for (EngineSession* s : {a.get(), b.get()}) {
    const int16_t side = Prepare(*s, p);
    s->MaxSearchDepth = kStrongDepth;
    nodes[i++] = SelectChosenMove(*s, side, kPlayMove, {}).stats.nodes;
  }
  EXPECT_EQ(nodes[0], RunStrong(p, kStrongDepth, nullptr).nodes);
  EXPECT_EQ(nodes[1], RunStrong(p, kStrongDepth).nodes);
  EXPECT_NE(nodes[0], nodes[1]);
}

// Says when the search has begun to ask whether to stop, and never stops it itself.
class StartedReporter : public SearchReporter {
 public:
  bool StopNow() override {
    started = true;
    return false;
  }
  std::atomic<bool> started{false};
};

// A search without a limit on one session, stopped from another thread through the session
// (as a front end's input thread would), while a second session searches on its own thread:
// the stopped one still plays a legal move, and the other visits exactly its nodes.
TEST(ConcurrentSessions, AStopFromAnotherThreadEndsOnlyThatSessionsSearch) {
  const Played classic = PlayAll(SearchKind::Classic);
  for (const SearchKind kind : {SearchKind::Classic, SearchKind::Strong}) {
    const auto a = std::make_unique<EngineSession>();
    ChooseSearch(*a, kind);
    GoRequest request;
    request.side = Prepare(*a, kPositions[0]);
    a->MaxSearchDepth = 29;
    request.options.msTiming = true;
    request.options.budgetMs = request.options.hardMs = int64_t{1} << 40;
    request.options.alwaysMove = true;
    request.startsClock = true;
    const std::vector<MoveNode> legal = LegalMovesWithoutTrace(*a, request.side);
    StartedReporter reporter;
    MoveDecision d{};
    Played other;
    std::thread search([&] { d = Go(*a, request, reporter); });
    std::thread beside([&] { other = PlayAll(SearchKind::Classic); });
    while (!reporter.started) std::this_thread::yield();
    RequestStop(*a);
    search.join();
    beside.join();
    EXPECT_TRUE(StopRequested(*a));
    ASSERT_TRUE(d.played);  // the move is on the board now
    bool found = false;
    for (const MoveNode& node : legal) found = found || PackMove(node.fromSq, node.toSq) == d.move;
    EXPECT_TRUE(found) << "search " << static_cast<int>(kind);
    EXPECT_TRUE(other == classic);
  }
}

}  // namespace
}  // namespace quorvane::test
