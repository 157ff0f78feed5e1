// What the threads of one search share to end it together, however many there are and however
// few cores they run on: a stop that any thread may call, the hard deadline and the node limit,
// both read by every thread, and the main thread's progress. The main thread alone reads the
// input and reports; when helpers outnumber the cores they could starve it, so a helper that
// sees the main thread make no progress for a moment steps aside until it does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quorvane::strong {

// Milliseconds on the steady clock, the one deadlines are set on.
inline int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class SearchControl {
 public:
  static constexpr int64_t kNoDeadline = INT64_MAX;

  // A search begins: the deadline on the steady clock (kNoDeadline: none), the nodes of all
  // threads together (0: no limit), and the threads that search.
  void Start(int64_t deadlineMs, uint64_t maxNodes, int threads);
  // A new deadline (the pondered move was played).
  void SetDeadline(int64_t deadlineMs) { deadline_.store(deadlineMs, std::memory_order_relaxed); }

  void Stop();
  bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

  // A thread's look at the limits: it adds the nodes it searched since its last look; true
  // when the search must end (the deadline passed, or the node limit of all threads reached).
  bool LimitReached(uint64_t newNodes, int64_t nowMs);
  // All threads' nodes as counted at their last looks.
  uint64_t CountedNodes() const { return counted_.load(std::memory_order_relaxed); }
  // How many nodes a thread searches between two looks (a power of two, less one): small
  // under a small node limit, so that the threads together pass it by little.
  uint64_t CheckMask() const { return mask_; }

  // The main thread shows it searches (every few nodes) and that it has looked at its limits
  // and the input. A helper that sees no progress of the main thread for a moment waits until
  // the main thread has looked once more, the search stops, or a bounded time has passed.
  void MainProgress(uint64_t nodes) { mainNodes_.store(nodes, std::memory_order_relaxed); }
  void MainLooked();
  void GiveWayToMain(int64_t nowMs);

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> deadline_{kNoDeadline};
  std::atomic<uint64_t> counted_{0};
  uint64_t maxNodes_ = 0;
  uint64_t mask_ = 1023;
  // The main thread's last figure, and when a helper first saw it; its looks at the limits,
  // and the helpers waiting for the next one.
  std::atomic<uint64_t> mainNodes_{0};
  std::atomic<uint64_t> seenNodes_{0};
  std::atomic<int64_t> seenAtMs_{0};
  std::atomic<uint64_t> looks_{0};
  std::atomic<int> waiting_{0};
  std::mutex mutex_;
  std::condition_variable looked_;
};

}  // namespace quorvane::strong
