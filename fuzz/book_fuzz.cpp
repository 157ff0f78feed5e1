// The book reader fed arbitrary files; the book read must be well formed, and playing from
// it must only ever make legal moves.
#include <string>

#include "board/board.h"
#include "board/state.h"
#include "harness.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/select.h"
#include "ui/console.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/turn.h"

namespace {

constexpr int kMaxLineMoves = 99;
constexpr int kPlies = 10;

void CheckBook(const quorvane::Search& s, size_t size) {
  using namespace quorvane;
  size_t lines = 0;
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    // Each opening needs at least four characters of the file, so there cannot be more.
    if (++lines > size / 4 + 1) fuzz::Fail("book", "more openings than the file can hold");
    if (line->moves == nullptr || line->moves[0] == 0) fuzz::Fail("book", "an empty opening");
    int n = 0;
    for (; line->moves[n] != 0; ++n) {
      if (n >= kMaxLineMoves) fuzz::Fail("book", "an opening of more than 99 moves");
      const uint16_t mv = line->moves[n];
      if (MoveFrom(mv) > 63 || MoveTo(mv) > 63) fuzz::Fail("book", "a move off the board");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quorvane::fuzz::EnterSandbox(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvane;
  fuzz::ClearSandbox();
  fuzz::ResetProcessState();
  const auto engine = fuzz::StartEngine();
  Console& s = *engine;
  s.xboard_mode = 1;
  NewConsoleGame(s);  // no book in the working directory: Book stays empty
  if (s.Book != nullptr) fuzz::Fail("harness", "a book came from elsewhere");

  fuzz::WriteSandboxFile("quorvane.book", data, size);
  fuzz::SetConfined(true);
  GetOpenings(s.book());
  fuzz::SetConfined(false);
  CheckBook(s, size);

  // Both sides from the book as far as it goes, then shallow searches.
  s.MaxSearchDepth = 1;
  s.Level = 1000;
  s.time0 = CurrentTime();  // as a new game sets it: the clock arithmetic counts from here
  int16_t side = ColorWhite;
  for (int ply = 0; ply < kPlies && !s.mate; ++ply) {
    s.force = 0;
    EngineMove(s, side, 1);  // checked by the harness
    side = otherside[side];
  }
  fuzz::CheckGame(s, "after book play");

  FreeBook(s.book());
  if (s.Book != nullptr) fuzz::Fail("book", "FreeBook left lines behind");
  return 0;
}
