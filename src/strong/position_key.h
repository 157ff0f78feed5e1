// The strong search's 64-bit position keys: the pieces, the side to move, the castling rights
// and the right to take en passant, so that equal keys mean the same position by the rules.
// The board's own keys leave the last three out and are not kept while the table is off.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "strong/move.h"

namespace quorvane::strong {

struct KeyTables {
  std::array<std::array<std::array<uint64_t, 64>, 7>, 2> piece{};
  uint64_t blackToMove = 0;
  std::array<uint64_t, 16> castling{};
  std::array<uint64_t, 8> enPassant{};  // by file
};

// Castling rights as the board grants them: king and rook at home, neither ever moved
// (bits: white king side, white queen side, black king side, black queen side).
int CastlingRights(const Position& p);

// Whether the side to move could take en passant now (a pawn of its beside the pawn that just
// made its double step).
bool EnPassantRight(const Position& p, int16_t sideToMove);

// The key of the pieces alone, and of everything else.
uint64_t PieceKey(const Position& p);
uint64_t StateKey(const Position& p, int16_t sideToMove);

// The change of the piece key that the move, played by side, makes.
uint64_t PieceKeyChange(const Position& p, int16_t side, const Move& m);

const KeyTables& Keys();

}  // namespace quorvane::strong
