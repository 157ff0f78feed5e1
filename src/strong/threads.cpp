/*
 * Keeps a pool of threads that search beside the main one and sleep on wake_ between searches.
 * Start publishes the search under mutex_ and advances round_; Loop notices the new round,
 * searches with the lock released and counts running_ down; Stop waits on idle_ for zero.
 * AddTotals and Better read the helpers' figures without the lock, so they belong after Stop.
 */
#include "strong/threads.h"

#include <new>
#include <system_error>

namespace quorvane::strong {

SearchThreads::Helper::Helper(StrongTable& table, int index, SearchControl* control)
    : search(table) {
  search.BecomeHelper(index, control, &nodes);
}

bool SearchThreads::Resize(int helpers) {
  const size_t old = helpers_.size();
  const size_t wanted = static_cast<size_t>(helpers < 0 ? 0 : helpers);
  if (wanted <= old) {
    Shrink(wanted);
    return true;
  }
  try {
    while (helpers_.size() < wanted) {
      const int index = static_cast<int>(helpers_.size()) + 1;
      helpers_.push_back(std::make_unique<Helper>(table_, index, &control_));
      // The reference stays good while the vector grows, since each Helper has its own heap
      // allocation and only the pointers move.
      Helper& h = *helpers_.back();
      // The searches before this one are not its own, however late the thread starts.
      h.seen = round_;
      h.thread = std::thread([this, &h] { Loop(h); });
    }
  } catch (const std::bad_alloc&) {
    // Growing from 2 to 5 and failing on the fourth ends the third as well, so the caller is back
    // at 2.
    Shrink(old);
    return false;
  } catch (const std::system_error&) {
    Shrink(old);
    return false;
  }
  return true;
}

// Ends the helpers beyond count; each one is waiting between searches.
void SearchThreads::Shrink(size_t count) {
  if (helpers_.size() <= count) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a helper that has just tested its wait condition cannot miss the
    // notification.
    for (size_t i = count; i < helpers_.size(); ++i) helpers_[i]->quit = true;
  }
  wake_.notify_all();
  for (size_t i = count; i < helpers_.size(); ++i) {
    // A helper whose thread failed to start is in the vector without a thread, and joining that
    // would throw.
    if (helpers_[i]->thread.joinable()) helpers_[i]->thread.join();
  }
  helpers_.resize(count);
}

void SearchThreads::Loop(Helper& h) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Comparing rounds lets a thread that reaches the wait after Start's notification still take
    // the search.
    wake_.wait(lock, [&] { return h.quit || round_ != h.seen; });
    if (h.quit) return;
    h.seen = round_;
    // Copied under the lock because the search runs without it.
    const int16_t side = side_;
    const SearchLimits limits = limits_;
    lock.unlock();
    const SearchResult result = h.search.Run(side, limits);
    lock.lock();
    h.result = result;
    h.nodes.store(h.search.Stats().nodes, std::memory_order_relaxed);
    // The last helper to finish wakes Stop.
    if (--running_ == 0) idle_.notify_all();
  }
}

void SearchThreads::Start(const StrongSearch& main, int16_t side, const SearchLimits& limits) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    side_ = side;
    limits_ = limits;
    // Helpers search on until the main search is done: a depth limit is the main search's,
    // and a helper idle at it would leave its core unused.
    limits_.maxDepth = kMaxDepth;
    limits_.budget = TurnBudget{0, 0, true};
    limits_.listen = false;
    limits_.maxNodes = 0;
    for (const auto& h : helpers_) {
      main.ShareRootWith(h->search);
      h->nodes.store(0, std::memory_order_relaxed);
      h->result = SearchResult{};
    }
    // Set before any helper can see the new round; with no helpers it is 0 and Stop returns at
    // once.
    running_ = static_cast<int>(helpers_.size());
    ++round_;
  }
  wake_.notify_all();
}

void SearchThreads::Stop() {
  std::unique_lock<std::mutex> lock(mutex_);
  idleAtStop_ = static_cast<int>(helpers_.size()) - running_;  // before any sees the stop
  lock.unlock();
  control_.Stop();
  lock.lock();
  idle_.wait(lock, [&] { return running_ == 0; });
}

uint64_t SearchThreads::Nodes() const {
  uint64_t sum = 0;
  for (const auto& h : helpers_) sum += h->nodes.load(std::memory_order_relaxed);
  return sum;
}

void SearchThreads::AddTotals(SearchStats& totals) const {
  for (const auto& h : helpers_) {
    const SearchStats& s = h->search.Stats();
    totals.nodes += s.nodes;
    totals.evaluations += s.evaluations;
    totals.tableHits += s.tableHits;
    if (s.seldepth > totals.seldepth) totals.seldepth = s.seldepth;
  }
}

const SearchResult* SearchThreads::Better(const SearchResult& main) const {
  const SearchResult* best = nullptr;
  for (const auto& h : helpers_) {
    const SearchResult& r = h->result;
    const SearchResult& bar = best != nullptr ? *best : main;
    // The bar rises with each find: against a main result of depth 20, score 30, a helper at 21
    // and 40 wins, and a later one at 22 and 35 does not replace it.
    if (r.hasMove && r.depth > bar.depth && r.score > bar.score) best = &r;
  }
  return best;
}

void SearchThreads::ClearHistory() {
  for (const auto& h : helpers_) h->search.ClearHistory();
}

}  // namespace quorvane::strong
