#include "uci/time_budget.h"

#include <algorithm>

namespace quorvane::uci {

Budget ComputeBudget(const GoLimits& go, int64_t overheadMs) {
  // A fixed time the GUI asked for, searched whole: the overhead is for clock budgets only.
  if (go.moveTime >= 0) return {kNoLimitMs, std::max<int64_t>(go.moveTime, 1)};
  if (go.time < 0) return {kNoLimitMs, kNoLimitMs};
  const int64_t clock = std::max<int64_t>(go.time - overheadMs, 0);
  // Kept back from every move: a share of the clock for whatever a loaded machine adds.
  const int64_t reserve = 10 + clock / 50;
  const int64_t avail = std::max<int64_t>(clock - reserve, 0);
  int64_t target = 0;
  int64_t cap = 0;
  if (go.movesToGo > 0) {
    const int64_t m = std::min<int64_t>(go.movesToGo, 200);
    target = clock / (m + 2) + go.inc * 3 / 4;
    cap = avail * 3 / (m + 3);  // the moves still to come keep their share
  } else {
    target = clock / 30 + go.inc * 3 / 4;
    cap = avail / 8 + go.inc / 2;  // a whole-game clock: an eighth of it at most
  }
  cap = std::max<int64_t>(std::min(cap, avail), 1);
  return {std::clamp<int64_t>(target, 1, cap), cap};
}

}  // namespace quorvane::uci
