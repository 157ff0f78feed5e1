#include "ui/commands.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/movetext.h"
#include "board/state.h"
#include "engine/platform.h"
#include "engine/session.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/tt.h"
#include "strong/threads.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/gamefile.h"
#include "ui/input.h"
#include "ui/notation.h"
#include "ui/pgn.h"
#include "ui/turn.h"

namespace quorvane {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The xboard engine can be told it sees these features only; each is one line.
void PrintFeatures(const Console& s) {
  std::printf("\nfeature colors=1\n");
  std::printf("feature myname=\"%s\"\n", EngineName(s).c_str());
  std::printf("feature time=1\n");
  std::printf("feature pause=0\n");
  std::printf("feature sigint=0\n");
  std::printf("feature sigterm=0\n");
  std::printf("feature reuse=0\n");
  std::printf("feature analyze=1\n");
  // The strong search takes the interface's "cores"; the classic one has one thread.
  if (StrongSearchChosen(s)) std::printf("feature smp=1\n");
  std::printf("feature done=1\n");
}

// The thousandths of a second after the decimal point of the number at text, whose whole
// part ends at end ("0.1" gives 100, digits past the third are dropped); 0 without a fraction
// and for a negative number.
int16_t FractionMs(const char* text, const char* end) {
  while (IsBlank(*text)) ++text;
  if (*text == '-' || *end != '.') return 0;
  int ms = 0;
  const char* d = end + 1;
  for (int scale = 100; scale > 0 && std::isdigit(static_cast<unsigned char>(*d)); scale /= 10) {
    ms += (*d++ - '0') * scale;
  }
  return static_cast<int16_t>(ms);
}

// "level moves base increment", the base as minutes or minutes:seconds; fields the line
// does not supply count as 0. An increment's fraction of a second is kept apart for the strong
// search; the classic control reads its whole seconds, as it always did.
void LevelCommand(Console& s, const char* line) {
  long moves = 0, minutes = 0, seconds = 0, inc = 0;
  int16_t fractionMs = 0;
  const char* p = line + std::strlen("level");
  const char* end = p;
  // Bounds keep 60 x minutes + seconds and the clock arithmetic inside 32 bits.
  if (ScanNumber(p, -32768, 32767, &moves, &end)) {
    p = end;
    if (ScanNumber(p, -1000000, 1000000, &minutes, &end)) {
      p = end;
      if (*p == ':' && ScanNumber(p + 1, 0, 32767, &seconds, &end)) p = end;
      if (ScanNumber(p, -1000000, 1000000, &inc, &end)) fractionMs = FractionMs(p, end);
    }
  }
  s.OperatorTime = 0;
  s.TCmoves = static_cast<int16_t>(moves);
  s.TCminutes = static_cast<int32_t>(minutes);
  s.TCseconds = static_cast<int16_t>(seconds);
  s.increment = static_cast<int32_t>(inc);
  s.incrementFractionMs = fractionMs;
  if (moves == 0) {
    s.TCflag = kWholeGame;
  } else if (moves >= 2) {
    s.TCflag = kMovesInMinutes;
  } else {
    s.TCflag = kTimePerMove;
  }
  SetTimeControl(s);
  const long secs = s.TCflag ? s.TCminutes * 60L + s.TCseconds : s.TCminutes;
  if (moves == 0 && minutes == 9999 && inc == 9999) {
    std::printf("time control = infinite [wb analysis mode]\n");
  } else {
    std::printf("time control = %d moves in %ld secs %ld increment\n", s.TCmoves, secs,
                static_cast<long>(s.increment));
  }
}

// Searches the position for the side to move and reports. At the console the move found is
// played, as in a game; under xboard the position stays the interface's. Either way opponent
// is left as the side to move afterwards, so the next move is read for the right side.
void AnalyzeCommand(Console& s) {
  s.analyze_on = 1;
  s.force = 1;
  s.computer = s.player;
  if (AnalyzeUsesLongControl()) {
    s.TCminutes = 57600;
    SetTimeControl(s);
  }
  const int16_t side = s.computer;
  const int16_t before = s.GameCnt;
  EngineMove(s, side, kPlayMove);
  const int16_t toMove = s.GameCnt != before ? otherside[side] : side;
  s.opponent = toMove;
  s.computer = otherside[toMove];
}

bool Is(const char* word, const char* keyword) { return std::strcmp(word, keyword) == 0; }

}  // namespace

bool AnalysisGoesOn(const Console& s) {
  return s.analyze_on && s.xboard_mode && StrongSearchChosen(s);
}

