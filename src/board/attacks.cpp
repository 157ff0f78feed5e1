#include "board/attacks.h"

#include <cstdlib>

#include "board/board.h"
#include "board/rays.h"

namespace quorvane {

int16_t SquareDistance(int16_t a, int16_t b) {
  const int dr = std::abs(row[a] - row[b]);
  const int dc = std::abs(column[a] - column[b]);
  return static_cast<int16_t>(dr > dc ? dr : dc);
}

namespace {

// Whether a piece of sliders stands first on one of the lines first..last from square.
inline bool LineFrom(int square, int first, int last, SquareSet sliders, SquareSet occ) {
  for (int d = first; d <= last; ++d) {
    if ((RayMasks[square][d] & sliders) == 0) continue;  // no slider on this line at all
    if ((sliders >> FirstBlocker(square, d, occ)) & 1) return true;
  }
  return false;
}

}  // namespace

// The pawn, knight and king squares are each one test of the kind's squares; a line counts
// only if a rook or queen (bishop or queen) stands first on it.
int16_t SqAtakd(const Position& pos, Square square, int16_t side) {
  const SquareSet mine = pos.occupied[side];
  // Pawns attack from the two squares diagonally behind the target, as seen from side.
  if (PawnSets[otherside[side]][square] & mine & pos.kinds[PiecePawn]) return 1;
  if (Distance[square][pos.PieceList[side][0]] == 1) return 1;
  if (KnightSets[square] & mine & pos.kinds[PieceKnight]) return 1;
  const SquareSet occ = mine | pos.occupied[otherside[side]];
  const SquareSet straight = (pos.kinds[PieceRook] | pos.kinds[PieceQueen]) & mine;
  if ((LineSets[kRookLines][square] & straight) && LineFrom(square, 0, 3, straight, occ)) return 1;
  const SquareSet diagonal = (pos.kinds[PieceBishop] | pos.kinds[PieceQueen]) & mine;
  if ((LineSets[kBishopLines][square] & diagonal) && LineFrom(square, 4, 7, diagonal, occ)) {
    return 1;
  }
  return 0;
}

namespace {

// Counts one more attacker of kind bits c on each square of the set. A square's entry ends as
// the number of its attackers with the OR of their kind bits above it, whatever the order the
// attackers are added in.
inline void AddSet(SquareSet b, uint16_t c, uint16_t* a) {
  for (; b != 0; b &= b - 1) {
    const int q = LowestSquare(b);
    a[q] = static_cast<uint16_t>((a[q] + 1) | c);
  }
}

// The squares a bishop, rook or queen on s reaches along lines first..last: each ray up to and
// including its first piece (the squares beyond that piece are the same ray from it).
inline SquareSet LineAttacks(int s, int first, int last, SquareSet occ) {
  SquareSet reach = 0;
  for (int d = first; d <= last; ++d) {
    SquareSet ray = RayMasks[s][d];
    const SquareSet blockers = ray & occ;
    if (blockers != 0) {
      ray ^= RayMasks[RayRises(d) ? LowestSquare(blockers) : HighestSquare(blockers)][d];
    }
    reach |= ray;
  }
  return reach;
}

constexpr SquareSet kFileA = 0x0101010101010101u, kFileH = 0x8080808080808080u;

}  // namespace

void ataks(const Position& pos, int16_t side, std::array<uint16_t, 64>& a) {
  a.fill(0);
  uint16_t* out = a.data();
  const SquareSet own = pos.occupied[side];
  const SquareSet occ = pos.occupied[ColorWhite] | pos.occupied[ColorBlack];
  // All pawns at once: each square has at most one attacker from either diagonal.
  const SquareSet pawns = pos.kinds[PiecePawn] & own;
  const SquareSet west = pawns & ~kFileA, east = pawns & ~kFileH;
  AddSet(side == ColorWhite ? west << 7 : west >> 9, kCtlPawn, out);
  AddSet(side == ColorWhite ? east << 9 : east >> 7, kCtlPawn, out);
  for (SquareSet b = pos.kinds[PieceKnight] & own; b != 0; b &= b - 1) {
    AddSet(KnightSets[LowestSquare(b)], control[PieceKnight], out);
  }
  for (SquareSet b = pos.kinds[PieceBishop] & own; b != 0; b &= b - 1) {
    AddSet(LineAttacks(LowestSquare(b), 4, 7, occ), control[PieceBishop], out);
  }
  for (SquareSet b = pos.kinds[PieceRook] & own; b != 0; b &= b - 1) {
    AddSet(LineAttacks(LowestSquare(b), 0, 3, occ), control[PieceRook], out);
  }
  for (SquareSet b = pos.kinds[PieceQueen] & own; b != 0; b &= b - 1) {
    AddSet(LineAttacks(LowestSquare(b), 0, 7, occ), control[PieceQueen], out);
  }
  AddSet(KingSets[pos.PieceList[side][0]], control[PieceKing], out);
}

}  // namespace quorvane
