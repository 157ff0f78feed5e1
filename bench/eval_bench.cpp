// The evaluation's hot paths on fixed positions: the full evaluation (both attack maps and
// every square value) and the quick estimate the search uses away from the window.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "board/attacks.h"
#include "board/board.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "support/position.h"

namespace quorvane {
namespace {

constexpr std::array<const char*, 6> kPositions = {
    // middle games
    "w: Kg1 Qd1 Ra1 Rf1 Bc1 Be2 Nc3 Nf3 Pa2 Pb2 Pc2 Pd4 Pe4 Pf2 Pg2 Ph2 "
    "b: Kg8 Qd8 Ra8 Rf8 Bc8 Be7 Nc6 Nf6 Pa7 Pb7 Pc7 Pd6 Pe5 Pf7 Pg7 Ph7",
    "w: Kc1 Qe2 Rd1 Rh1 Bd3 Nf3 Pa2 Pb2 Pc2 Pe4 Pf2 Pg3 Ph4 "
    "b: Kg8 Qc7 Ra8 Rf8 Be7 Nd7 Pa7 Pb7 Pc6 Pe6 Pf7 Pg7 Ph7",
    "w: Kg1 Qb3 Rc1 Re1 Bg5 Nd4 Pa2 Pb2 Pd5 Pf2 Pg2 Ph2 "
    "b: Kg8 Qd7 Rc8 Re8 Bf8 Nf6 Pa7 Pb6 Pd6 Pf7 Pg7 Ph7",
    // endings
    "w: Kg2 Rd1 Re1 Pa3 Pb4 Pf2 Pg3 Ph2 b: Kg7 Rc8 Rd8 Pa6 Pb5 Pf7 Pg6 Ph7",
    "w: Ke2 Bd3 Nf3 Pa2 Pb3 Pe4 Pf2 Pg2 b: Ke7 Bc5 Nc6 Pa7 Pb6 Pe5 Pf7 Pg6",
    "w: Kf2 Qd3 Pa2 Pb2 Pg3 Ph2 b: Kg7 Qc6 Pa7 Pb6 Pg6 Ph7",
};

void Examine(const char* text) {
  test::SetPosition(text);
  Zwmtl = Zbmtl = 0;
  Developed = {0, 0};
  PawnStorm = 0;
  dither = 0;
  ExaminePosition();
}

void BM_FullEvaluation(benchmark::State& state) {
  const char* text = kPositions[static_cast<size_t>(state.range(0))];
  Examine(text);
  int16_t score = 0;
  for (auto _ : state) {
    ataks(ColorWhite, atak[ColorWhite]);
    ataks(ColorBlack, atak[ColorBlack]);
    ScorePosition(ColorWhite, &score);
    benchmark::DoNotOptimize(score);
  }
  state.counters["evals/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullEvaluation)->DenseRange(0, static_cast<int>(kPositions.size()) - 1);

// All positions in turn, one figure for the whole set.
void BM_FullEvaluationMix(benchmark::State& state) {
  int16_t score = 0;
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Examined outside the timing, one position per round.
    Examine(kPositions[round++ % kPositions.size()]);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      ataks(ColorWhite, atak[ColorWhite]);
      ataks(ColorBlack, atak[ColorBlack]);
      ScorePosition(ColorWhite, &score);
      benchmark::DoNotOptimize(score);
    }
  }
  state.counters["evals/s"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullEvaluationMix);

// A node past the nominal depth, far outside the window: the material estimate and two
// attack tests.
void BM_QuickEvaluation(benchmark::State& state) {
  Examine(kPositions[0]);
  Sdepth = 1;
  Pscore[2] = 0;
  INCscore = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateLeaf(ColorWhite, ColorBlack, 3, 1, -9000, -8000));
  }
  state.counters["evals/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_QuickEvaluation);

}  // namespace
}  // namespace quorvane
