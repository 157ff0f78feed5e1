// The strong search on several threads: every search returns a legal move, a stop ends it
// with all its threads, the helpers' nodes count, the threads live from one search to the
// next, more threads than cores keep the node limit (the deadline and the stop are shown as
// figures: the machine is shared), and one thread searches exactly as the strong search
// always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "search/report.h"
#include "strong_fixture.h"
#include "strong_positions.h"

namespace quorvane {
namespace {

using test::Coordinates;
using test::SetFen;

bool IsLegal(Search& s, int16_t side, uint16_t move) {
  const std::vector<MoveNode> legal = test::LegalMoves(s, side);
  return std::any_of(legal.begin(), legal.end(),
                     [&](const MoveNode& n) { return PackMove(n.fromSq, n.toSq) == move; });
}

// The front end's side of a search without end: a stop switch, and the reports counted.
class StopSwitch : public SearchReporter {
 public:
  bool StopNow() override { return stop.load(); }
  void Progress(const SearchProgress&) override { reports.fetch_add(1); }
  std::atomic<bool> stop{false};
  std::atomic<int> reports{0};
};

class StrongThreadsTest : public ::testing::Test, protected test::Engine {};

TEST_F(StrongThreadsTest, EveryPositionGetsALegalMoveAndTheHelpersNodesCount) {
  struct Case {
    const char* fen;
    int depth;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 8},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 6},  // mate in one
      {"6rk/8/8/8/8/8/8/7K w - - 0 1", 6},           // a single legal move
      {"8/8/4k3/8/2p5/8/B2PK3/8 w - - 0 1", 12},     // an ending: deep and narrow
  };
  for (const Case& c : cases) {
    const int16_t side = SetFen(s, c.fen);
    auto engine = test::FixedDepthEngine(s, c.depth);
    ASSERT_TRUE(engine->SetThreads(4));
    const Position before = s.pos;
    const MoveDecision d = engine->TakeTurn(side, kPlayMove);
    ASSERT_TRUE(d.played) << c.fen;
    s.pos = before;
    --s.GameCnt;
    EXPECT_TRUE(IsLegal(s, side, d.move)) << c.fen << ": " << Coordinates(d.move);
    // Each helper counts at least the root move it started on.
    EXPECT_GE(engine->Stats().nodes, engine->MainStats().nodes + 3) << c.fen;
    EXPECT_EQ(d.stats.nodes, std::min<uint64_t>(engine->Stats().nodes, UINT32_MAX)) << c.fen;
  }
}

// Under a depth limit the helpers search on until the main search has finished its last
// depth (a helper idle at the limit leaves its core unused in a fixed-depth analysis); the
// search played is the main one's depth at least.
TEST_F(StrongThreadsTest, HelpersSearchOnUntilTheMainSearchEndsAFixedDepth) {
  struct Case {
    const char* fen;
    int depth;
  } cases[] = {
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 9},
      {"8/8/4k3/8/2p5/8/B2PK3/8 w - - 0 1", 14},
      {"r1bq1rk1/ppp1bppp/2n5/3pP1B1/2B5/2N5/PPPQ1PPP/R3R1K1 b - - 0 1", 8},
  };
  for (const Case& c : cases) {
    const int16_t side = SetFen(s, c.fen);
    auto engine = test::FixedDepthEngine(s, c.depth);
    ASSERT_TRUE(engine->SetThreads(4));
    for (int round = 0; round < 2; ++round) {
      const MoveDecision d = engine->TakeTurn(side, kPlayMove);
      ASSERT_TRUE(d.played) << c.fen;
      EXPECT_EQ(engine->IdleHelpersAtEnd(), 0) << c.fen << " round " << round;
      EXPECT_GE(engine->LastResult().depth, c.depth) << c.fen;
      SetFen(s, c.fen);  // the same position again, the threads and table kept
      s.MaxSearchDepth = static_cast<int16_t>(c.depth);
    }
  }
}

