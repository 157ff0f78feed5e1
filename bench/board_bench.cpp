// Generation plus make/unmake, measured by the legal-move count from the initial position.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/attacks.h"
#include "board/board.h"
#include "board/globals.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "support/position.h"

namespace quorvane {
namespace {

struct Counts {
  uint64_t leaves = 0;
  uint64_t made = 0;  // every MakeMove, legal or not
};

void Count(int16_t side, int16_t ply, int depth, Counts& c) {
  MoveList(position, moveTree, searchMemory, side, ply);
  const int16_t xside = otherside[side];
  for (int i = TrPnt[ply]; i < TrPnt[ply + 1]; ++i) {
    MoveUndo undo;
    MakeMove(position, gameHistory, side, Tree[i], undo);
    ++c.made;
    if (!SqAtakd(position, PieceList[side][0], xside)) {
      if (depth == 1) {
        ++c.leaves;
      } else {
        Count(xside, static_cast<int16_t>(ply + 1), depth - 1, c);
      }
    }
    UnmakeMove(position, gameHistory, side, Tree[i], undo);
  }
}

void BM_LegalMoveCount(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  test::ResetEngine();
  TrPnt[1] = 0;
  Counts c;
  for (auto _ : state) {
    c = Counts{};
    Count(ColorWhite, 1, depth, c);
    benchmark::DoNotOptimize(c.leaves);
  }
  state.counters["leaves"] = static_cast<double>(c.leaves);
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(c.made),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LegalMoveCount)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// Generation alone, at the root of the initial position.
void BM_MoveList(benchmark::State& state) {
  test::ResetEngine();
  TrPnt[1] = 0;
  for (auto _ : state) {
    MoveList(position, moveTree, searchMemory, ColorWhite, 1);
    benchmark::DoNotOptimize(TrPnt[2]);
  }
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(TrPnt[2] - TrPnt[1]),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MoveList);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
