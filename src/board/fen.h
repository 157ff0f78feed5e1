// The position as a FEN string.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/types.h"

namespace quorvane {

// FEN of the position (board/color, the castling state and epsquare) with the given
// side to move and move counters. A castling right is written when the engine would still
// castle that way; the en passant square only when a pawn of the side to move stands ready
// to take there. Reads the position, changes nothing, prints nothing.
std::string WriteFen(const Position& pos, int16_t sideToMove, int halfmoveClock,
                     int fullmoveNumber);

// A position as FEN gives it.
struct FenPosition {
  std::array<int16_t, 64> board{};
  std::array<int16_t, 64> color{};
  int16_t sideToMove = ColorWhite;
  std::array<std::array<bool, 2>, 2> castling{};  // [side][0: king side, 1: queen side]
  int16_t epsquare = -1;
  int halfmoveClock = 0;
  int fullmoveNumber = 1;
  std::string droppedCastling;  // rights FenCastling::Drop took away, as FEN letters
};

// What to do with a castling right whose king or rook is not at home: refuse the FEN, or
// drop the right (as GUIs and other engines do) and name it in droppedCastling.
enum class FenCastling { Refuse, Drop };

// Reads a FEN (the last two fields may be left out). False, with *fault naming what is wrong,
// for a malformed field or a position nobody could play from: a side without its one king,
// more than 16 pieces a side, a pawn on the first or last rank, a castling right without its
// king and rook at home (unless the rule drops it), an en passant square without the pawn
// that passed it. Pure: reads only its text.
bool ParseFen(const std::string& text, FenPosition* out, std::string* fault,
              FenCastling rule = FenCastling::Refuse);

// Makes the parsed position pos with an empty game record: castling rights
// through kingmoved, castld and Mvboard (the state castling reads), the halfmove clock through
// Game50. False, with the previous position and record kept, when the side not to move is in
// check.
bool SetFenPosition(Position& pos, GameHistory& game, const FenPosition& p, std::string* fault);

}  // namespace quorvane
