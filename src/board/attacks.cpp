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
int16_t SqAtakd(int16_t square, int16_t side) {
  const SquareSet mine = occupied[side];
  // Pawns attack from the two squares diagonally behind the target, as seen from side.
  if (PawnSets[otherside[side]][square] & mine & kinds[PiecePawn]) return 1;
  if (Distance[square][PieceList[side][0]] == 1) return 1;
  if (KnightSets[square] & mine & kinds[PieceKnight]) return 1;
  const SquareSet occ = mine | occupied[otherside[side]];
  const SquareSet straight = (kinds[PieceRook] | kinds[PieceQueen]) & mine;
  if ((LineSets[kRookLines][square] & straight) && LineFrom(square, 0, 3, straight, occ)) return 1;
  const SquareSet diagonal = (kinds[PieceBishop] | kinds[PieceQueen]) & mine;
  if ((LineSets[kBishopLines][square] & diagonal) && LineFrom(square, 4, 7, diagonal, occ)) {
    return 1;
  }
  return 0;
}

namespace {

// Counts one more attacker of kind bits c on each square.
inline void AddHops(const Hops& h, uint16_t c, uint16_t* a) {
  for (int j = 0; j < h.n; ++j) a[h.sq[j]] = static_cast<uint16_t>((a[h.sq[j]] + 1) | c);
}

// Along each line up to and including its first piece.
inline void AddLines(const std::array<Ray, 16>& rays, int first, int last, uint16_t c,
                     uint16_t* a) {
  for (int d = first; d <= last; ++d) {
    const Ray& ray = rays[d];
    for (int j = 0; j < ray.n; ++j) {
      const int q = ray.sq[j];
      a[q] = static_cast<uint16_t>((a[q] + 1) | c);
      if (color[q] != ColorNone) break;
    }
  }
}

}  // namespace

void ataks(int16_t side, std::array<uint16_t, 64>& a) {
  a.fill(0);
  Dstart[PiecePawn] = Dpwn[side];
  Dstop[PiecePawn] = static_cast<int16_t>(Dpwn[side] + 1);
  uint16_t* out = a.data();
  for (int i = 0; i <= PieceCnt[side]; ++i) {
    const int s = PieceList[side][i];
    const int piece = board[s];
    const uint16_t c = control[piece];
    switch (piece) {
      case PiecePawn: AddHops(PawnHops[side][s], c, out); break;
      case PieceKnight: AddHops(KnightHops[s], c, out); break;
      case PieceKing: AddHops(KingHops[s], c, out); break;
      case PieceBishop: AddLines(Rays[s], 4, 7, c, out); break;
      case PieceRook: AddLines(Rays[s], 0, 3, c, out); break;
      case PieceQueen: AddLines(Rays[s], 0, 7, c, out); break;
      default: break;
    }
  }
}

}  // namespace quorvane
