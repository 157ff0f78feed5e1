#include "ui/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/keys.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"
#include "ui/display.h"
#include "ui/flags.h"
#include "ui/gamefile.h"
#include "ui/globals.h"
#include "ui/interp.h"
#include "ui/pgn.h"
#include "ui/platform.h"
#include "ui/turn.h"

namespace quorvane {

const char* const kVersion = "2.03 QM";
const char* const kBuildDate = "11-26-2009";

namespace {

// The keys once came from std::rand() at start-up and took the first kHashCodeDraws values;
// the noise of "random" play without a book has always begun after them, and still does.
void SkipTheKeysDraws(GlibcRand& noise) {
  for (int i = 0; i < kHashCodeDraws; ++i) noise.Next();
}

// A command-line number as atoi reads it, bounded so the clock arithmetic stays in range.
long ArgNumber(const char* text, long lo, long hi) {
  long v = std::strtol(text, nullptr, 10);
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// None: the defaults. One number: seconds per move. Two: moves and minutes, read like "level".
void ReadCommandLine(int argc, char** argv) {
  if (argc == 2) {
    Level = static_cast<int32_t>(ArgNumber(argv[1], -1000000, 1000000));
  } else if (argc == 3) {
    TCmoves = static_cast<int16_t>(ArgNumber(argv[1], -32768, 32767));
    TCminutes = static_cast<int32_t>(ArgNumber(argv[2], -1000000, 1000000));
    TCseconds = 0;
    if (TCmoves == 0) {
      TCflag = kWholeGame;
    } else if (TCmoves >= 2) {
      TCflag = kMovesInMinutes;
    } else {
      TCflag = kTimePerMove;  // the second number is then the time per move in seconds
    }
    SetTimeControl(theSearch);
  }
}

// A fresh build or an unpacked copy finds its book beside the program.
void FindBookBesideExecutable(const char* argv0) {
  const std::string dir = ExecutableDirectory(argv0);
  if (!dir.empty()) SetBookBesideExecutable(openingBook, (dir + "quorvane.book").c_str());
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

void MainLoop() {
  while (!quit) {
    if (bothsides && !mate) {
      EngineMove(opponent, kPlayMove);
    } else {
      InputCommand();
    }
    if (quit) break;
    if (mate || force) continue;
    EngineMove(computer, kPlayMove);
  }
}

}  // namespace

namespace {
int (*uciEntry)() = nullptr;
bool uciRequested = false;
}  // namespace

bool UciRequested() { return uciRequested; }

void RequestUci() {
  if (uciEntry == nullptr) return;  // no UCI front end here: the word is ignored, as before
  uciRequested = true;
  quit = 1;
}

int RunMain(int argc, char** argv, int (*uciMain)()) {
  uciEntry = uciMain;
  uciRequested = false;
  if (!AllocateHashTable(transposition)) return -1;
  SkipTheKeysDraws(theSearch.eval.noise);
  Level = 0;
  TCflag = 0;
  OperatorTime = 0;
  time0 = CurrentTime();  // a control from the command line starts the clock before NewGame
  time0Ms = CurrentTimeMs();
  ReadCommandLine(argc, argv);
  MakeStreamsUnbuffered();
  InstallInterruptHandler(catch_sigint);
  PrintBanner();
  if (Level == 0 && TCflag == 0) Level = 5;
  FindBookBesideExecutable(argc > 0 ? argv[0] : nullptr);
  NewGame();
  MainLoop();
  if (uciRequested) return uciEntry();
  FreeHashTable(transposition);
  ExitChess();
  return 0;
}

void NewGame() {
  bothsides = 0;
  quit = 0;
  playFlags = PlayFlags{};            // mate, force, reverse off; post, beep, easy on
  engineSettings = EngineSettings{};  // no noise, no contempt, depth 29
  hashflag = 1;                       // the table on
  gameFacts = GameFacts{};
  sides = Sides{};  // the engine plays black
  et0 = 0;
  NodeCnt = 0;
  GameCnt = -1;
  Game50 = 0;
  epsquare = 0;
  castld = {0, 0};
  kingmoved = {0, 0};
  Mvboard.fill(0);
  CptrFlag[0] = 0;
  PawnThreat[0] = 0;
  Pscore[0] = kNoScoreYet;
  Tscore[0] = kNoScoreYet;
  ReportedEngineCs = ReportedOpponentCs = -1;
  PlaceStartingPieces(position);
  RememberNewGame();
  UpdateDisplay(0, 0, 1, 0);
  InitializeStats(position);
  time0 = CurrentTime();
  ElapsedTime(theSearch, kTurnBoundary);
  GetOpenings(openingBook);
}

void ExitChess() { ListGame(); }

// The handlers re-install a handler and store whole flags, nothing else.
void catch_sigint(int) { InstallInterruptHandler(catch_sigint); }

void Die(int) {
  InstallInterruptHandler(catch_sigint);
  quit = 1;
}

void TerminateSearch(int) {
  InstallInterruptHandler(catch_sigint);
  stopSearch = 1;
  bothsides = 0;
  InstallInterruptHandler(Die);
}

}  // namespace quorvane
