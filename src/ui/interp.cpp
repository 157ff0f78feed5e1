#include "ui/interp.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/letters.h"
#include "board/state.h"
#include "engine/platform.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/select.h"
#include "search/tt.h"
#include "ui/commands.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/gamefile.h"
#include "ui/notation.h"
#include "ui/pgn.h"
#include "ui/turn.h"

namespace quorvane {

namespace {

// A line holds at most 255 characters; a longer one is refused as a whole.
constexpr int kLineSize = 256;

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Thinks on the expected reply while the user chooses a move.
void Ponder(Console& s) {
  std::fflush(stdout);
  s.time0 = CurrentTime();
  s.notation() = algbr(s.pos, MoveFrom(s.hint), MoveTo(s.hint), 0);
  char word[8];
  std::strcpy(word, s.mvstr1);
  const int16_t ep = s.pos.epsquare;
  uint16_t packed = 0;
  if (VerifyMove(s, word, kPonderMove, &packed)) {
    EngineMove(s, s.computer, kPonder);
    VerifyMove(s, word, kTakeBackPonderMove, &packed);
    if (s.Sdepth > 0) --s.Sdepth;
  }
  s.ft = CurrentTime() - s.time0;
  s.pos.epsquare = ep;
}

// The piece an interface's promotion letter asks for, when it is not the queen.
int16_t PromotionPiece(char letter) {
  const int16_t piece = PieceOfLetter(letter);
  return piece == PieceKnight || piece == PieceBishop || piece == PieceRook ? piece : PieceNone;
}

// The last move played a promotion: the queen it made becomes piece, and the lists, counts
// and keys are recomputed. Take-back finds the pawn again through the record's flags.
void Underpromote(Console& s, int16_t piece) {
  const GameRecord& rec = s.GameList[s.GameCnt];
  const int16_t to = MoveTo(rec.packedMove);
  if (!(rec.moveFlags & MovePromote) || to > 63 || s.pos.board[to] != PieceQueen) return;
  s.pos.board[to] = piece;
  InitializeStats(s.pos);
}

// Takes the line's end off and, from a coordinate move, its promotion letter: at the console
// every promotion makes a queen; an interface's knight, bishop or rook is made once the move
// is played (returned, else PieceNone).
int16_t TrimLine(const Console& s, char* line) {
  size_t len = std::strlen(line);
  while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
  int16_t underpromotion = PieceNone;
  if (len >= 5 && IsFile(line[0]) && IsRank(line[1]) && IsFile(line[2]) && IsRank(line[3]) &&
      std::strchr("QqRrNnBb", line[4]) != nullptr) {
    if (s.xboard_mode) underpromotion = PromotionPiece(line[4]);
    line[--len] = '\0';
  }
  return underpromotion;
}

// Copies the line's first blank-separated word into word; returns where it starts in line
// (nullptr for a blank line).
const char* FirstWord(const char* line, char* word) {
  const char* p = line;
  while (*p != '\0' && IsBlank(*p)) ++p;
  size_t n = 0;
  while (p[n] != '\0' && !IsBlank(p[n])) {
    word[n] = p[n];
    ++n;
  }
  word[n] = '\0';
  return n == 0 ? nullptr : p;
}

// Offers the word as a move of the side to move (its first letter lowered); true when one was
// played. A move other than the expected one drops the pondering result.
bool TryMove(Console& s, const char* word, int16_t underpromotion) {
  char moveWord[kLineSize];
  std::snprintf(moveWord, sizeof moveWord, "%s", word);
  moveWord[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(moveWord[0])));
  uint16_t packed = 0;
  const bool moved = VerifyMove(s, moveWord, kTypedMove, &packed) == 1;
  if (moved && underpromotion != PieceNone) Underpromote(s, underpromotion);
  if (moved && packed != s.hint) {
    s.Sdepth = 0;
    s.ft = 0;
  }
  return moved;
}

}  // namespace

void InputCommand(Console& s) {
  s.player = s.opponent;
  quit = 0;
  s.ft = 0;
  if (s.hint != 0 && s.easy == 0 && s.Book == nullptr && s.xboard_mode == 0) Ponder(s);
  InstallInterruptHandler(Die);

  char line[kLineSize];
  char word[kLineSize];
  while (!quit) {
    if (s.analysisStopped) {
      s.analysisStopped = false;
      if (AnalysisGoesOn(s)) {
        s.player = s.opponent;
        ResumeAnalysis(s);
      }
    }
    if (!s.xboard_mode) std::printf("\nYour move is? ");
    const ReadStatus status = ReadLine(line, kLineSize);
    if (status != ReadStatus::Interrupted) s.analysisStopped = AnalysisGoesOn(s);
    if (status == ReadStatus::End) {
      quit = 1;  // the end of input ends the program, also while analysing
      break;
    }
    if (status == ReadStatus::Interrupted) continue;  // Die has asked to quit
    // Read to its end, a line too long for the buffer is one bad line, ignored as a line of
    // junk is: none of its words is taken for a move or a command.
    if (status == ReadStatus::TooLong) continue;
    const int16_t underpromotion = TrimLine(s, line);
    const char* start = FirstWord(line, word);
    if (start == nullptr) continue;
    s.player = s.opponent;
    const bool moved = TryMove(s, word, underpromotion);
    const bool ends = ExecuteCommand(s, word, start);
    // "analyze" itself has searched until the next line, which resumes it in turn.
    if (std::strcmp(word, "analyze") == 0) s.analysisStopped = false;
    if (ends || moved) break;
  }

  ElapsedTime(s, kTurnBoundary);
  if (s.force) {
    s.computer = s.opponent;
    s.opponent = otherside[s.computer];
  }
  InstallInterruptHandler(TerminateSearch);
}

}  // namespace quorvane
