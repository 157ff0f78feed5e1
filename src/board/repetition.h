// Draws by the rules of chess, as an arbiter sees them: a position repeated with the same side
// to move and the same rights, the fifty-move count.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace quorvane {

// How often the position, with sideToMove to move, has stood on the board since the
// last capture, pawn move or castling of the game record, the current one included. Positions
// are the same only with the same pieces on the same squares, the same side to move, the same
// castling rights and the same right to take en passant.
int PositionOccurrences(const Position& pos, const GameHistory& game, int16_t sideToMove);

// Takes back one reversible move of the record on a copy of the board's squares (B: Position,
// or a scratch copy with the same fields); returns the side that made it, or ColorNone when the
// record is not such a move here (a capture, a pawn move, castling, or a record that does not fit
// the board). Shared by the arbiter's count and the strong search's game keys.
template <class B>
int16_t TakeBackReversible(B& b, const GameRecord& rec) {
  const int f = MoveFrom(rec.packedMove) & 63;
  const int t = MoveTo(rec.packedMove) & 63;
  const int16_t piece = b.board[t];
  const int16_t mover = b.color[t];
  if (mover != ColorWhite && mover != ColorBlack) return ColorNone;
  if (piece == PiecePawn || rec.takenColor != ColorNone || b.color[f] != ColorNone)
    return ColorNone;
  if (piece == PieceKing && (f - t == 2 || t - f == 2)) return ColorNone;
  b.board[f] = piece;
  b.color[f] = mover;
  b.board[t] = PieceNone;
  b.color[t] = ColorNone;
  b.Mvboard[f] -= 1;
  b.Mvboard[t] -= 1;
  if (piece == PieceKing) b.kingmoved[mover] -= 1;
  return mover;
}

// True when 100 plies have passed without a capture, pawn move or castling.
bool FiftyMovesPassed(const GameHistory& game);

}  // namespace quorvane
