/*
 * Prints the board picture, search lines, messages and command faults to stdout. s.xboard_mode
 * decides the form: under xboard the board and plain messages are dropped and faults become the
 * protocol's error reply, while search lines come out in both modes. File faults are worded here,
 * then take the command fault path.
 */
#include "ui/display.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/letters.h"
#include "board/state.h"
#include "search/clock.h"
#include "search/engine.h"
#include "ui/console.h"
#include "ui/flags.h"

namespace quorvane {

namespace {
// Indexed by piece code, so the letters must keep the order of the piece constants.
constexpr char kBlackPieces[] = " onbrqk";  // a black pawn is drawn as o

void PrintSquare(Console& s, Square sq) {
  if (s.pos.color[sq] == ColorNone) {
    std::fputs(" -", stdout);
  } else {
    const int16_t piece = s.pos.board[sq];
    std::printf(" %c", s.pos.color[sq] == ColorWhite ? PieceLetter(piece) : kBlackPieces[piece]);
  }
}
}  // namespace

void UpdateDisplay(Console& s, int16_t, int16_t, int16_t redraw, int16_t) {
  if (redraw == 0 || s.xboard_mode != 0) return;
  std::printf("\n");
  for (int line = 0; line < 8; ++line) {
    // Unreversed, the first line printed is r = 7 with c rising from 0; reversed, r = 0 with c
    // falling from 7.
    const int r = s.reverse ? line : 7 - line;
    for (int k = 0; k < 8; ++k) {
      const int c = s.reverse ? 7 - k : k;
      PrintSquare(s, SquareAt[r][c]);
    }
    std::printf("\n");
  }
  std::printf("\n");
}

void ShowResults(Console& s, Score score, const PackedMove* line, char mark) {
  std::printf("%2d%c  %5d %4ld %8ld   ", s.Sdepth, mark, score, static_cast<long>(s.et),
              static_cast<long>(s.NodeCnt));
  // Entry 0 is skipped; a 0 move or the 20th ends the line.
  for (int i = 1; i <= 20 && line[i] != 0; ++i) {
    // Overwrites the move text held in s, so mvstr1 is printed before the next pass.
    s.notation() = algbr(s.pos, MoveFrom(line[i]), MoveTo(line[i]), 0);
    std::printf("%s ", s.mvstr1);
  }
  std::printf("\n");
}

void ShowMessage(const Console& s, const char* text) {
  if (s.xboard_mode == 0) std::printf("%s\n", text);
}

void ShowCommandFault(const Console& s, const char* command, const std::string& text) {
  if (s.xboard_mode == 0) {
    std::printf("%s\n", text.c_str());
    return;
  }
  std::string reason = text;
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::printf("Error (%s): %s\n", reason.c_str(), command);
}

void ShowFileFault(const Console& s, const char* command, const char* doing, const char* name,
                   int error, const std::string& note) {
  ShowCommandFault(s, command,
                   std::string("Cannot ") + doing + " " + name + ": " + std::strerror(error) +
                       (note.empty() ? "" : "; " + note));
}

}  // namespace quorvane
