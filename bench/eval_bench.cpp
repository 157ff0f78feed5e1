// The evaluation's hot paths on fixed positions: the full evaluation (both attack maps and
// every square value) and the quick estimate the search uses away from the window.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/engine.h"
#include "support/engine_state.h"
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

void Examine(Search& s, const char* text) {
  test::SetPosition(s, text);
  s.eval.Zwmtl = s.eval.Zbmtl = 0;
  s.eval.Developed = {0, 0};
  s.eval.PawnStorm = 0;
  s.dither = 0;
  ExaminePosition(s.eval, s.pos);
}

void BM_FullEvaluation(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  const char* text = kPositions[static_cast<size_t>(state.range(0))];
  Examine(s, text);
  int16_t score = 0;
  for (auto _ : state) {
    ataks(s.pos, ColorWhite, s.pos.atak[ColorWhite]);
    ataks(s.pos, ColorBlack, s.pos.atak[ColorBlack]);
    score = ScorePosition(s.eval, s.pos, ColorWhite, s.dither);
    benchmark::DoNotOptimize(score);
  }
  state.counters["evals/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullEvaluation)->DenseRange(0, static_cast<int>(kPositions.size()) - 1);

// All positions in turn, one figure for the whole set.
void BM_FullEvaluationMix(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  int16_t score = 0;
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Examined outside the timing, one position per round.
    Examine(s, kPositions[round++ % kPositions.size()]);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      ataks(s.pos, ColorWhite, s.pos.atak[ColorWhite]);
      ataks(s.pos, ColorBlack, s.pos.atak[ColorBlack]);
      score = ScorePosition(s.eval, s.pos, ColorWhite, s.dither);
      benchmark::DoNotOptimize(score);
    }
  }
  state.counters["evals/s"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullEvaluationMix);

// Positions a few random moves from each of the positions above, as the search meets them:
// too many and too varied for the branch predictor to learn, unlike one board evaluated over
// and over. Each keeps the weights of its root, and its attack maps are made.
struct Walk {
  Weights rootWeights;
  std::vector<Position> boards;
  std::vector<int16_t> toMove;
};

std::vector<Walk> MakeWalks(Search& s, int perRoot) {
  std::vector<Walk> walks;
  uint32_t seed = 12345;
  for (const char* text : kPositions) {
    Walk w;
    for (int k = 0; k < perRoot; ++k) {
      Examine(s, text);
      if (k == 0) w.rootWeights = s.eval;
      int16_t side = ColorWhite;
      const int plies = 1 + k % 8;
      for (int ply = 0; ply < plies; ++ply) {
        s.TrPnt[1] = 0;
        MoveList(s.pos, s.tree(), s.memory(), side, 1);
        if (s.TrPnt[2] == 0) break;
        seed = seed * 1103515245u + 12345u;
        MoveNode node = s.Tree[(seed >> 16) % s.TrPnt[2]];
        MoveUndo undo;
        MakeMove(s.pos, s.game(), side, node, undo);
        side = otherside[side];
      }
      ataks(s.pos, ColorWhite, s.pos.atak[ColorWhite]);
      ataks(s.pos, ColorBlack, s.pos.atak[ColorBlack]);
      w.boards.push_back(s.pos);
      w.toMove.push_back(side);
    }
    walks.push_back(w);
  }
  return walks;
}

constexpr int kPerRoot = 200;

void BM_AttackMapsWalk(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  const std::vector<Walk> walks = MakeWalks(s, kPerRoot);
  for (auto _ : state) {
    for (const Walk& w : walks) {
      for (const Position& p : w.boards) {
        s.pos = p;
        ataks(s.pos, ColorWhite, s.pos.atak[ColorWhite]);
        ataks(s.pos, ColorBlack, s.pos.atak[ColorBlack]);
        benchmark::DoNotOptimize(s.pos.atak);
      }
    }
  }
  state.counters["boards/s"] = benchmark::Counter(static_cast<double>(kPerRoot * kPositions.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AttackMapsWalk);

// The square values alone, from the maps made beforehand.
void BM_SquareValuesWalk(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  const std::vector<Walk> walks = MakeWalks(s, kPerRoot);
  int16_t score = 0;
  for (auto _ : state) {
    for (const Walk& w : walks) {
      static_cast<Weights&>(s.eval) = w.rootWeights;
      s.eval.Zwmtl = s.eval.Zbmtl = 0;
      for (size_t i = 0; i < w.boards.size(); ++i) {
        s.pos = w.boards[i];
        score = ScorePosition(s.eval, s.pos, w.toMove[i], s.dither);
        benchmark::DoNotOptimize(score);
      }
    }
  }
  state.counters["boards/s"] = benchmark::Counter(static_cast<double>(kPerRoot * kPositions.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SquareValuesWalk);

// The same, each root alone and over and over: what is left when every branch is learnt.
void BM_SquareValuesRoots(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  const std::vector<Walk> walks = MakeWalks(s, 1);
  int16_t score = 0;
  for (auto _ : state) {
    for (const Walk& w : walks) {
      static_cast<Weights&>(s.eval) = w.rootWeights;
      s.pos = w.boards[0];
      for (int i = 0; i < 100; ++i) {
        score = ScorePosition(s.eval, s.pos, w.toMove[0], s.dither);
        benchmark::DoNotOptimize(score);
      }
    }
  }
  state.counters["boards/s"] = benchmark::Counter(static_cast<double>(100 * kPositions.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SquareValuesRoots);

// A node past the nominal depth, far outside the window: the material estimate and two
// attack tests.
void BM_QuickEvaluation(benchmark::State& state) {
  const auto engine = std::make_unique<Search>();  // large: kept off the stack
  Search& s = *engine;
  Examine(s, kPositions[0]);
  s.Sdepth = 1;
  s.eval.Pscore[2] = 0;
  s.pos.INCscore = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateLeaf(s.eval, s.pos, s.stats(), LeafSettingsOf(s), ColorWhite,
                                          ColorBlack, 3, 1, -9000, -8000));
  }
  state.counters["evals/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_QuickEvaluation);

}  // namespace
}  // namespace quorvane
