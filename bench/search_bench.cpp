// Fixed-depth searches of opening, middlegame and endgame positions. The total node count
// is the search's signature: it changes only when the search or the evaluation does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/bench_positions.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/search_fixture.h"
#include "search/select.h"
#include "search/tt.h"
#include "support/position.h"

namespace quorvane {
namespace {

using test::BenchPosition;
using test::kPositions;
using test::Prepare;

struct Result {
  int16_t depth = 0;
  int16_t score = 0;
  uint32_t nodes = 0;
  std::string line;
};

// Runs one engine move with its report lines sent to /dev/null.
Result SearchOnce(Search& s, const BenchPosition& p) {
  const int16_t side = Prepare(s, p);
  std::fflush(stdout);
  const int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink) dup2(fileno(sink), 1);
  SelectMove(s, side, 1);
  std::fflush(stdout);
  if (sink) {
    dup2(saved, 1);
    std::fclose(sink);
  }
  close(saved);
  Result r;
  r.depth = static_cast<int16_t>(s.GameList[s.GameCnt].searchDepth);
  r.score = s.GameList[s.GameCnt].gameScore;
  r.nodes = s.NodeCnt;
  r.line = test::LineText(s.PrVar.data());
  return r;
}

void BM_FixedDepthSearch(benchmark::State& state) {
  static bool printed = false;
  // One engine object for the whole run, as the program keeps one for its game.
  const auto engine = std::make_unique<Search>();
  uint64_t total = 0;
  double seconds = 0;
  for (auto _ : state) {
    total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const BenchPosition& p : kPositions) {
      const Result r = SearchOnce(*engine, p);
      total += r.nodes;
      if (!printed) {
        std::printf("%-18s depth %2d  score %6d  nodes %9lu  pv %s\n", p.name, r.depth, r.score,
                    static_cast<unsigned long>(r.nodes), r.line.c_str());
      }
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!printed) {
      std::printf("total nodes %lu (signature)  %.0f nodes per second\n",
                  static_cast<unsigned long>(total), seconds > 0 ? total / seconds : 0.0);
      printed = true;
    }
  }
  state.counters["nodes"] = static_cast<double>(total);
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FixedDepthSearch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane
