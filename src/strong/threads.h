// The helper threads of a parallel strong search (Lazy SMP): each helper has a search of its
// own (its position, its histories and its stack), which takes the main search's root when a
// search starts; the helpers share only the table with the main search, which fills it for all.
// They live from one search to the next, waiting in between, so a move costs no thread start-up.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "strong/board_access.h"
#include "strong/search.h"
#include "strong/search_control.h"
#include "strong/table.h"

namespace quorvane::strong {

constexpr int kMaxThreads = 256;

class SearchThreads {
 public:
  explicit SearchThreads(StrongTable& table) : table_(table) {}
  SearchThreads(const SearchThreads&) = delete;
  SearchThreads& operator=(const SearchThreads&) = delete;
  ~SearchThreads() { Resize(0); }

  // Between searches: this many helpers beside the main search; false, with the helpers there
  // were, when the memory or the threads for them cannot be had.
  bool Resize(int helpers);
  int Helpers() const { return static_cast<int>(helpers_.size()); }

  // What the main search and its helpers share to end a search: the main search starts it
  // before Start.
  SearchControl& Control() { return control_; }
  // The main search has set up its root: every helper searches the same root with the same
  // depth and root moves until Stop, or until the control's deadline or node limit.
  void Start(const StrongSearch& main, int16_t side, const SearchLimits& limits);
  // Stops the helpers and waits until every one has returned from its search.
  void Stop();
  // How many helpers had ended their search by themselves when the last Stop came (a mate
  // found, a single root move): the others kept their cores busy to the end.
  int IdleAtStop() const { return idleAtStop_; }
  // The helpers' nodes so far, while they search.
  uint64_t Nodes() const;

  // After Stop: the helpers' figures added to totals; the result of a helper that completed a
  // deeper iteration than main with a better score (the best such), or null.
  void AddTotals(SearchStats& totals) const;
  const SearchResult* Better(const SearchResult& main) const;

  // Between searches: every helper forgets what it learned about moves.
  void ClearHistory();

 private:
  struct Helper {
    Helper(StrongTable& table, int index, SearchControl* control);
    StrongSearch search;
    std::atomic<uint64_t> nodes{0};
    SearchResult result;
    uint64_t seen = 0;  // the last search it took part in (guarded by mutex_)
    bool quit = false;
    std::thread thread;
  };

  void Loop(Helper& h);
  void Shrink(size_t count);

  StrongTable& table_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  SearchControl control_;
  // Guarded by mutex_: the search to start (round_ counts them), how many still run.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  uint64_t round_ = 0;
  int running_ = 0;
  int idleAtStop_ = 0;
  int16_t side_ = ColorWhite;
  SearchLimits limits_;
};

}  // namespace quorvane::strong
