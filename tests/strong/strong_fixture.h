// Driving the strong search directly on positions set up in a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/fen.h"
#include "search/search_fixture.h"
#include "strong/engine.h"

namespace quorvane::test {

// Sets up a FEN position on s with a fresh engine state; returns the side to move.
inline int16_t SetFen(Search& s, const std::string& fen) {
  ResetEngine(s);
  ResetSearchState(s);
  FenPosition p;
  std::string fault;
  EXPECT_TRUE(ParseFen(fen, &p, &fault)) << fen << ": " << fault;
  EXPECT_TRUE(SetFenPosition(s.pos, s.game(), p, &fault)) << fen << ": " << fault;
  s.computer = p.sideToMove;
  s.opponent = otherside[p.sideToMove];
  return p.sideToMove;
}

// A strong engine on s with a small table, searching to a fixed depth.
inline std::unique_ptr<strong::StrongEngine> FixedDepthEngine(Search& s, int depth) {
  auto engine = std::make_unique<strong::StrongEngine>(strong::BoardAccess(s));
  EXPECT_TRUE(engine->SetTableSize(4));
  s.MaxSearchDepth = static_cast<int16_t>(depth);
  return engine;
}

inline std::string Coordinates(uint16_t packed) { return MoveText(packed); }

}  // namespace quorvane::test
