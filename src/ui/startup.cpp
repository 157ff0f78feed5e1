#include "ui/startup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/keys.h"
#include "board/state.h"
#include "engine/platform.h"
#include "engine/session.h"
#include "engine/version.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"
#include "ui/command_line.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/gamefile.h"
#include "ui/input.h"
#include "ui/interp.h"
#include "ui/turn.h"

namespace quorvane {

namespace {

// The keys once came from std::rand() at start-up and took the first kHashCodeDraws values;
// the noise of "random" play without a book has always begun after them, and still does.
void SkipTheKeysDraws(GlibcRand& noise) {
  for (int i = 0; i < kHashCodeDraws; ++i) noise.Next();
}

// A command-line number as atoi reads it (none: 0), bounded so the clock arithmetic stays in
// range.
long ArgNumber(const char* text, long lo, long hi) {
  long v = 0;
  ScanNumber(text, lo, hi, &v);
  return v;
}

// None: the defaults. One number: seconds per move. Two: moves and minutes, read like "level".
void ReadClockNumbers(Console& s, const std::vector<std::string>& numbers) {
  if (numbers.size() == 1) {
    s.Level = static_cast<int32_t>(ArgNumber(numbers[0].c_str(), -1000000, 1000000));
  } else if (numbers.size() == 2) {
    s.TCmoves = static_cast<int16_t>(ArgNumber(numbers[0].c_str(), -32768, 32767));
    s.TCminutes = static_cast<int32_t>(ArgNumber(numbers[1].c_str(), -1000000, 1000000));
    s.TCseconds = 0;
    if (s.TCmoves == 0) {
      s.TCflag = kWholeGame;
    } else if (s.TCmoves >= 2) {
      s.TCflag = kMovesInMinutes;
    } else {
      s.TCflag = kTimePerMove;  // the second number is then the time per move in seconds
    }
    SetTimeControl(s);
  }
}

// A fresh build or an unpacked copy finds its book beside the program.
void FindBookBesideExecutable(Console& s, const char* argv0) {
  const std::string dir = ExecutableDirectory(argv0);
  if (!dir.empty()) SetBookBesideExecutable(s.book(), (dir + "quorvane.book").c_str());
}

void PrintBanner() {
  std::printf("\n");
  std::printf("Quorvane %s by the Quorvane developers, November 2009\n", kVersion);
  std::printf("xboard protocol support by the Quorvane developers  %s\n", kBuildDate);
  std::printf("\n");
  std::printf("This version works via a winboard\n");
  std::printf("protocol compatible chess interface.\n");
  std::printf("type 'exit' or 'quit' to terminate.\n");
  std::printf("\n");
}

void MainLoop(Console& s) {
  while (!quit) {
    if (bothsides && !s.mate) {
      EngineMove(s, s.opponent, kPlayMove);
    } else {
      InputCommand(s);
    }
    if (quit) break;
    if (s.mate || s.force) continue;
    EngineMove(s, s.computer, kPlayMove);
  }
}

// Help, version, a refusal or a tool: what the command line asks instead of a game, with its exit
// status in *status; false for a game.
bool AnswerInsteadOfPlaying(const CommandLine& line, const std::vector<SubCommand>& subCommands,
                            int* status) {
  switch (line.action) {
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help'.\n", line.error.c_str());
      *status = 2;
      return true;
    case CommandLine::Action::Help:
      std::fputs(UsageText(subCommands).c_str(), stdout);
      *status = 0;
      return true;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      *status = 0;
      return true;
    case CommandLine::Action::RunSubCommand: *status = line.subCommand->run(line); return true;
    case CommandLine::Action::Play: break;
  }
  return false;
}

}  // namespace

int RunProgram(Console& s, int argc, char** argv, int (*uciMain)(EngineSession&),
               const std::vector<SubCommand>& subCommands) {
  const CommandLine line = ParseCommandLine(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), subCommands);
  int status = 0;
  if (AnswerInsteadOfPlaying(line, subCommands, &status)) return status;
  OfferUci(s, uciMain);
  if (!AllocateHashTable(s.table())) return -1;
  SkipTheKeysDraws(s.eval.noise);
  s.Level = 0;
  s.TCflag = 0;
  s.OperatorTime = 0;
  s.time0 = CurrentTime();  // a control from the command line starts the clock before the new game
  s.time0Ms = CurrentTimeMs();
  if (line.searchGiven) ChooseSearch(s, line.search);
  ReadClockNumbers(s, line.numbers);
  MakeStreamsUnbuffered();
  InstallInterruptHandler(catch_sigint);
  PrintBanner();
  if (s.Level == 0 && s.TCflag == 0) s.Level = 5;
  FindBookBesideExecutable(s, argc > 0 ? argv[0] : nullptr);
  NewConsoleGame(s);
  MainLoop(s);
  if (UciRequested(s)) return HandOverToUci(s);
  FreeHashTable(s.table());
  ExitChess(s);
  return 0;
}

int RunMain(int argc, char** argv, int (*uciMain)(EngineSession&),
            const std::vector<SubCommand>& subCommands) {
  const auto engine = std::make_unique<Console>();  // the program's one engine object
  return RunProgram(*engine, argc, argv, uciMain, subCommands);
}

void ExitChess(Console& s) { ListGame(s); }

}  // namespace quorvane
