#include "ui/interp.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/state.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"
#include "ui/display.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/gamefile.h"
#include "ui/notation.h"
#include "ui/pgn.h"
#include "ui/platform.h"
#include "ui/startup.h"
#include "ui/turn.h"

namespace quorvane {

namespace {

constexpr int kLineSize = 256;

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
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
  SetTimeControl();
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
    SetTimeControl();
  }
  const int16_t side = computer;
  const int16_t before = GameCnt;
  EngineMove(side, kPlayMove);
  const int16_t toMove = GameCnt != before ? otherside[side] : side;
  opponent = toMove;
  computer = otherside[toMove];
}

// Thinks on the expected reply while the user chooses a move.
void Ponder() {
  std::fflush(stdout);
  time0 = CurrentTime();
  notation = algbr(MoveFrom(hint), MoveTo(hint), 0);
  char word[8];
  std::strcpy(word, mvstr1);
  const int16_t ep = epsquare;
  uint16_t packed = 0;
  if (VerifyMove(word, kPonderMove, &packed)) {
    EngineMove(computer, kPonder);
    VerifyMove(word, kTakeBackPonderMove, &packed);
    if (Sdepth > 0) --Sdepth;
  }
  ft = CurrentTime() - time0;
  epsquare = ep;
}

// The piece an interface's promotion letter asks for, when it is not the queen.
int16_t PromotionPiece(char letter) {
  switch (letter) {
    case 'N':
    case 'n': return PieceKnight;
    case 'B':
    case 'b': return PieceBishop;
    case 'R':
    case 'r': return PieceRook;
    default: return PieceNone;
  }
}

// The last move played a promotion: the queen it made becomes piece, and the lists, counts
// and keys are recomputed. Take-back finds the pawn again through the record's flags.
void Underpromote(int16_t piece) {
  const GameRecord& rec = GameList[GameCnt];
  const int16_t to = MoveTo(rec.packedMove);
  if (!(rec.moveFlags & MovePromote) || to > 63 || board[to] != PieceQueen) return;
  board[to] = piece;
  InitializeStats();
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
  constexpr long kMaxCs = 100L * 60 * 60 * 24 * 366;  // a year
  long cs = 0;
  const char* end = p;
  if (!ScanNumber(p, 0, kMaxCs + 1, &cs, &end) || cs > kMaxCs) return;
  if (*end != '\0' && !IsBlank(*end)) return;
  *report = cs;
}

