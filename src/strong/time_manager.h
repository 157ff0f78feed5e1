// The strong search's time: a soft target that an unstable best move or a falling score
// stretches and a stable one shrinks, checked between iterations, and a hard limit checked
// inside the search that is never passed.
#pragma once

#include <cstdint>

#include "strong/board_access.h"

namespace quorvane::strong {

class TimeManager {
 public:
  // A turn begins: its budget counts from the turn's start, nowMs into it.
  void Start(const TurnBudget& budget);
  // A new budget from nowMs on (the pondered move was played).
  void Renew(int64_t targetMs, int64_t hardMs, int64_t nowMs);

  bool Unlimited() const { return unlimited_; }
  bool HardLimitReached(int64_t nowMs) const { return !unlimited_ && nowMs >= hardEnd_; }
  // The hard limit, in milliseconds into the turn.
  int64_t HardEndMs() const { return hardEnd_; }
  // After an iteration: whether another one is worth starting. changes: how often the best
  // move changed lately (decayed); drop: how far the score fell since the last iterations.
  bool EnoughAfterIteration(int64_t nowMs, double changes, int drop) const;

 private:
  bool unlimited_ = true;
  bool fixed_ = false;  // the target is the whole budget (a time per move)
  int64_t start_ = 0, target_ = 0, hardEnd_ = 0;
};

}  // namespace quorvane::strong
