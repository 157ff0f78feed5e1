#include "strong/search_control.h"

#include <algorithm>

namespace quorvane::strong {

namespace {

// The main thread counts as starved once it has shown no progress for this long; a helper
// then waits for its next look at the limits, at most for the longest pause here.
constexpr int64_t kStarvedMs = 2;
constexpr int64_t kLongestPauseMs = 50;

}  // namespace

void SearchControl::Start(int64_t deadlineMs, uint64_t maxNodes, int threads) {
  stop_.store(false, std::memory_order_relaxed);
  deadline_.store(deadlineMs, std::memory_order_relaxed);
  counted_.store(0, std::memory_order_relaxed);
  maxNodes_ = maxNodes;
  // Each thread passes the limit by less than its interval: together by an eighth at most.
  mask_ = 1023;
  if (maxNodes > 0) {
    const uint64_t share = maxNodes / (8 * static_cast<uint64_t>(threads > 0 ? threads : 1));
    while (mask_ > 0 && mask_ + 1 > share) mask_ >>= 1;
  }
  mainNodes_.store(0, std::memory_order_relaxed);
  seenNodes_.store(0, std::memory_order_relaxed);
  seenAtMs_.store(SteadyMs(), std::memory_order_relaxed);
}

bool SearchControl::LimitReached(uint64_t newNodes, int64_t nowMs) {
  const uint64_t total = counted_.fetch_add(newNodes, std::memory_order_relaxed) + newNodes;
  if (maxNodes_ > 0 && total >= maxNodes_) return true;
  return nowMs >= deadline_.load(std::memory_order_relaxed);
}

void SearchControl::Stop() {
  stop_.store(true, std::memory_order_seq_cst);
  if (waiting_.load(std::memory_order_seq_cst) > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    looked_.notify_all();
  }
}

void SearchControl::MainLooked() {
  looks_.fetch_add(1, std::memory_order_seq_cst);
  if (waiting_.load(std::memory_order_seq_cst) > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    looked_.notify_all();
  }
}

void SearchControl::GiveWayToMain(int64_t nowMs) {
  const uint64_t main = mainNodes_.load(std::memory_order_relaxed);
  if (main != seenNodes_.load(std::memory_order_relaxed)) {
    seenNodes_.store(main, std::memory_order_relaxed);
    seenAtMs_.store(nowMs, std::memory_order_relaxed);
    return;
  }
  if (nowMs - seenAtMs_.load(std::memory_order_relaxed) < kStarvedMs) return;
  const int64_t deadline = deadline_.load(std::memory_order_relaxed);
  if (nowMs >= deadline) return;
  const int64_t pause = std::min<int64_t>(kLongestPauseMs, deadline - nowMs);
  const uint64_t looks = looks_.load(std::memory_order_seq_cst);
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_.fetch_add(1, std::memory_order_seq_cst);
  looked_.wait_for(lock, std::chrono::milliseconds(pause), [&] {
    return stop_.load(std::memory_order_seq_cst) || looks_.load(std::memory_order_seq_cst) != looks;
  });
  waiting_.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace quorvane::strong
