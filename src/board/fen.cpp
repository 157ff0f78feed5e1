#include "board/fen.h"

#include "board/board.h"

namespace quorvane {

namespace {

constexpr char kWhiteLetters[] = " PNBRQK";
constexpr char kBlackLetters[] = " pnbrqk";

bool Holds(int sq, int16_t piece, int16_t side) { return board[sq] == piece && color[sq] == side; }

// What castle() and MoveList ask before they castle, less the attacks of the moment.
bool MayCastle(int16_t side, int kingSq, int rookSq) {
  return Holds(kingSq, PieceKing, side) && Holds(rookSq, PieceRook, side) && kingmoved[side] == 0 &&
         castld[side] == 0 && Mvboard[kingSq] == 0 && Mvboard[rookSq] == 0;
}

void AppendPlacement(std::string& fen) {
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int c = 0; c < 8; ++c) {
      const int sq = r * 8 + c;
      const int16_t side = color[sq];
      const int16_t piece = board[sq];
      if ((side != ColorWhite && side != ColorBlack) || piece < PiecePawn || piece > PieceKing) {
        ++empty;
        continue;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += side == ColorWhite ? kWhiteLetters[piece] : kBlackLetters[piece];
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (r > 0) fen += '/';
  }
}

std::string CastlingField() {
  std::string s;
  if (MayCastle(ColorWhite, 4, 7)) s += 'K';
  if (MayCastle(ColorWhite, 4, 0)) s += 'Q';
  if (MayCastle(ColorBlack, 60, 63)) s += 'k';
  if (MayCastle(ColorBlack, 60, 56)) s += 'q';
  return s.empty() ? "-" : s;
}

// The square behind the pawn that has just gone two steps, when a pawn of the side to move
// stands beside that pawn.
std::string EnPassantField(int16_t sideToMove) {
  const int ep = epsquare;
  const bool white = sideToMove == ColorWhite;
  if (ep < 0 || ep > 63 || ep / 8 != (white ? 5 : 2)) return "-";
  const int passed = white ? ep - 8 : ep + 8;
  const int16_t them = white ? ColorBlack : ColorWhite;
  if (!Holds(passed, PiecePawn, them)) return "-";
  const int c = ep % 8;
  const bool left = c > 0 && Holds(passed - 1, PiecePawn, sideToMove);
  const bool right = c < 7 && Holds(passed + 1, PiecePawn, sideToMove);
  if (!left && !right) return "-";
  return std::string{static_cast<char>('a' + c), static_cast<char>('1' + ep / 8)};
}

}  // namespace

std::string WriteFen(int16_t sideToMove, int halfmoveClock, int fullmoveNumber) {
  std::string fen;
  AppendPlacement(fen);
  fen += sideToMove == ColorBlack ? " b " : " w ";
  fen += CastlingField();
  fen += ' ';
  fen += EnPassantField(sideToMove == ColorBlack ? ColorBlack : ColorWhite);
  fen += ' ' + std::to_string(halfmoveClock < 0 ? 0 : halfmoveClock);
  fen += ' ' + std::to_string(fullmoveNumber < 1 ? 1 : fullmoveNumber);
  return fen;
}

}  // namespace quorvane
