// Driving the strong search directly on positions set up in a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/fen.h"
#include "search/search_fixture.h"
#include "strong/engine.h"

namespace quorvane::test {

// Sets up a FEN position with a fresh engine state; returns the side to move.
inline int16_t SetFen(const std::string& fen) {
  ResetEngine();
  ResetSearchState();
  FenPosition p;
  std::string fault;
  EXPECT_TRUE(ParseFen(fen, &p, &fault)) << fen << ": " << fault;
  EXPECT_TRUE(SetFenPosition(p, &fault)) << fen << ": " << fault;
  computer = p.sideToMove;
  opponent = otherside[p.sideToMove];
  return p.sideToMove;
}

// A strong engine with a small table, searching to a fixed depth.
inline std::unique_ptr<strong::StrongEngine> FixedDepthEngine(int depth) {
  auto engine = std::make_unique<strong::StrongEngine>(strong::GlobalBoard());
  EXPECT_TRUE(engine->SetTableSize(4));
  MaxSearchDepth = static_cast<int16_t>(depth);
  return engine;
}

inline std::string Coordinates(uint16_t packed) { return MoveText(packed); }

}  // namespace quorvane::test
