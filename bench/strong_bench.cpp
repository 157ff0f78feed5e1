// The strong search's fixed-depth searches of the bench positions: their total node count is
// the strong search's signature, and the rate its speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "search/search_fixture.h"
#include "strong/strong_positions.h"

namespace quorvane {
namespace {

void BM_StrongFixedDepthSearch(benchmark::State& state) {
  static bool printed = false;
  uint64_t total = 0;
  for (auto _ : state) {
    total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const test::BenchPosition& p : test::kPositions) {
      const test::StrongRun r = test::RunStrong(p);
      total += r.nodes;
      if (!printed) {
        std::printf("%-18s depth %2d  score %6d  nodes %9lu  move %s\n", p.name, test::kStrongDepth,
                    r.score, static_cast<unsigned long>(r.nodes), test::MoveText(r.move).c_str());
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!printed) {
      std::printf("strong total nodes %lu (signature)  %.0f nodes per second\n",
                  static_cast<unsigned long>(total), seconds > 0 ? total / seconds : 0.0);
      printed = true;
    }
  }
  state.counters["nodes"] = static_cast<double>(total);
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StrongFixedDepthSearch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane
