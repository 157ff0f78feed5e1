// The strong search's fixed-depth searches of the bench positions: their total node count is
// the strong search's signature, and the rate its speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "search/search_fixture.h"
#include "strong/evaluation.h"
#include "strong/nnue.h"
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

// The same searches with the built-in network as the evaluation (and with the hand-made one
// after, whatever the default), for the two speeds side by side in one run.
void BM_StrongFixedDepthSearchEval(benchmark::State& state, const char* eval) {
  std::string fault;
  strong::nnue::EvalChoice choice;
  if (!choice.Set(eval, &fault)) {
    state.SkipWithError(fault.c_str());
    return;
  }
  uint64_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const test::BenchPosition& p : test::kPositions)
      total += test::RunStrong(p, test::kStrongDepth, choice.Active()).nodes;
  }
  state.counters["nodes"] = static_cast<double>(total);
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_StrongFixedDepthSearchEval, network, strong::nnue::kBuiltIn)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StrongFixedDepthSearchEval, handmade, strong::nnue::kHandMade)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The strong evaluation of positions a few random moves from each bench position, as the search
// meets them (the pawn cache holds their structures after the first round).
void BM_StrongEvaluationWalk(benchmark::State& state) {
  test::Engine e;
  Search& s = e.s;
  std::vector<strong::StrongPosition> boards;
  std::vector<int16_t> toMove;
  uint32_t seed = 12345;
  for (const test::BenchPosition& bp : test::kPositions) {
    for (int k = 0; k < 100; ++k) {
      int16_t side = test::Prepare(s, bp);
      for (int ply = 0; ply < 1 + k % 8; ++ply) {
        s.TrPnt[1] = 0;
        MoveList(s.pos, s.tree(), s.memory(), side, 1);
        if (s.TrPnt[2] == 0) break;
        seed = seed * 1103515245u + 12345u;
        const MoveNode node = s.Tree[(seed >> 16) % s.TrPnt[2]];
        MoveUndo undo;
        MakeMove(s.pos, s.game(), side, node, undo);
        side = otherside[side];
      }
      if (strong::PopCount(s.pos.kinds[PieceKing]) != 2) continue;  // a king was taken
      boards.push_back(strong::FromBoard(s.pos, side));
      toMove.push_back(side);
    }
  }
  strong::Evaluator evaluator;
  for (auto _ : state) {
    for (size_t i = 0; i < boards.size(); ++i) {
      benchmark::DoNotOptimize(evaluator.Evaluate(boards[i], toMove[i]));
    }
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(boards.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StrongEvaluationWalk);

}  // namespace
}  // namespace quorvane