void ResumeAnalysis(Console& s) { AnalyzeCommand(s); }

namespace {

// "time N" / "otim N": the interface's clocks in centiseconds, for the engine's next move.
// Only an interface's report counts, and only a plain number within reach of a real clock.
void ClockReport(const Console& s, const char* line, int64_t* report) {
  if (!s.xboard_mode) return;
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

bool Board(Console& s, const char*, const char*) {
  UpdateDisplay(s, 0, 0, 1, 0);
  return false;
}

// "quit" and "exit" end the program; while analysing, "exit" leaves the analysis, and "quit"
// is ignored (but ends the program where the analysis goes on until "exit").
bool Quit(Console& s, const char* word, const char*) {
  if (!s.analyze_on || (AnalysisGoesOn(s) && Is(word, "quit"))) {
    quit = 1;
  } else if (Is(word, "exit")) {
    s.analyze_on = 0;
  }
  return false;
}

bool Analyze(Console& s, const char*, const char*) {
  AnalyzeCommand(s);
  return false;
}

bool Xboard(Console& s, const char*, const char*) {
  s.xboard_mode = 1;
  return false;
}

bool Post(Console& s, const char*, const char*) {
  s.post = !s.post;
  return false;
}

bool Edit(Console& s, const char*, const char*) {
  EditBoard(s);
  return false;
}

bool StartThinking(Console&, const char*, const char*) { return true; }

bool Force(Console& s, const char*, const char*) {
  s.force = !s.force;
  return false;
}

bool StopKey(Console&, const char*, const char*) {
  InstallInterruptHandler(TerminateSearch);
  return false;
}

bool Protover(Console& s, const char*, const char*) {
  PrintFeatures(s);
  return false;
}

bool LevelLine(Console& s, const char*, const char* line) {
  LevelCommand(s, line);
  return false;
}

bool Result(Console& s, const char*, const char*) {
  s.force = 1;  // the game's result itself is of no use to us
  return false;
}

bool NoBook(Console& s, const char*, const char*) {
  FreeBook(s.book());
  s.Book = nullptr;
  return false;
}

// After a take-back in force mode, where both sides' moves are typed in turn (and where an
// interface always takes moves back), the moves read next are those of the side to move again.
// Outside force mode the user keeps their colour: after "undo" and "go" the engine plays its
// own colour again.
void ReadMovesOf(Console& s, int16_t side) {
  if (!s.force) return;
  if (side != ColorWhite && side != ColorBlack) return;
  s.opponent = side;
  s.computer = otherside[side];
}

bool UndoOne(Console& s, const char*, const char*) {
  if (s.GameCnt >= 0) ReadMovesOf(s, Undo(s));
  return false;
}

bool New(Console& s, const char*, const char*) {
  NewConsoleGame(s);
  return false;
}

bool List(Console& s, const char*, const char*) {
  ListCommand(s);
  return false;
}

bool Hash(Console& s, const char*, const char*) {
  s.pos.hashflag = !s.pos.hashflag;
  // The keys were not kept up to date while the table was off.
  if (s.pos.hashflag) RecomputeKeys(s.pos);
  return false;
}

bool Beep(Console& s, const char*, const char*) {
  s.beep = !s.beep;
  return false;
}

bool Recapture(Console& s, const char*, const char*) {
  s.rcptr = !s.rcptr;
  return false;
}

bool Hint(Console& s, const char*, const char*) {
  s.notation() = algbr(s.pos, MoveFrom(s.hint), MoveTo(s.hint), 0);
  std::printf("try %s\n", s.mvstr1);
  return false;
}

bool Zero(Console& s, const char*, const char*) {
  EmptyHashTable(s.table(), s.pos.hashflag);
  return false;
}

bool Help(Console& s, const char*, const char*) {
  ShowHelp(s);
  return false;
}

bool Both(Console& s, const char*, const char*) {
  bothsides = !bothsides;
  s.Sdepth = 0;
  EngineMove(s, s.opponent, kPlayMove);
  return true;
}

bool Reverse(Console& s, const char*, const char*) {
  s.reverse = !s.reverse;
  UpdateDisplay(s, 0, 0, 1, 0);
  return false;
}

bool Switch(Console& s, const char*, const char*) {
  s.force = 0;
  s.Sdepth = 0;
  s.computer = otherside[s.computer];
  s.opponent = otherside[s.opponent];
  return true;
}

// "white" and "black": the engine's colour; it moves after "go" or the user's move.
bool Colour(Console& s, const char* word, const char*) {
  s.computer = Is(word, "white") ? ColorWhite : ColorBlack;
  s.opponent = otherside[s.computer];
  s.force = 0;
  s.Sdepth = 0;
  return false;
}

// One move of each side; when the second take-back is refused, the turn follows the first.
bool Remove(Console& s, const char*, const char*) {
  if (s.GameCnt > 0) {
    const int16_t first = Undo(s);
    if (first != ColorNone) {
      const int16_t second = Undo(s);
      ReadMovesOf(s, second != ColorNone ? second : first);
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

bool Get(Console& s, const char*, const char* line) {
  GetGame(s, OrAsk(NameOnLine(line)));
  return false;
}

bool Save(Console& s, const char*, const char* line) {
  SaveGame(s, OrAsk(NameOnLine(line)));
  return false;
}

bool Depth(Console& s, const char*, const char*) {
  SetDepthCommand(s);
  return false;
}

bool Random(Console& s, const char*, const char*) {
  s.dither = 6;
  return false;
}

bool Easy(Console& s, const char*, const char*) {
  s.easy = 1;
  return false;
}

bool Hard(Console& s, const char*, const char*) {
  s.easy = 0;
  return false;
}

bool Contempt(Console& s, const char*, const char*) {
  SetContemptCommand(s);
  return false;
}

bool Values(Console& s, const char*, const char*) {
  ShowPositionValues(s);
  return false;
}

bool Debug(Console& s, const char*, const char*) {
  DebugValues(s);
  return false;
}

bool Test(Console& s, const char*, const char*) {
  TestSpeed(s);
  return false;
}

bool Time(Console& s, const char*, const char* line) {
  ClockReport(s, line, &s.ReportedEngineCs);
  return false;
}

bool Otim(Console& s, const char*, const char* line) {
  ClockReport(s, line, &s.ReportedOpponentCs);
  return false;
}

bool Pgn(Console& s, const char*, const char* line) {
  PgnCommand(s, OrAsk(NameOnLine(line)));
  return false;
}

// "cores N": the threads of the strong search, 1..256, from its next search on. Anything else
// is refused with an error line and the threads stay as they were. The classic search has one
// thread: for it the word is ignored, as any word that is no command.
bool Cores(Console& s, const char*, const char* line) {
  if (!StrongSearchChosen(s)) return false;
  const char* p = line + std::strlen("cores");
  while (IsBlank(*p)) ++p;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(p, &end, 10);
  const bool whole = end != p && errno == 0 && (*end == '\0' || IsBlank(*end));
  if (!whole || n < 1 || n > strong::kMaxThreads || !SetStrongThreads(s, static_cast<int>(n))) {
    std::printf("Error (bad number of cores): %s\n", line);
  }
  return false;
}

// Hands over to the UCI front end, when there is one.
bool Uci(Console& s, const char*, const char*) {
  RequestUci(s);
  return UciRequested(s);
}

struct Command {
  const char* keyword;
  bool (*run)(Console& s, const char* word, const char* line);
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
    {"go", StartThinking, "go        start engine search"},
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
    {"cores", Cores, nullptr},
};

// The lines of the summary that are not commands: how moves are typed.
const char* const kMoveHelp[] = {
    "g1f3      move from g1 to f3",
    "nf3       move knight to f3",
    "o-o       castle king side",
    "o-o-o     castle queen side",
};

}  // namespace

bool ExecuteCommand(Console& s, const char* word, const char* line) {
  for (const Command& c : kCommands) {
    if (Is(word, c.keyword)) return c.run(s, word, line);
  }
  return false;  // any other word is ignored
}

void ShowHelp(Console& s) {
  ShowMessage(s, "\nCHESS command summary");
  for (const char* text : kMoveHelp) ShowMessage(s, text);
  for (const Command& c : kCommands) {
    if (c.help != nullptr) ShowMessage(s, c.help);
  }
  ShowMessage(s, s.computer == ColorWhite ? "Computer is WHITE" : "Computer is BLACK");
  char buf[64];
  std::snprintf(buf, sizeof buf, "Response time: %ld", static_cast<long>(s.Level));
  ShowMessage(s, buf);
  if (s.easy) ShowMessage(s, "Easy mode ON");
  std::snprintf(buf, sizeof buf, "Maximum Depth: %d", s.MaxSearchDepth);
  ShowMessage(s, buf);
  if (s.dither) ShowMessage(s, "Random ON\n");
  ShowMessage(s, s.pos.hashflag ? "Transposition table: ON" : "Transposition table: OFF");
}

}  // namespace quorvane
