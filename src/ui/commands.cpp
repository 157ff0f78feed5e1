#include "ui/commands.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/movetext.h"
#include "board/state.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/tt.h"
#include "ui/display.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/gamefile.h"
#include "ui/globals.h"
#include "ui/notation.h"
#include "ui/pgn.h"
#include "ui/platform.h"
#include "ui/startup.h"
#include "ui/turn.h"

namespace quorvane {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads a leading decimal number of text (blanks first, an optional sign) clamped to
// [lo, hi]; false when there is none. end is left after the digits.
bool ScanNumber(const char* text, long lo, long hi, long* value, const char** end) {
  char* stop = nullptr;
  long v = std::strtol(text, &stop, 10);
  if (stop == text) return false;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  *value = v;
  *end = stop;
  return true;
}

// The xboard engine can be told it sees these features only; each is one line.
void PrintFeatures() {
  std::printf("\nfeature colors=1\n");
  std::printf("feature myname=\"Quorvane %s\"\n", kVersion);
  std::printf("feature time=1\n");
  std::printf("feature pause=0\n");
  std::printf("feature sigint=0\n");
  std::printf("feature sigterm=0\n");
  std::printf("feature reuse=0\n");
  std::printf("feature analyze=1\n");
  std::printf("feature done=1\n");
}

// "level moves base increment", the base as minutes or minutes:seconds; fields the line
// does not supply count as 0.
void LevelCommand(const char* line) {
  long moves = 0, minutes = 0, seconds = 0, inc = 0;
  const char* p = line + std::strlen("level");
  const char* end = p;
  // Bounds keep 60 x minutes + seconds and the clock arithmetic inside 32 bits.
  if (ScanNumber(p, -32768, 32767, &moves, &end)) {
    p = end;
    if (ScanNumber(p, -1000000, 1000000, &minutes, &end)) {
      p = end;
      if (*p == ':' && ScanNumber(p + 1, 0, 32767, &seconds, &end)) p = end;
      ScanNumber(p, -1000000, 1000000, &inc, &end);
    }
  }
  OperatorTime = 0;
  TCmoves = static_cast<int16_t>(moves);
  TCminutes = static_cast<int32_t>(minutes);
  TCseconds = static_cast<int16_t>(seconds);
  increment = static_cast<int32_t>(inc);
  if (moves == 0) {
    TCflag = kWholeGame;
  } else if (moves >= 2) {
    TCflag = kMovesInMinutes;
  } else {
    TCflag = kTimePerMove;
  }
  SetTimeControl(theSearch);
  const long secs = TCflag ? TCminutes * 60L + TCseconds : TCminutes;
  if (moves == 0 && minutes == 9999 && inc == 9999) {
    std::printf("time control = infinite [wb analysis mode]\n");
  } else {
    std::printf("time control = %d moves in %ld secs %ld increment\n", TCmoves, secs,
                static_cast<long>(increment));
  }
}

// Searches the position for the side to move and reports. At the console the move found is
// played, as in a game; under xboard the position stays the interface's. Either way opponent
// is left as the side to move afterwards, so the next move is read for the right side.
void AnalyzeCommand() {
  analyze_on = 1;
  force = 1;
  computer = player;
  if (AnalyzeUsesLongControl()) {
    TCminutes = 57600;
    SetTimeControl(theSearch);
  }
  const int16_t side = computer;
  const int16_t before = GameCnt;
  EngineMove(side, kPlayMove);
  const int16_t toMove = GameCnt != before ? otherside[side] : side;
  opponent = toMove;
  computer = otherside[toMove];
}

bool Is(const char* word, const char* keyword) { return std::strcmp(word, keyword) == 0; }

// "time N" / "otim N": the interface's clocks in centiseconds, for the engine's next move.
// Only an interface's report counts, and only a plain number within reach of a real clock.
void ClockReport(const char* line, int64_t* report) {
  if (!xboard_mode) return;
  const char* p = line;
  while (*p != '\0' && !IsBlank(*p)) ++p;  // the keyword
  while (*p != '\0' && IsBlank(*p)) ++p;
  if (*p < '0' || *p > '9') return;
  constexpr long kMaxCs = 100L * 60 * 60 * 24 * 200;  // some 200 days, within 32 bits
  long cs = 0;
  const char* end = p;
  if (!ScanNumber(p, 0, kMaxCs + 1, &cs, &end) || cs > kMaxCs) return;
  if (*end != '\0' && !IsBlank(*end)) return;
  *report = cs;
}

// The commands, one handler each; a handler returns true when the reading ends (the engine
// acts next).

bool Board(const char*, const char*) {
  UpdateDisplay(0, 0, 1, 0);
  return false;
}

// "quit" and "exit" end the program; while analysing, "quit" is ignored and "exit" leaves
// the analysis.
bool Quit(const char* word, const char*) {
  if (!analyze_on) {
    quit = 1;
  } else if (Is(word, "exit")) {
    analyze_on = 0;
  }
  return false;
}

bool Analyze(const char*, const char*) {
  AnalyzeCommand();
  return false;
}

bool Xboard(const char*, const char*) {
  xboard_mode = 1;
  return false;
}

bool Post(const char*, const char*) {
  post = !post;
  return false;
}

bool Edit(const char*, const char*) {
  EditBoard();
  return false;
}

bool Go(const char*, const char*) { return true; }

bool Force(const char*, const char*) {
  force = !force;
  return false;
}

bool StopKey(const char*, const char*) {
  InstallInterruptHandler(TerminateSearch);
  return false;
}

bool Protover(const char*, const char*) {
  PrintFeatures();
  return false;
}

bool LevelLine(const char*, const char* line) {
  LevelCommand(line);
  return false;
}

bool Result(const char*, const char*) {
  force = 1;  // the game's result itself is of no use to us
  return false;
}

bool NoBook(const char*, const char*) {
  FreeBook(openingBook);
  Book = nullptr;
  return false;
}

// After a take-back the moves read next are those of the side to move again, so that in force
// mode, where both sides' moves are typed in turn, the turn stays right.
void ReadMovesOf(int16_t side) {
  if (side != ColorWhite && side != ColorBlack) return;
  opponent = side;
  computer = otherside[side];
}

bool UndoOne(const char*, const char*) {
  if (GameCnt >= 0) ReadMovesOf(Undo());
  return false;
}

bool New(const char*, const char*) {
  NewGame();
  return false;
}

bool List(const char*, const char*) {
  ListCommand();
  return false;
}

bool Hash(const char*, const char*) {
  hashflag = !hashflag;
  // The keys were not kept up to date while the table was off.
  if (hashflag) RecomputeKeys(position);
  return false;
}

bool Beep(const char*, const char*) {
  beep = !beep;
  return false;
}

bool Recapture(const char*, const char*) {
  rcptr = !rcptr;
  return false;
}

bool Hint(const char*, const char*) {
  notation = algbr(position, MoveFrom(hint), MoveTo(hint), 0);
  std::printf("try %s\n", mvstr1);
  return false;
}

bool Zero(const char*, const char*) {
  EmptyHashTable(transposition, hashflag);
  return false;
}

bool Help(const char*, const char*) {
  ShowHelp();
  return false;
}

bool Both(const char*, const char*) {
  bothsides = !bothsides;
  Sdepth = 0;
  EngineMove(opponent, kPlayMove);
  return true;
}

bool Reverse(const char*, const char*) {
  reverse = !reverse;
  UpdateDisplay(0, 0, 1, 0);
  return false;
}

bool Switch(const char*, const char*) {
  force = 0;
  Sdepth = 0;
  computer = otherside[computer];
  opponent = otherside[opponent];
  return true;
}

// "white" and "black": the engine's colour; it moves after "go" or the user's move.
bool Colour(const char* word, const char*) {
  computer = Is(word, "white") ? ColorWhite : ColorBlack;
  opponent = otherside[computer];
  force = 0;
  Sdepth = 0;
  return false;
}

// One move of each side; when the second take-back is refused, the turn follows the first.
bool Remove(const char*, const char*) {
  if (GameCnt > 0) {
    const int16_t first = Undo();
    if (first != ColorNone) {
      const int16_t second = Undo();
      ReadMovesOf(second != ColorNone ? second : first);
    }
  }
  return false;
}

// The word after the command on its line: the file name of "save", "get" and "pgn" ("" when
// the line holds none, and the command asks for one).
std::string NameOnLine(const char* line) {
  const char* p = line;
  while (*p != '\0' && !IsBlank(*p)) ++p;  // the keyword
  while (*p != '\0' && IsBlank(*p)) ++p;
  const char* end = p;
  while (*end != '\0' && !IsBlank(*end)) ++end;
  return std::string(p, end);
}

const char* OrAsk(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

bool Get(const char*, const char* line) {
  GetGame(OrAsk(NameOnLine(line)));
  return false;
}

bool Save(const char*, const char* line) {
  SaveGame(OrAsk(NameOnLine(line)));
  return false;
}

bool Depth(const char*, const char*) {
  SetDepthCommand();
  return false;
}

bool Random(const char*, const char*) {
  dither = 6;
  return false;
}

bool Easy(const char*, const char*) {
  easy = 1;
  return false;
}

bool Hard(const char*, const char*) {
  easy = 0;
  return false;
}

bool Contempt(const char*, const char*) {
  SetContemptCommand();
  return false;
}

bool Values(const char*, const char*) {
  ShowPositionValues();
  return false;
}

bool Debug(const char*, const char*) {
  DebugValues();
  return false;
}

bool Test(const char*, const char*) {
  TestSpeed();
  return false;
}

bool Time(const char*, const char* line) {
  ClockReport(line, &ReportedEngineCs);
  return false;
}

bool Otim(const char*, const char* line) {
  ClockReport(line, &ReportedOpponentCs);
  return false;
}

bool Pgn(const char*, const char* line) {
  PgnCommand(OrAsk(NameOnLine(line)));
  return false;
}

// Hands over to the UCI front end, when there is one.
bool Uci(const char*, const char*) {
  RequestUci();
  return UciRequested();
}

struct Command {
  const char* keyword;
  bool (*run)(const char* word, const char* line);
  const char* help;  // its line of the help summary, or nullptr
};

// A word is compared with each keyword exactly, so no two entries can both match: the order
// below is the order of the help summary, then the commands it leaves out.
const Command kCommands[] = {
    {"level", LevelLine, "level nmoves minutes increment"},
    {"edit", Edit, "edit      edit board"},
    {"switch", Switch, "switch    sides with computer"},
    {"white", Colour, "white     computer plays white"},
    {"black", Colour, "black     computer plays black"},
    {"go", Go, "go        start engine search"},
    {"reverse", Reverse, "reverse   board display"},
    {"both", Both, "both      computer match"},
    {"random", Random, "random    randomize play"},
    {"undo", UndoOne, "undo      undo last move"},
    {"depth", Depth, "depth     set maximum search depth"},
    {"post", Post, "post      principle variation"},
    {"hint", Hint, "hint      suggest a move"},
    {"bd", Board, "bd        redraw board"},
    {"force", Force, "force     enter game moves"},
    {"save", Save, "save      game to file"},
    {"get", Get, "get       game from file"},
    {"new", New, "new       start new game"},
    {"quit", Quit, "quit      exit CHESS"},
    {"exit", Quit, nullptr},
    {"analyze", Analyze, nullptr},
    {"xboard", Xboard, nullptr},
    {"?", StopKey, nullptr},
    {"protover", Protover, nullptr},
    {"result", Result, nullptr},
    {"book", NoBook, nullptr},
    {"list", List, nullptr},
    {"hash", Hash, nullptr},
    {"beep", Beep, nullptr},
    {"rcptr", Recapture, nullptr},
    {"zero", Zero, nullptr},
    {"help", Help, nullptr},
    {"remove", Remove, nullptr},
    {"easy", Easy, nullptr},
    {"hard", Hard, nullptr},
    {"contempt", Contempt, nullptr},
    {"p", Values, nullptr},
    {"debug", Debug, nullptr},
    {"test", Test, nullptr},
    {"time", Time, nullptr},
    {"otim", Otim, nullptr},
    {"pgn", Pgn, nullptr},
    {"uci", Uci, nullptr},
};

// The lines of the summary that are not commands: how moves are typed.
const char* const kMoveHelp[] = {
    "g1f3      move from g1 to f3",
    "nf3       move knight to f3",
    "o-o       castle king side",
    "o-o-o     castle queen side",
};

}  // namespace

bool ExecuteCommand(const char* word, const char* line) {
  for (const Command& c : kCommands) {
    if (Is(word, c.keyword)) return c.run(word, line);
  }
  return false;  // any other word is ignored
}

void ShowHelp() {
  ShowMessage("\nCHESS command summary");
  for (const char* text : kMoveHelp) ShowMessage(text);
  for (const Command& c : kCommands) {
    if (c.help != nullptr) ShowMessage(c.help);
  }
  ShowMessage(computer == ColorWhite ? "Computer is WHITE" : "Computer is BLACK");
  char buf[64];
  std::snprintf(buf, sizeof buf, "Response time: %ld", static_cast<long>(Level));
  ShowMessage(buf);
  if (easy) ShowMessage("Easy mode ON");
  std::snprintf(buf, sizeof buf, "Maximum Depth: %d", MaxSearchDepth);
  ShowMessage(buf);
  if (dither) ShowMessage("Random ON\n");
  ShowMessage(hashflag ? "Transposition table: ON" : "Transposition table: OFF");
}

}  // namespace quorvane
