// What the search tells its front end while it runs, and what it asks of it. A front end
// installs its own reporter; the search itself never prints, reads input or handles signals.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace quorvane {

class SearchReporter {
 public:
  virtual ~SearchReporter() = default;
  // A fresh search for side begins (the time target is set, the root list not yet made).
  virtual void SearchStarted(int16_t side) { (void)side; }
  // A report of the root: after each iteration (mark '.') and, from the third iteration on,
  // at each new best root move ('+' above the window, '-' below, '&' inside it). line holds
  // the principal variation from index 1, ended by 0.
  virtual void Iteration(Score score, const PackedMove* line, char mark) {
    (void)score, (void)line, (void)mark;
  }
  // Whether a line of input is waiting; asked only while the search listens (pondering,
  // analysis), and never consumed.
  virtual bool InputWaiting() { return false; }
  // Whether the search must stop now; asked where the search reads the clock.
  virtual bool StopNow() { return false; }
};

}  // namespace quorvane
