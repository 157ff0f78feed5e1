#include "ui/turn.h"

#include <cstdio>

#include "board/board.h"
#include "board/state.h"
#include "engine/go.h"
#include "engine/platform.h"
#include "engine/session.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/select.h"
#include "search/tt.h"
#include "strong/score.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/notation.h"

namespace quorvane {

namespace {

// The strong search's score as its report shows it: under xboard a mate is 100000 + the moves
// to mate (negative when mated), as xboard reads it; otherwise as the search gives it.
int ShownScore(const Console& s, int score) {
  if (!s.xboard_mode || !strong::IsMateScore(score)) return score;
  const int plies = strong::kMate - (score > 0 ? score : -score);
  const int moves = (plies + 1) / 2;
  return score > 0 ? 100000 + moves : -(100000 + moves);
}

// The console's and xboard's report of the engine's search, for one turn.
class ClassicReporter : public SearchReporter {
 public:
  explicit ClassicReporter(Console& s) : s_(s) {}
  void SearchStarted(int16_t side) override {
    const Console& s = s_;
    InstallInterruptHandler(TerminateSearch);
    if (!s.xboard_mode) {
      std::printf("\nMove# %d    Target= %ld    Clock: %ld\n",
                  s.TCmoves - s.TimeControl.movesLeft[side] + 1, static_cast<long>(s.ResponseTime),
                  static_cast<long>(s.TimeControl.clockSeconds[side]));
    }
  }
  void Iteration(int16_t score, const uint16_t* line, char mark) override {
    ShowResults(s_, score, line, mark);
  }
  // The strong search's lines: the same layout, the time in hundredths of a second as
  // xboard reads it.
  void Progress(const SearchProgress& p) override {
    std::printf("%2d%c  %5d %4ld %8lu   ", p.depth, p.mark, ShownScore(s_, p.score),
                static_cast<long>(p.ms / 10), static_cast<unsigned long>(p.nodes));
    for (int i = 1; i <= 20 && p.line[i] != 0; ++i) {
      s_.notation() = algbr(s_.pos, MoveFrom(p.line[i]), MoveTo(p.line[i]), 0);
      std::printf("%s ", s_.mvstr1);
    }
    std::printf("\n");
  }
  bool InputWaiting() override { return quorvane::InputWaiting(); }
  bool StopNow() override { return stopSearch != 0; }

 private:
  Console& s_;
};

void Announce(const char* text) { std::printf("%s\n", text); }

// The engine's move for xboard. The strong search names its promotion piece, as the protocol
// asks; the classic line stays as it always was.
void PrintXboardMove(const Console& s, const MoveDecision& d) {
  const bool promotion = StrongSearchChosen(s) && (d.flags & MovePromote) != 0;
  std::printf("move %s%s\n", s.mvstr1, promotion ? "q" : "");
}

void PrintStatistics(const MoveStatistics& s) {
  std::printf("Nodes= %ld  Eval= %ld  Hash= %ld  Rate= %ld  ", static_cast<long>(s.nodes),
              static_cast<long>(s.evalNodes), static_cast<long>(s.hashHits),
              static_cast<long>(s.rate));
  std::printf("CPU= %.2ld:%.2ld.%.2ld\n\n", static_cast<long>(s.cpu / 6000),
              static_cast<long>((s.cpu % 6000) / 100), static_cast<long>(s.cpu % 100));
}

// The result an interface understands, so it ends the game instead of waiting for a move.
const char* ResultLine(DrawKind draw) {
  switch (draw) {
    case DrawKind::Repetition: return "1/2-1/2 {Draw by repetition}";
    case DrawKind::FiftyMoves: return "1/2-1/2 {50 move rule}";
    default: return "1/2-1/2 {Stalemate}";
  }
}

// The move line and the announcements, and what they mean for the play flags; true when an
// announcement set force or mate.
bool Announce(Console& s, const MoveDecision& d) {
  switch (d.outcome) {
    case MoveOutcome::Resigned:
      Announce("resign");
      s.force = 1;
      return true;
    case MoveOutcome::Moved:
      if (s.xboard_mode) PrintXboardMove(s, d);
      if (d.score == kMateNow) {
        Announce("Quorvane mates!");
        if (!s.analyze_on) Announce("computer mates");
        s.force = 1;
        return true;
      } else if (d.score > kMateRange) {
        Announce("Quorvane will soon mate!");
      }
      break;
    case MoveOutcome::Drawn:
      if (d.played) {
        if (s.xboard_mode) PrintXboardMove(s, d);
        Announce("game is a draw");
        if (s.xboard_mode) Announce(ResultLine(d.draw));
        s.force = 1;
      } else {
        Announce("game is a draw");
        if (s.xboard_mode && d.draw == DrawKind::Repetition) Announce(ResultLine(d.draw));
        s.mate = s.force = 1;
      }
      return true;
    case MoveOutcome::Mated:
      Announce("resign");
      s.mate = s.force = 1;
      return true;
    case MoveOutcome::NoMove: break;
  }
  return false;
}

}  // namespace

void EngineMove(Console& s, int16_t side, int16_t mode) {
  if (mode != kPonder && s.xboard_mode && s.GameCnt >= kMaxGamePlies - 1) {
    // No room for another move: say so rather than play past the record.
    std::printf("tellusererror Game record full\n");
    s.force = 1;
    bothsides = 0;
    return;
  }
  ClassicReporter classic(s);
  GoRequest request;
  request.side = side;
  request.mode = mode;
  TurnOptions& options = request.options;
  // Under an interface's clock the engine's own move is timed in milliseconds.
  options.msTiming = s.xboard_mode && s.TCflag != 0 && !s.analyze_on;
  // Pondering and analysis give way to the next line of input.
  options.listen = mode == kPonder || s.analyze_on != 0;
  // Under xboard the analysed position belongs to the interface.
  options.play = !(s.analyze_on && s.xboard_mode);
  stopSearch = 0;  // an interrupt from before the turn stops nothing
  const MoveDecision d = Go(s, request, classic);
  if (mode == kPonder) return;
  if (!options.play) {
    bothsides = 0;  // self-play cannot go on without a move
    return;
  }

  if (d.played) {
    s.notation() =
        algbr(s.pos, MoveFrom(d.move), MoveTo(d.move), static_cast<int16_t>(d.flags & MoveCastle));
  } else {
    s.mvstr1[0] = '\0';
  }
  if (!s.xboard_mode) {
    PrintStatistics(d.stats);
    UpdateDisplay(s, 0, 0, 1, 0);
    std::printf("My move is: %s\n\n", s.mvstr1);
    if (s.beep) std::printf("%c", 7);
  }
  bool gameOver = Announce(s, d);

  if (d.score == kMateNow || d.score == kMated) {
    s.mate = 1;
    gameOver = true;
    s.hint = 0;
  } else if (s.mate) {
    s.hint = 0;
  }
  if (bothsides && d.outcome == MoveOutcome::Drawn &&
      (d.played || d.draw == DrawKind::Repetition)) {
    quit = 1;
  }
  // Self-play ends with the game: a resignation or a mate leaves no side to move on alone.
  if (gameOver) bothsides = 0;
  // The console's game record ends at 300 plies; under an interface long games play on.
  if (!s.xboard_mode && s.GameCnt > 290) quit = 1;
}

}  // namespace quorvane
