// The strong search's fixed-depth searches of the bench positions. Their total node count is
// the strong search's signature: it changes only when the strong search or the evaluation
// does, never with the time or the machine.
#pragma once

#include <memory>

#include "search/bench_positions.h"
#include "strong/engine.h"

namespace quorvane::test {

// The node count of the strong search of every bench position to kStrongDepth. Change it only
// with a change meant to alter the strong search, and say so in the commit.
constexpr unsigned long kStrongSignature = 336962;
constexpr int kStrongDepth = 10;
// The node count of "quorvane bench" (its own positions, at its depth: src/engine/bench.cpp),
// which testers read as the strong search's signature. It changes with kStrongSignature.
constexpr unsigned long kStrongBenchSignature = 1360611;

struct StrongRun {
  uint64_t nodes = 0;
  int score = 0;
  uint16_t move = 0;
};

// A fresh strong engine (empty table, nothing learned) on s searches the position to the depth.
// net: the network the search evaluates with (null: the hand-made evaluation).
inline StrongRun RunStrong(Search& s, const BenchPosition& p, int depth = kStrongDepth,
                           const strong::nnue::Network* net = &strong::nnue::Embedded()) {
  const int16_t side = Prepare(s, p);
  s.MaxSearchDepth = static_cast<int16_t>(depth);
  auto engine = std::make_unique<strong::StrongEngine>(strong::BoardAccess(s));
  engine->SetTableSize(16);
  engine->UseNetwork(net);
  const MoveDecision d = engine->TakeTurn(side, kPlayMove);
  return {engine->Stats().nodes, d.score, d.move};
}

// The same on an engine object of its own.
inline StrongRun RunStrong(const BenchPosition& p, int depth = kStrongDepth,
                           const strong::nnue::Network* net = &strong::nnue::Embedded()) {
  const auto s = std::make_unique<Search>();
  return RunStrong(*s, p, depth, net);
}

}  // namespace quorvane::test
