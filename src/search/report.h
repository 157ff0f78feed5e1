// What the search tells its front end while it runs, and what it asks of it. A front end
// installs its own reporter; the search itself never prints, reads input or handles signals.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace quorvane {

// A root report of a search that gives its own figures (the strong search): the classic
// search's reports read them from its state instead.
struct SearchProgress {
  int depth = 0;
  int seldepth = 0;  // the deepest ply reached
  int16_t score = 0;
  char mark = '.';  // '.': exact; '+': at least this (above the window); '-': at most this
  uint64_t nodes = 0;
  int64_t ms = 0;                  // since the search began
  int hashfull = 0;                // per mille of the table in use
  const uint16_t* line = nullptr;  // the principal variation from index 1, ended by 0
  int multipv = 0;                 // which of several lines (from 1); 0: the only one
};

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
  // A report with the search's own figures (the strong search's, in place of Iteration).
  virtual void Progress(const SearchProgress& progress) { (void)progress; }
  // The root move the strong search takes up now (flags: the board's move flags), number
  // counting from 1 in its root list, at the iteration of that depth.
  virtual void CurrentMove(int depth, uint16_t move, uint16_t flags, int number) {
    (void)depth, (void)move, (void)flags, (void)number;
  }
  // A budget in milliseconds from now, once, when the front end gives a running search a
  // new one (the expected move was played: "ponderhit"); false while there is none.
  virtual bool TakeNewBudget(int64_t* targetMs, int64_t* hardMs) {
    (void)targetMs, (void)hardMs;
    return false;
  }
};

}  // namespace quorvane
