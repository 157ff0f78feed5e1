// A quiet engine state for driving the search directly: no book, no clock pressure.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"
#include "support/engine_state.h"
#include "support/position.h"

namespace quorvane::test {

// Everything a search reads that a new game or the interpreter would otherwise set.
inline void ResetSearchState(Search& s) { ASSERT_TRUE(PrepareQuietSearch(s)); }

// Plays moves in coordinate form ("e2e4 g8f6") from the current position, side first.
inline void PlayMoves(Search& s, const std::string& moves, int16_t side) {
  const std::string refused = PlayLine(s, moves, side);
  ASSERT_EQ(refused, "") << "not a move here";
}

// The root list entry for a move, or nullptr.
inline const MoveNode* RootEntry(const Search& s, const std::string& move) {
  const int from = SquareOf(move.substr(0, 2));
  const int to = SquareOf(move.substr(2, 2));
  for (int i = s.TrPnt[1]; i < s.TrPnt[2]; ++i) {
    if (s.Tree[i].fromSq == from && s.Tree[i].toSq == to) return &s.Tree[i];
  }
  return nullptr;
}

inline std::string MoveText(uint16_t packed) {
  return SquareName(MoveFrom(packed)) + SquareName(MoveTo(packed));
}

inline std::string LineText(const uint16_t* line, int from = 1) {
  std::string out;
  for (int i = from; i < kMaxPly && line[i] != 0; ++i) {
    if (!out.empty()) out += ' ';
    out += MoveText(line[i]);
  }
  return out;
}

// A front end's reporter for tests: silent, but a listening search stops for waiting input
// as under the real front ends.
class ListeningReporter : public SearchReporter {
 public:
  bool InputWaiting() override;
};

// One engine turn; pondering (and, when asked, analysis) listens for input as under the
// classic front end.
inline MoveDecision Turn(Search& s, int16_t side, int16_t mode, bool listen = false) {
  ListeningReporter listening;
  InstallReporter(s, &listening);
  TurnOptions options;
  options.listen = mode == 2 || listen;
  const MoveDecision d = SelectMove(s, side, mode, options);
  InstallReporter(s, nullptr);
  return d;
}

class SearchTest : public ::testing::Test, protected Engine {
 protected:
  void SetUp() override {
    ResetEngine(s);
    ResetSearchState(s);
  }
};

}  // namespace quorvane::test

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quorvane::test {

inline bool ListeningReporter::InputWaiting() {
  pollfd p{};
  p.fd = 0;
  p.events = POLLIN;
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Replaces standard input by a pipe holding text (possibly nothing, with the writer kept
// open so nothing reads as waiting), and puts the real one back at the end.
class StdinPipe {
 public:
  explicit StdinPipe(const std::string& text) {
    int fds[2];
    if (pipe(fds) != 0) return;
    saved_ = dup(0);
    if (!text.empty() && write(fds[1], text.data(), text.size()) < 0) return;
    dup2(fds[0], 0);
    close(fds[0]);
    writer_ = fds[1];
  }
  ~StdinPipe() {
    if (saved_ >= 0) {
      dup2(saved_, 0);
      close(saved_);
    }
    if (writer_ >= 0) close(writer_);
  }
  StdinPipe(const StdinPipe&) = delete;
  StdinPipe& operator=(const StdinPipe&) = delete;

 private:
  int saved_ = -1;
  int writer_ = -1;
};

}  // namespace quorvane::test
