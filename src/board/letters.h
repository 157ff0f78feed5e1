// The letters of the piece kinds, the one alphabet the notations share: P N B R Q K.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

#include "board/types.h"

namespace quorvane {

// Indexed by piece code; a blank for no piece.
inline constexpr char kPieceLetters[] = " PNBRQK";

// The letter of a piece kind in upper case (white in FEN, every piece in PGN).
constexpr char PieceLetter(int16_t piece) { return kPieceLetters[piece]; }

// The same in lower case (black in FEN, the console's move notations).
constexpr char LowerPieceLetter(int16_t piece) {
  const char c = kPieceLetters[piece];
  return c == ' ' ? ' ' : static_cast<char>(c - 'A' + 'a');
}

// The piece kind a letter names, in either case; PieceNone for any other character.
constexpr int16_t PieceOfLetter(char letter) {
  switch (letter) {
    case 'P':
    case 'p': return PiecePawn;
    case 'N':
    case 'n': return PieceKnight;
    case 'B':
    case 'b': return PieceBishop;
    case 'R':
    case 'r': return PieceRook;
    case 'Q':
    case 'q': return PieceQueen;
    case 'K':
    case 'k': return PieceKing;
    default: return PieceNone;
  }
}

// A word in lower case (command words, option names and values, coordinate moves).
inline std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace quorvane
