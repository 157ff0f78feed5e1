// The words of "go", read into limits. A malformed or out-of-range limit is named and left
// out; the search runs with what remains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uci/time_budget.h"

namespace quorvane::uci {

struct GoCommand {
  GoLimits limits;
  std::vector<std::string> searchMoves;  // as given; the position decides which are legal
  std::vector<std::string> faults;       // one text per word left out, for an info string
};

// words[0] is "go". With a clock for one side only, the side to move's missing clock counts
// as no time at all, a search of one ply (unless another limit decides the search); with no
// limit at all the search is infinite.
GoCommand ParseGo(const std::vector<std::string>& words, int16_t sideToMove);

}  // namespace quorvane::uci
