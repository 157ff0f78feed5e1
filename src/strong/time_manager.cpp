#include "strong/time_manager.h"

#include <algorithm>

namespace quorvane::strong {

void TimeManager::Start(const TurnBudget& budget) {
  unlimited_ = budget.unlimited;
  start_ = 0;
  target_ = std::max<int64_t>(budget.targetMs, 1);
  hardEnd_ = std::max<int64_t>(budget.hardMs, 1);
  fixed_ = target_ >= hardEnd_;
}

void TimeManager::Renew(int64_t targetMs, int64_t hardMs, int64_t nowMs) {
  unlimited_ = false;
  start_ = nowMs;
  target_ = std::max<int64_t>(targetMs, 1);
  hardEnd_ = nowMs + std::max<int64_t>(hardMs, 1);
  fixed_ = target_ >= hardMs;
}

bool TimeManager::EnoughAfterIteration(int64_t nowMs, double changes, int drop) const {
  if (unlimited_) return false;
  if (fixed_) return false;  // a fixed time is used whole; the hard limit ends it
  const double instability = 1.0 + 0.7 * std::min(changes, 3.0);
  const double falling = std::clamp(1.0 + drop / 120.0, 0.9, 1.8);
  const double optimum = std::min<double>(
      target_ * std::clamp(1.8 * instability * falling, 0.8, 3.5), hardEnd_ - start_);
  // The next iteration takes about as long as all before it together, and more.
  return static_cast<double>(nowMs - start_) > 0.6 * optimum;
}

}  // namespace quorvane::strong