// Runs one command; true when it ends the reading (the engine acts next).
bool Execute(const char* word, const char* line) {
  if (Is(word, "bd")) {
    UpdateDisplay(0, 0, 1, 0);
  } else if (Is(word, "quit") || Is(word, "exit")) {
    if (!analyze_on) {
      quit = 1;
    } else if (Is(word, "exit")) {
      analyze_on = 0;
    }
  } else if (Is(word, "analyze")) {
    AnalyzeCommand();
  } else if (Is(word, "xboard")) {
    xboard_mode = 1;
  } else if (Is(word, "post")) {
    post = !post;
  } else if (Is(word, "edit")) {
    EditBoard();
  } else if (Is(word, "go")) {
    return true;
  } else if (Is(word, "force")) {
    force = !force;
  } else if (Is(word, "?")) {
    InstallInterruptHandler(TerminateSearch);
  } else if (Is(word, "protover")) {
    PrintFeatures();
  } else if (Is(word, "level")) {
    LevelCommand(line);
  } else if (Is(word, "result")) {
    force = 1;  // the game's result itself is of no use to us
  } else if (Is(word, "book")) {
    FreeBook();
    Book = nullptr;
  } else if (Is(word, "undo")) {
    if (GameCnt >= 0) Undo();
  } else if (Is(word, "new")) {
    NewGame();
  } else if (Is(word, "list")) {
    ListGame();
  } else if (Is(word, "hash")) {
    hashflag = !hashflag;
    // The keys were not kept up to date while the table was off.
    if (hashflag) RecomputeKeys();
  } else if (Is(word, "beep")) {
    beep = !beep;
  } else if (Is(word, "rcptr")) {
    rcptr = !rcptr;
  } else if (Is(word, "hint")) {
    notation = algbr(MoveFrom(hint), MoveTo(hint), 0);
    std::printf("try %s\n", mvstr1);
  } else if (Is(word, "zero")) {
    EmptyHashTable();
  } else if (Is(word, "help")) {
    ShowHelp();
  } else if (Is(word, "both")) {
    bothsides = !bothsides;
    Sdepth = 0;
    EngineMove(opponent, kPlayMove);
    return true;
  } else if (Is(word, "reverse")) {
    reverse = !reverse;
    UpdateDisplay(0, 0, 1, 0);
  } else if (Is(word, "switch")) {
    force = 0;
    Sdepth = 0;
    computer = otherside[computer];
    opponent = otherside[opponent];
    return true;
  } else if (Is(word, "white")) {
    computer = ColorWhite;
    opponent = ColorBlack;
    force = 0;
    Sdepth = 0;
  } else if (Is(word, "black")) {
    computer = ColorBlack;
    opponent = ColorWhite;
    force = 0;
    Sdepth = 0;
  } else if (Is(word, "remove")) {
    if (GameCnt > 0) {
      Undo();
      Undo();
    }
  } else if (Is(word, "get")) {
    GetGame();
  } else if (Is(word, "save")) {
    SaveGame();
  } else if (Is(word, "depth")) {
    SetDepthCommand();
  } else if (Is(word, "random")) {
    dither = 6;
  } else if (Is(word, "easy")) {
    easy = 1;
  } else if (Is(word, "hard")) {
    easy = 0;
  } else if (Is(word, "contempt")) {
    SetContemptCommand();
  } else if (Is(word, "p")) {
    ShowPositionValues();
  } else if (Is(word, "debug")) {
    DebugValues();
  } else if (Is(word, "test")) {
    TestSpeed();
  } else if (Is(word, "time")) {
    ClockReport(line, &ReportedEngineCs);
  } else if (Is(word, "otim")) {
    ClockReport(line, &ReportedOpponentCs);
  } else if (Is(word, "pgn")) {
    PgnCommand();
  }
  return false;
}

}  // namespace

void InputCommand() {
  player = opponent;
  quit = 0;
  ft = 0;
  if (hint != 0 && easy == 0 && Book == nullptr && xboard_mode == 0) Ponder();
  InstallInterruptHandler(Die);

  char line[kLineSize];
  while (!quit) {
    if (!xboard_mode) std::printf("\nYour move is? ");
    const ReadStatus status = ReadLine(line, kLineSize);
    if (status == ReadStatus::End) {
      quit = 1;  // the end of input ends the program, also while analysing
      break;
    }
    if (status == ReadStatus::Interrupted) continue;  // Die has asked to quit

    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    // A coordinate move with a promotion letter: at the console every promotion makes a
    // queen; an interface's knight, bishop or rook is made once the move is played.
    int16_t underpromotion = PieceNone;
    if (len >= 5 && IsFile(line[0]) && IsRank(line[1]) && IsFile(line[2]) && IsRank(line[3]) &&
        std::strchr("QqRrNnBb", line[4]) != nullptr) {
      if (xboard_mode) underpromotion = PromotionPiece(line[4]);
      line[--len] = '\0';
    }

    char word[kLineSize];
    const char* p = line;
    while (*p != '\0' && IsBlank(*p)) ++p;
    size_t n = 0;
    while (p[n] != '\0' && !IsBlank(p[n])) {
      word[n] = p[n];
      ++n;
    }
    word[n] = '\0';
    if (n == 0) continue;

    player = opponent;
    char moveWord[kLineSize];
    std::memcpy(moveWord, word, n + 1);
    moveWord[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(moveWord[0])));
    uint16_t packed = 0;
    const bool moved = VerifyMove(moveWord, kTypedMove, &packed) == 1;
    if (moved && underpromotion != PieceNone) Underpromote(underpromotion);
    if (moved && packed != hint) {
      Sdepth = 0;
      ft = 0;
    }
    const bool ends = Execute(word, p);
    if (ends || moved) break;
  }

  ElapsedTime(kTurnBoundary);
  if (force) {
    computer = opponent;
    opponent = otherside[computer];
  }
  InstallInterruptHandler(TerminateSearch);
}

}  // namespace quorvane
