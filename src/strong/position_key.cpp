/*
 * Makes the table of key numbers and works out the keys of a classic board from it. PieceKey and
 * StateKey cover separate parts, and their XOR has the same form as the key a StrongPosition
 * keeps. PieceKeyChange gives the difference a move makes to the first part, so it need not be
 * summed again.
 */
#include "strong/position_key.h"

#include "board/rays.h"
#include "board/splitmix.h"

namespace quorvane::strong {

namespace {

constexpr KeyTables MakeKeys() {
  KeyTables k{};
  // A constant start value gives the same keys in every build.
  uint64_t state = 0x51F0A3C7D2E4B689ull;
  for (auto& side : k.piece) {
    for (auto& piece : side) {
      for (uint64_t& v : piece) v = SplitMix64(state);
    }
  }
  k.blackToMove = SplitMix64(state);
  for (uint64_t& v : k.castling) v = SplitMix64(state);
  for (uint64_t& v : k.enPassant) v = SplitMix64(state);
  return k;
}

constexpr KeyTables kKeys = MakeKeys();

bool Holds(const Position& p, int sq, int16_t piece, int16_t side) {
  return p.board[sq] == piece && p.color[sq] == side;
}

}  // namespace

const KeyTables& Keys() { return kKeys; }

int CastlingRights(const Position& p) {
  int rights = 0;
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const int home = side == ColorWhite ? 4 : 60;
    if (p.kingmoved[side] != 0 || p.castld[side] != 0) continue;
    if (!Holds(p, home, PieceKing, side) || p.Mvboard[home] != 0) continue;
    // Shifting by 2 * side matches the rights' bits: Black's short right is 1 << 2 = 4 and its
    // long one 2 << 2 = 8.
    if (Holds(p, home + 3, PieceRook, side) && p.Mvboard[home + 3] == 0) rights |= 1 << (2 * side);
    if (Holds(p, home - 4, PieceRook, side) && p.Mvboard[home - 4] == 0) {
      rights |= 2 << (2 * side);
    }
  }
  return rights;
}

bool EnPassantRight(const Position& p, int16_t sideToMove) {
  const int ep = p.epsquare;
  if (ep < 16 || ep > 47) return false;  // only the third and the sixth rank
  // With White to move and ep on 44, the black pawn that made the double step stands on 36.
  const int behind = sideToMove == ColorWhite ? ep - 8 : ep + 8;
  if (!Holds(p, behind, PiecePawn, otherside[sideToMove])) return false;
  return (PawnSets[otherside[sideToMove]][ep] & p.kinds[PiecePawn] & p.occupied[sideToMove]) != 0;
}

uint64_t PieceKey(const Position& p) {
  uint64_t key = 0;
  for (int s = 0; s < 64; ++s) {
    if (p.color[s] != ColorNone) key ^= kKeys.piece[p.color[s]][p.board[s]][s];
  }
  return key;
}

uint64_t StateKey(const Position& p, int16_t sideToMove) {
  uint64_t key = kKeys.castling[CastlingRights(p)];
  if (sideToMove == ColorBlack) key ^= kKeys.blackToMove;
  if (EnPassantRight(p, sideToMove)) key ^= kKeys.enPassant[p.epsquare % 8];
  return key;
}

// Reads the board before the move is made; XOR the result into the old piece key to get the new
// one.
uint64_t PieceKeyChange(const Position& p, int16_t side, const Move& m) {
  const auto& z = kKeys.piece;
  const int16_t xside = otherside[side];
  const int16_t piece = p.board[m.from];
  if (m.flags & MoveCastle) {
    // The king moves two files: from 4 to 6 the rook goes from 7 to 5, from 4 to 2 it goes from 0
    // to 3.
    const int rookFrom = m.to > m.from ? m.from + 3 : m.from - 4;
    const int rookTo = m.to > m.from ? m.to - 1 : m.to + 1;
    return z[side][PieceKing][m.from] ^ z[side][PieceKing][m.to] ^ z[side][PieceRook][rookFrom] ^
           z[side][PieceRook][rookTo];
  }
  const int16_t placed = (m.flags & MovePromote) ? PieceQueen : piece;
  uint64_t change = z[side][piece][m.from] ^ z[side][placed][m.to];
  if (m.flags & MoveEnPassant) {
    // The pawn taken is not on the target square, so the ordinary capture test below would miss
    // it.
    change ^= z[xside][PiecePawn][side == ColorWhite ? m.to - 8 : m.to + 8];
  } else if (p.color[m.to] == xside) {
    change ^= z[xside][p.board[m.to]][m.to];
  }
  return change;
}

}  // namespace quorvane::strong
