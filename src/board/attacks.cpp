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

// A piece of side at the end of a line in direction d (0-3 ranks and files, 4-7 diagonals).
inline bool LineAttacker(int q, int d, int side) {
  if (color[q] != side) return false;
  const int piece = board[q];
  return piece == PieceQueen || piece == (d < 4 ? PieceRook : PieceBishop);
}

// How square b lies from square a: the direction (0-7) of the line through both, 8 for a
// knight's jump, -1 for neither.
constexpr std::array<std::array<int8_t, 64>, 64> MakeHeading() {
  std::array<std::array<int8_t, 64>, 64> h{};
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) h[a][b] = -1;
    for (int d = 0; d < 16; ++d) {
      for (int j = 0; j < Rays[a][d].n; ++j)
        h[a][Rays[a][d].sq[j]] = static_cast<int8_t>(d < 8 ? d : 8);
    }
  }
  return h;
}
constexpr std::array<std::array<int8_t, 64>, 64> Heading = MakeHeading();

// Whether a knight, bishop, rook or queen on from attacks to.
inline bool Reaches(int piece, int from, int to) {
  const int d = Heading[from][to];
  if (d < 0) return false;
  if (piece == PieceKnight || d == 8) return piece == PieceKnight && d == 8;
  if ((piece == PieceRook && d >= 4) || (piece == PieceBishop && d < 4)) return false;
  // The ray from to is the tail of the ray from from: their difference ends at to.
  const SquareSet between = (RayMasks[from][d] ^ RayMasks[to][d]) & ~Bit(to);
  return (between & (occupied[ColorWhite] | occupied[ColorBlack])) == 0;
}

// With few pieces, trying each against the square is quicker than walking every line.
constexpr int kFewPieces = 6;

}  // namespace

// The pawn squares and the king first; then, with few pieces, each piece against the square,
// else a look outward from it: along each line to its first piece and at the knight's jumps.
int16_t SqAtakd(int16_t square, int16_t side) {
  // Pawns attack from the two squares diagonally behind the target, as seen from side.
  const SquareSet mine = occupied[side];
  for (SquareSet p = PawnSets[otherside[side]][square] & mine; p != 0; p &= p - 1) {
    if (board[LowestSquare(p)] == PiecePawn) return 1;
  }
  if (Distance[square][PieceList[side][0]] == 1) return 1;
  if (PieceCnt[side] <= kFewPieces) {
    for (int i = 1; i <= PieceCnt[side]; ++i) {
      const int s = PieceList[side][i];
      if (board[s] != PiecePawn && Reaches(board[s], s, square)) return 1;
    }
    return 0;
  }
  for (SquareSet k = KnightSets[square] & mine; k != 0; k &= k - 1) {
    if (board[LowestSquare(k)] == PieceKnight) return 1;
  }
  const SquareSet occ = mine | occupied[otherside[side]];
  for (int d = 0; d < 8; ++d) {
    // Only a line holding a piece of side can bring an attack.
    if ((RayMasks[square][d] & mine) == 0) continue;
    if (LineAttacker(FirstBlocker(square, d, occ), d, side)) return 1;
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
