// What the size of the table costs a search: a fixed number of shallow searches, each a new
// turn (as every move under an interface is), with the classic small table and with large
// ones. A table that every search and every aspiration re-search wiped whole cost each move
// time in proportion to its size; with a stamp per search the size costs nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "search/bench_positions.h"
#include "search/select.h"
#include "search/tt.h"

namespace quorvane {
namespace {

constexpr int kSearches = 40;
constexpr int16_t kDepth = 2;

void BM_ShallowSearchesByTableSize(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  if (!ResizeHashTable(s.table(), static_cast<int>(state.range(0)))) {
    state.SkipWithError("no memory for the table");
    return;
  }
  uint64_t nodes = 0;
  for (auto _ : state) {
    nodes = 0;
    for (int i = 0; i < kSearches; ++i) {
      const test::BenchPosition& p = test::kPositions[i % std::size(test::kPositions)];
      const int16_t side = test::Prepare(s, p);
      s.MaxSearchDepth = kDepth;
      SelectMove(s, side, 1);
      nodes += s.NodeCnt;
    }
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  // The time of one search (Google Benchmark prints an inverted rate as a time).
  state.counters["per_search"] = benchmark::Counter(
      kSearches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShallowSearchesByTableSize)
    ->ArgName("HashMB")
    ->Arg(0)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane
