// The strong search's own move generation, from the position's occupancy sets: pseudo-legal
// moves in two groups (captures and promotions; the quiet rest), attack sets, the static
// exchange of a capture, and whether a move gives check.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/rays.h"
#include "strong/board_access.h"
#include "strong/move.h"

namespace quorvane::strong {

// The squares of ray d from s up to and including its first piece of occ: the corner that
// no such line leaves stands in for an empty ray, so the sum needs no branch. (Tables of
// whole lines by occupancy were measured slower here: their size leaves the cache.)
inline SquareSet RayReach(int s, int d, SquareSet occ) {
  const SquareSet ray = RayMasks[s][d];
  return ray ^ RayMasks[NearestOnRay(d, ray & occ)][d];
}

// The same by rays, the reference that the tables below are built from and tested against.
inline SquareSet RookReachByRays(int s, SquareSet occ) {
  return RayReach(s, 0, occ) | RayReach(s, 1, occ) | RayReach(s, 2, occ) | RayReach(s, 3, occ);
}
inline SquareSet BishopReachByRays(int s, SquareSet occ) {
  return RayReach(s, 4, occ) | RayReach(s, 5, occ) | RayReach(s, 6, occ) | RayReach(s, 7, occ);
}

// A slider's reach by one table look-up (magic multiplication): for each square, the pieces
// that can stand in the way (the mask), a number that maps every arrangement of them to its
// own slot, and the reach stored there. The numbers are searched once at start-up from a fixed
// seed, so every run and platform has the same tables.
struct SliderMagic {
  SquareSet mask;
  uint64_t magic;
  const SquareSet* reach;
  unsigned shift;
  SquareSet operator()(SquareSet occ) const { return reach[((occ & mask) * magic) >> shift]; }
};
struct SliderTables {
  SliderMagic rook[64], bishop[64];
};
extern const SliderTables kSliders;

// The squares a rook or bishop on s reaches with the pieces of occ in its way.
inline SquareSet RookReach(int s, SquareSet occ) { return kSliders.rook[s](occ); }
inline SquareSet BishopReach(int s, SquareSet occ) { return kSliders.bishop[s](occ); }

// The squares a piece of side on s attacks (a pawn: its captures) with occ on the board.
SquareSet PieceReach(int piece, int16_t side, int s, SquareSet occ);

class StrongPosition;

// The generation and the exchanges read the same fields of the classic board and of the strong
// search's own position (P: Position or StrongPosition), so both give the same moves in the
// same order.

// Whether side may take en passant on epsquare: the enemy pawn that passed it stands behind.
template <class P>
bool EpSquareLive(const P& p, int16_t side);

// The pieces of both sides that attack square sq with the pieces of occ on the board.
template <class P>
SquareSet AttackersOf(const P& p, int sq, SquareSet occ);

// Captures, en passant and every promotion (a pawn's step to the last rank makes a queen).
template <class P>
void GenerateNoisy(const P& p, int16_t side, MoveList& list);
// The other moves, castling included.
void GenerateQuiets(const BoardAccess& access, int16_t side, MoveList& list);
void GenerateQuiets(const StrongPosition& p, MoveList& list);
// Every legal move of the side to move, promotions to each piece (perft, a GUI's moves).
void GenerateLegal(const StrongPosition& p, MoveList& list);

// Whether the move, played by side, attacks the other king.
bool GivesCheck(const Position& p, int16_t side, const Move& m);

// Whether the exchange the move starts on its target square wins at least threshold.
template <class P>
bool SeeAtLeast(const P& p, const Move& m, int threshold);

// The exchange values of the pieces (king: beyond any exchange).
constexpr int kSeeValue[7] = {0, 100, 325, 325, 500, 975, 20000};

// The piece a move takes (a pawn for en passant), or PieceNone.
template <class P>
inline int16_t CapturedPiece(const P& p, const Move& m) {
  if (m.flags & MoveEnPassant) return PiecePawn;
  return p.color[m.to] == ColorNone ? PieceNone : p.board[m.to];
}

}  // namespace quorvane::strong
