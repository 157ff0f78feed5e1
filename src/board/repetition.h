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

// True when 100 plies have passed without a capture, pawn move or castling.
bool FiftyMovesPassed(const GameHistory& game);

}  // namespace quorvane
