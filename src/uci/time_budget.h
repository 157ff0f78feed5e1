// How long a UCI search may take, from what "go" says.
#pragma once

#include <cstdint>

namespace quorvane::uci {

struct GoLimits {
  int64_t time = -1;  // the side to move's clock (ms); -1: not given
  int64_t inc = 0;
  int64_t movesToGo = 0;  // 0: the rest of the game
  int64_t moveTime = -1;
  int64_t depth = 0;
  int64_t nodes = 0;
  int64_t mate = 0;  // moves
  bool infinite = false;
  bool ponder = false;
};

struct Budget {
  int64_t targetMs;  // the search aims at this
  int64_t hardMs;    // and never runs past this
};

constexpr int64_t kNoLimitMs = 1000000000000LL;

// The budget of a timed search: the whole movetime (the search runs until the hard limit, not
// just until a next iteration looks too long; the overhead is not taken off a time the GUI
// fixed), or a share of the clock less the overhead that keeps the moves still to come (and
// the overhead of every one of them) their time.
// Without a clock or a move time there is no limit.
Budget ComputeBudget(const GoLimits& go, int64_t overheadMs);

}  // namespace quorvane::uci
