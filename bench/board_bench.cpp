// Generation plus make/unmake, measured by the legal-move count from the initial position.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "board/attacks.h"
#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "support/position.h"

namespace quorvane {
namespace {

// Walks the legal move tree from the initial position, so one figure covers generating, making,
// testing and unmaking moves. Count recurses over a single shared board and move list, and each
// move is taken back before the next is tried. A second benchmark times the generator alone.
struct Counts {
  uint64_t leaves = 0;
  uint64_t made = 0;  // every MakeMove, legal or not
};

void Count(test::Board& b, int16_t side, int16_t ply, int depth, Counts& c) {
  MoveList(b.pos, b.tree, b.mem, side, ply);
  const int16_t xside = otherside[side];
  // The next ply's list starts at TrPnt[ply + 1], so recursion leaves this slice intact.
  for (int i = b.tree.TrPnt[ply]; i < b.tree.TrPnt[ply + 1]; ++i) {
    MoveUndo undo;
    MakeMove(b.pos, b.game, side, b.tree.Tree[i], undo);
    ++c.made;
    // Generated moves may leave the mover's own king in check, which shows only once the move is
    // made; such moves are still unmade below.
    if (!InCheck(b.pos, side)) {
      // Depth must start at 1 or more. From 4, plies 1 to 4 run with depths 4, 3, 2, 1.
      if (depth == 1) {
        ++c.leaves;
      } else {
        Count(b, xside, static_cast<int16_t>(ply + 1), depth - 1, c);
      }
    }
    UnmakeMove(b.pos, b.game, side, b.tree.Tree[i], undo);
  }
}

void BM_LegalMoveCount(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const auto board = std::make_unique<test::Board>();  // large: kept off the stack
  test::Board& b = *board;
  b.tree.TrPnt[1] = 0;
  Counts c;
  for (auto _ : state) {
    // Cleared each pass, so the totals describe one pass; the rate counter multiplies by the
    // iterations itself.
    c = Counts{};
    Count(b, ColorWhite, 1, depth, c);
    benchmark::DoNotOptimize(c.leaves);
  }
  state.counters["leaves"] = static_cast<double>(c.leaves);
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(c.made),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LegalMoveCount)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// Generation alone, at the root of the initial position.
void BM_MoveList(benchmark::State& state) {
  const auto board = std::make_unique<test::Board>();  // large: kept off the stack
  test::Board& b = *board;
  b.tree.TrPnt[1] = 0;
  for (auto _ : state) {
    MoveList(b.pos, b.tree, b.mem, ColorWhite, 1);
    benchmark::DoNotOptimize(b.tree.TrPnt[2]);
  }
  state.counters["moves/s"] =
      benchmark::Counter(static_cast<double>(b.tree.TrPnt[2] - b.tree.TrPnt[1]),
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MoveList);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
