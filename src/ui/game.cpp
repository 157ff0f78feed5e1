#include "ui/game.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "engine/platform.h"
#include "engine/position.h"
#include "search/clock.h"
#include "search/engine.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/flags.h"

namespace quorvane {

namespace {

GameStart CurrentAsStart(const Search& s, GameStart::Kind kind) {
  GameStart start;
  start.kind = kind;
  start.board = s.pos.board;
  start.color = s.pos.color;
  start.castld = s.pos.castld;
  start.kingmoved = s.pos.kingmoved;
  return start;
}

// --- taking a loaded game back to its start ---------------------------------------------

bool IsSide(int16_t c) { return c == ColorWhite || c == ColorBlack; }

bool Holds(const GameStart& start, int sq, int16_t piece, int16_t side) {
  return sq >= 0 && sq < 64 && start.board[sq] == piece && start.color[sq] == side;
}

void Put(GameStart& start, int sq, int16_t piece, int16_t side) {
  start.board[sq] = piece;
  start.color[sq] = side;
}

// The king's two steps along its home rank with the rook beside it, as castling leaves them.
bool UndoesCastling(const GameStart& start, const GameRecord& rec, int from, int to) {
  const int16_t side = start.color[to];
  if (!IsSide(side) || start.board[to] != PieceKing || rec.takenColor != side) return false;
  const int home = side == ColorWhite ? 4 : 60;
  if (from != home || (to != home + 2 && to != home - 2)) return false;
  const int rookTo = to > from ? to - 1 : to + 1;
  const int rookFrom = to > from ? from + 3 : from - 4;
  return Holds(start, rookTo, PieceRook, side) && start.color[from] == ColorNone &&
         start.color[rookFrom] == ColorNone;
}

// A file keeps no move flags, but a queen that made a pawn's last step onto the last rank
// has just promoted as far as a take-back can tell.
bool LooksLikePromotion(const GameRecord& rec, int16_t side, int16_t piece, int from, int to,
                        bool took) {
  if (piece != PieceQueen) return false;
  if (rec.moveFlags & MovePromote) return true;
  const bool white = side == ColorWhite;
  if (to / 8 != (white ? 7 : 0) || from / 8 != (white ? 6 : 1)) return false;
  const int files = std::abs(to % 8 - from % 8);
  return (files == 0 && !took) || (files == 1 && took);
}

// Takes one record back on the copy: the mover returns, the taken piece reappears.
void UnplayOnStart(GameStart& start, const GameRecord& rec) {
  const int from = MoveFrom(rec.packedMove);
  const int to = MoveTo(rec.packedMove);
  if (from > 63 || to > 63) return;
  if (UndoesCastling(start, rec, from, to)) {
    const int16_t side = start.color[to];
    const int rookTo = to > from ? to - 1 : to + 1;
    const int rookFrom = to > from ? from + 3 : from - 4;
    Put(start, from, PieceKing, side);
    Put(start, rookFrom, PieceRook, side);
    Put(start, to, PieceNone, ColorNone);
    Put(start, rookTo, PieceNone, ColorNone);
    if (start.castld[side] > 0) start.castld[side] -= 1;
    return;
  }
  const int16_t side = start.color[to];
  const int16_t piece = start.board[to];
  const bool took =
      rec.takenColor <= ColorBlack && rec.takenPiece >= PiecePawn && rec.takenPiece <= PieceKing;
  Put(start, from, piece, side);
  if (took) {
    Put(start, to, static_cast<int16_t>(rec.takenPiece), static_cast<int16_t>(rec.takenColor));
  } else {
    Put(start, to, PieceNone, ColorNone);
  }
  if (!IsSide(side)) return;
  if (piece == PieceKing && start.kingmoved[side] > 0) start.kingmoved[side] -= 1;
  // A pawn that went aside onto an empty square took en passant: its victim stood beside it.
  const int passed = from / 8 * 8 + to % 8;
  if (piece == PiecePawn && from % 8 != to % 8 && (!took || (rec.moveFlags & MoveEnPassant)) &&
      start.color[passed] == ColorNone) {
    Put(start, passed, PiecePawn, otherside[side]);
  }
  if (LooksLikePromotion(rec, side, piece, from, to, took)) start.board[from] = PiecePawn;
}

}  // namespace

void NewConsoleGame(Console& s) {
  bothsides = 0;
  quit = 0;
  s.playFlags() = PlayFlags{};  // mate, force, reverse off; post, beep, easy on
  // The console's new game keeps what the search remembers, as it always did.
  NewGameReset reset;
  reset.settings = true;
  NewGame(s, reset);
  RememberNewGame(s);
  UpdateDisplay(s, 0, 0, 1, 0);
  s.time0 = CurrentTime();
  ElapsedTime(s, kTurnBoundary);
}

void RememberNewGame(Console& s) { s.gameStart = CurrentAsStart(s, GameStart::New); }

void RememberEditedStart(Console& s) { s.gameStart = CurrentAsStart(s, GameStart::Edited); }

void RememberLoadedStart(Console& s) {
  GameStart start = CurrentAsStart(s, GameStart::Loaded);
  const int last = std::min<int>(s.GameCnt, kGameListSize - 1);
  for (int i = last; i >= 0; --i) UnplayOnStart(start, s.GameList[i]);
  s.gameStart = start;
}

const GameStart& GameBegan(const Console& s) { return s.gameStart; }

void OfferUci(Console& s, int (*uciMain)(EngineSession&)) {
  s.uciEntry = uciMain;
  s.uciRequested = false;
}

bool UciRequested(const Console& s) { return s.uciRequested; }

int HandOverToUci(Console& s) {
  // The console's prompt is still open on its line: the protocol starts on a fresh one.
  if (!s.xboard_mode) {
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return s.uciEntry(s);
}

void RequestUci(Console& s) {
  if (s.uciEntry == nullptr) return;  // no UCI front end here: the word is ignored, as before
  s.uciRequested = true;
  quit = 1;
}

// The handlers re-install a handler and store whole flags, nothing else.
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
