// Fixed-depth searches of opening, middlegame and endgame positions. The total node count
// is the search's signature: it changes only when the search or the evaluation does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/search_fixture.h"
#include "search/select.h"
#include "search/tt.h"
#include "support/position.h"

namespace quorvane {
namespace {

struct BenchPosition {
  const char* name;
  const char* placement;  // nullptr: the starting position
  const char* moves;      // played first, from the placement, by side first
  int16_t side;           // side to move at the placement
  int16_t depth;
};

const BenchPosition kPositions[] = {
    {"start", nullptr, "", ColorWhite, 6},
    {"italian", nullptr, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", ColorWhite, 5},
    {"sicilian", nullptr, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3", ColorWhite, 5},
    {"queens-gambit", nullptr, "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7", ColorWhite, 5},
    {"middlegame-quiet",
     "w: Kg1 Qe2 Rd1 Rf1 Bb2 Bd3 Nc3 Nf3 Pa3 Pb4 Pc4 Pe3 Pf2 Pg2 Ph2 "
     "b: Kg8 Qc7 Rd8 Rf8 Bb7 Be7 Nd7 Nf6 Pa6 Pb6 Pc5 Pe6 Pf7 Pg7 Ph7",
     "", ColorWhite, 5},
    {"middlegame-sharp",
     "w: Kg1 Qd2 Re1 Ra1 Bc4 Bg5 Nc3 Pa2 Pb2 Pc2 Pf2 Pg2 Ph2 Pe5 "
     "b: Kg8 Qd8 Rf8 Ra8 Bc8 Be7 Nc6 Pa7 Pb7 Pc7 Pf7 Pg7 Ph7 Pd5",
     "", ColorBlack, 5},
    {"rook-ending", "w: Kg2 Ra4 Pb4 Pf2 Pg3 Ph2 b: Kg7 Rc3 Pa6 Pf7 Pg6 Ph7", "", ColorWhite, 6},
    {"minor-ending", "w: Kf2 Bd3 Pa3 Pb4 Pe4 Pg3 Ph4 b: Ke7 Nc6 Pa6 Pb5 Pe5 Pg6 Ph5", "",
     ColorBlack, 6},
    {"pawn-ending", "w: Ke3 Pa4 Pb3 Pf4 Pg4 b: Ke6 Pa5 Pb6 Pf6 Pg5", "", ColorWhite, 8},
    {"queen-vs-rook", "w: Kd4 Qe5 b: Kg8 Rf7", "", ColorWhite, 6},
};

// Sets up a position and the engine state of a fresh game, with no book and no clock
// pressure; returns the side to move.
int16_t Prepare(const BenchPosition& p) {
  if (p.placement) {
    test::SetPosition(p.placement);
  } else {
    test::ResetEngine();
  }
  test::ResetSearchState();
  int16_t side = p.side;
  test::PlayMoves(p.moves, side);
  std::istringstream in(p.moves);
  std::string word;
  while (in >> word) side = otherside[side];
  Game50 = 0;
  computer = side;
  opponent = otherside[side];
  MaxSearchDepth = p.depth;
  return side;
}

struct Result {
  int16_t depth = 0;
  int16_t score = 0;
  uint32_t nodes = 0;
  std::string line;
};

// Runs one engine move with its report lines sent to /dev/null.
Result Search(const BenchPosition& p) {
  const int16_t side = Prepare(p);
  std::fflush(stdout);
  const int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink) dup2(fileno(sink), 1);
  SelectMove(side, 1);
  std::fflush(stdout);
  if (sink) {
    dup2(saved, 1);
    std::fclose(sink);
  }
  close(saved);
  Result r;
  r.depth = static_cast<int16_t>(GameList[GameCnt].searchDepth);
  r.score = GameList[GameCnt].gameScore;
  r.nodes = NodeCnt;
  r.line = test::LineText(PrVar.data());
  return r;
}

void BM_FixedDepthSearch(benchmark::State& state) {
  static bool printed = false;
  uint64_t total = 0;
  double seconds = 0;
  for (auto _ : state) {
    total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const BenchPosition& p : kPositions) {
      const Result r = Search(p);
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
