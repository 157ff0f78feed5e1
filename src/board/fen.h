// The position as a FEN string.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

// FEN of the current position (board/color, the castling state and epsquare) with the given
// side to move and move counters. A castling right is written when the engine would still
// castle that way; the en passant square only when a pawn of the side to move stands ready
// to take there. Reads the position, changes nothing, prints nothing.
std::string WriteFen(int16_t sideToMove, int halfmoveClock, int fullmoveNumber);

}  // namespace quorvane