TEST_F(StrongThreadsTest, StopEndsASearchWithoutLimitOnEveryThread) {
  const int16_t side =
      SetFen(s, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  StopSwitch reporter;
  InstallReporter(s, &reporter);
  auto engine = test::FixedDepthEngine(s, 29);
  ASSERT_TRUE(engine->SetThreads(4));
  TurnOptions options;
  options.msTiming = true;
  options.budgetMs = options.hardMs = 1000000000000LL;  // as "go infinite"
  options.play = false;
  for (int round = 0; round < 2; ++round) {  // the same threads search again
    reporter.stop = false;
    reporter.reports = 0;
    auto search =
        std::async(std::launch::async, [&] { engine->TakeTurn(side, kPlayMove, options); });
    // A few iterations deep, so that every helper is busy.
    while (reporter.reports < 6 &&
           search.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    ASSERT_NE(search.wait_for(std::chrono::milliseconds(0)), std::future_status::ready)
        << "a search without limit ended by itself";
    const auto asked = std::chrono::steady_clock::now();
    reporter.stop = true;
    ASSERT_EQ(search.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
    std::printf("round %d: stopped %.2f ms after the stop, %d reports\n", round, ms,
                reporter.reports.load());
    RecordProperty("stop_ms_round_" + std::to_string(round), std::to_string(ms));
    const strong::SearchResult& r = engine->LastResult();
    ASSERT_TRUE(r.hasMove);
    EXPECT_TRUE(IsLegal(s, side, r.best.Packed())) << Coordinates(r.best.Packed());
    EXPECT_GT(engine->Stats().nodes, engine->MainStats().nodes);
  }
  InstallReporter(s, nullptr);
}

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Twice the cores and one more: the main thread shares its core with helpers all along.
TEST_F(StrongThreadsTest, MoreThreadsThanCoresKeepTheNodeLimitTheDeadlineAndTheStop) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::min(2 * cores + 1, strong::kMaxThreads);
  const int16_t side =
      SetFen(s, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  StopSwitch reporter;
  InstallReporter(s, &reporter);
  auto engine = test::FixedDepthEngine(s, 29);
  ASSERT_TRUE(engine->SetThreads(threads));
  TurnOptions options;
  options.msTiming = true;
  options.play = false;
  constexpr int64_t kNoLimit = 1000000000000LL;

  // The limit counts every thread's nodes: passed by an eighth at most, and by the first
  // iteration, which the main thread always completes.
  for (const uint64_t limit : {3000ull, 40000ull}) {
    options.budgetMs = options.hardMs = kNoLimit;
    options.maxNodes = limit;
    engine->TakeTurn(side, kPlayMove, options);
    const uint64_t nodes = engine->Stats().nodes;
    std::printf("%d threads on %d cores, go nodes %llu: %llu nodes\n", threads, cores,
                static_cast<unsigned long long>(limit), static_cast<unsigned long long>(nodes));
    EXPECT_GE(nodes, limit);
    EXPECT_LE(nodes, limit + limit / 8 + static_cast<uint64_t>(threads) + 1000) << limit;
    ASSERT_TRUE(engine->LastResult().hasMove);
    EXPECT_TRUE(IsLegal(s, side, engine->LastResult().best.Packed()));
  }
  options.maxNodes = 0;

  // A hard deadline of 200 ms: how far past it the search returned.
  for (int round = 0; round < 3; ++round) {
    options.budgetMs = options.hardMs = 200;
    const auto start = std::chrono::steady_clock::now();
    engine->TakeTurn(side, kPlayMove, options);
    std::printf("%d threads on %d cores, a 200 ms search: %.1f ms\n", threads, cores,
                MsSince(start));
    ASSERT_TRUE(engine->LastResult().hasMove);
  }

  // A stop during a search without limit: how long until every thread was done.
  options.budgetMs = options.hardMs = kNoLimit;
  for (int round = 0; round < 3; ++round) {
    reporter.stop = false;
    reporter.reports = 0;
    auto search =
        std::async(std::launch::async, [&] { engine->TakeTurn(side, kPlayMove, options); });
    while (reporter.reports < 6 &&
           search.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    const auto asked = std::chrono::steady_clock::now();
    reporter.stop = true;
    ASSERT_EQ(search.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::printf("%d threads on %d cores, stop answered in %.2f ms\n", threads, cores,
                MsSince(asked));
    ASSERT_TRUE(engine->LastResult().hasMove);
  }
  InstallReporter(s, nullptr);
}

// The last report of a stopped search counts the nodes of every thread.
TEST_F(StrongThreadsTest, TheLastReportOfAStoppedSearchCountsEveryThread) {
  struct Last : StopSwitch {
    void Progress(const SearchProgress& p) override {
      nodes = p.nodes;
      StopSwitch::Progress(p);
    }
    std::atomic<uint64_t> nodes{0};
  } reporter;
  const int16_t side =
      SetFen(s, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  InstallReporter(s, &reporter);
  auto engine = test::FixedDepthEngine(s, 29);
  ASSERT_TRUE(engine->SetThreads(4));
  TurnOptions options;
  options.msTiming = true;
  options.play = false;
  for (const uint64_t limit : {20000ull, 100000ull}) {
    options.budgetMs = options.hardMs = 1000000000000LL;
    options.maxNodes = limit;
    engine->TakeTurn(side, kPlayMove, options);
    EXPECT_EQ(reporter.nodes.load(), engine->Stats().nodes) << limit;
  }
  InstallReporter(s, nullptr);
}

TEST_F(StrongThreadsTest, ThreadCountsOutOfRangeKeepTheOldOne) {
  auto engine = test::FixedDepthEngine(s, 4);
  EXPECT_EQ(engine->Threads(), 1);
  struct Case {
    int threads;
    bool accepted;
    int after;
  } cases[] = {
      {3, true, 3},   {0, false, 3}, {-2, false, 3}, {257, false, 3},
      {12, true, 12}, {1, true, 1},  {2, true, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine->SetThreads(c.threads), c.accepted) << c.threads;
    EXPECT_EQ(engine->Threads(), c.after) << c.threads;
  }
}

// Helpers made and ended again leave nothing behind: one thread visits the signature's nodes.
TEST(StrongThreads, OneThreadSearchesAsBefore) {
  unsigned long total = 0;
  for (const test::BenchPosition& p : test::kPositions) {
    const auto s = std::make_unique<Search>();
    const int16_t side = test::Prepare(*s, p);
    s->MaxSearchDepth = static_cast<int16_t>(test::kStrongDepth);
    auto engine = std::make_unique<strong::StrongEngine>(strong::BoardAccess(*s));
    engine->SetTableSize(16);
    ASSERT_TRUE(engine->SetThreads(4));
    ASSERT_TRUE(engine->SetThreads(1));
    engine->TakeTurn(side, kPlayMove);
    total += engine->Stats().nodes;
  }
  EXPECT_EQ(total, test::kStrongSignature);
}

}  // namespace
}  // namespace quorvane
