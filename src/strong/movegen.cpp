#include "strong/movegen.h"

#include "strong/position.h"

namespace quorvane::strong {

namespace {

constexpr SquareSet kFileA = 0x0101010101010101ull, kFileH = kFileA << 7;
constexpr SquareSet kRank1 = 0xFFull, kRank8 = kRank1 << 56;
constexpr SquareSet kRank3 = kRank1 << 16, kRank6 = kRank1 << 40;

inline void AddMoves(MoveList& list, int from, SquareSet targets, uint16_t flags) {
  for (; targets != 0; targets &= targets - 1) {
    list.Add(Move{static_cast<uint8_t>(from), static_cast<uint8_t>(LowestSquare(targets)), flags});
  }
}

// Pawn moves to a set of targets, each from the square shift away.
inline void AddPawnMoves(MoveList& list, SquareSet targets, int shift, uint16_t flags) {
  for (; targets != 0; targets &= targets - 1) {
    const int to = LowestSquare(targets);
    const uint16_t f = (Bit(to) & (kRank1 | kRank8)) ? flags | MovePromote : flags;
    list.Add(Move{static_cast<uint8_t>(to - shift), static_cast<uint8_t>(to), f});
  }
}

// Knights, bishops, rooks, queens and the king, to the targets allowed.
template <class P>
void AddPieceMoves(const P& p, int16_t side, SquareSet allowed, uint16_t flags, MoveList& list) {
  const SquareSet own = p.occupied[side];
  const SquareSet occ = own | p.occupied[otherside[side]];
  for (int piece = PieceKnight; piece <= PieceKing; ++piece) {
    for (SquareSet b = p.kinds[piece] & own; b != 0; b &= b - 1) {
      const int s = LowestSquare(b);
      AddMoves(list, s, PieceReach(piece, side, s, occ) & allowed, flags);
    }
  }
}

}  // namespace

SquareSet PieceReach(int piece, int16_t side, int s, SquareSet occ) {
  switch (piece) {
    case PiecePawn: return PawnSets[side][s];
    case PieceKnight: return KnightSets[s];
    case PieceBishop: return BishopReach(s, occ);
    case PieceRook: return RookReach(s, occ);
    case PieceQueen: return BishopReach(s, occ) | RookReach(s, occ);
    default: return KingSets[s];
  }
}

// An en passant capture needs the enemy pawn that just passed epsquare (as the board's own
// generator asks); after one side has moved twice in a row there may be none.
template <class P>
bool EnPassantOpen(const P& p, int16_t side) {
  const int ep = p.epsquare;
  if (ep < 0 || ep > 63 || (Bit(ep) & (kRank1 | kRank8))) return false;
  const int behind = side == ColorWhite ? ep - 8 : ep + 8;
  return behind >= 0 && behind < 64 && p.board[behind] == PiecePawn &&
         p.color[behind] == otherside[side] && p.color[ep] == ColorNone;
}

template <class P>
SquareSet AttackersOf(const P& p, int sq, SquareSet occ) {
  const SquareSet pawns = p.kinds[PiecePawn];
  const SquareSet straight = p.kinds[PieceRook] | p.kinds[PieceQueen];
  const SquareSet diagonal = p.kinds[PieceBishop] | p.kinds[PieceQueen];
  return (PawnSets[ColorBlack][sq] & pawns & p.occupied[ColorWhite]) |
         (PawnSets[ColorWhite][sq] & pawns & p.occupied[ColorBlack]) |
         (KnightSets[sq] & p.kinds[PieceKnight]) | (KingSets[sq] & p.kinds[PieceKing]) |
         (RookReach(sq, occ) & straight) | (BishopReach(sq, occ) & diagonal);
}

template <class P>
void GenerateCaptures(const P& p, int16_t side, MoveList& list) {
  const int16_t xside = otherside[side];
  const SquareSet enemy = p.occupied[xside];
  const SquareSet empty = ~(p.occupied[side] | enemy);
  const SquareSet pawns = p.kinds[PiecePawn] & p.occupied[side];
  if (side == ColorWhite) {
    AddPawnMoves(list, ((pawns & ~kFileA) << 7) & enemy, 7, MoveCapture);
    AddPawnMoves(list, ((pawns & ~kFileH) << 9) & enemy, 9, MoveCapture);
    AddPawnMoves(list, (pawns << 8) & empty & kRank8, 8, 0);
  } else {
    AddPawnMoves(list, ((pawns & ~kFileA) >> 9) & enemy, -9, MoveCapture);
    AddPawnMoves(list, ((pawns & ~kFileH) >> 7) & enemy, -7, MoveCapture);
    AddPawnMoves(list, (pawns >> 8) & empty & kRank1, -8, 0);
  }
  if (EnPassantOpen(p, side)) {
    for (SquareSet b = PawnSets[xside][p.epsquare] & pawns; b != 0; b &= b - 1) {
      list.Add(Move{static_cast<uint8_t>(LowestSquare(b)), static_cast<uint8_t>(p.epsquare),
                    MoveEnPassant});
    }
  }
  AddPieceMoves(p, side, enemy, MoveCapture, list);
}

namespace {

template <class P>
void AddQuiets(const P& p, int16_t side, MoveList& list) {
  const SquareSet empty = ~(p.occupied[ColorWhite] | p.occupied[ColorBlack]);
  const SquareSet pawns = p.kinds[PiecePawn] & p.occupied[side];
  if (side == ColorWhite) {
    const SquareSet one = (pawns << 8) & empty;
    AddPawnMoves(list, one & ~kRank8, 8, 0);
    AddPawnMoves(list, ((one & kRank3) << 8) & empty, 16, 0);
  } else {
    const SquareSet one = (pawns >> 8) & empty;
    AddPawnMoves(list, one & ~kRank1, -8, 0);
    AddPawnMoves(list, ((one & kRank6) >> 8) & empty, -16, 0);
  }
  AddPieceMoves(p, side, empty, 0, list);
}

}  // namespace

void GenerateQuiets(const BoardAccess& access, int16_t side, MoveList& list) {
  const Position& p = access.pos();
  AddQuiets(p, side, list);
  const int16_t k = p.PieceList[side][0];
  for (int16_t to : {static_cast<int16_t>(k + 2), static_cast<int16_t>(k - 2)}) {
    if (to >= 0 && to < 64 && access.CanCastle(side, to)) {
      list.Add(Move{static_cast<uint8_t>(k), static_cast<uint8_t>(to), MoveCastle});
    }
  }
}

// Castling in the order the classic board offers it: to the king's side first.
void GenerateQuiets(const StrongPosition& p, MoveList& list) {
  AddQuiets(p, p.side, list);
  for (int wing = 0; wing < 2; ++wing) {
    if (p.CanCastle(wing)) list.Add(p.CastlingMove(wing));
  }
}

void GenerateLegal(const StrongPosition& p, MoveList& list) {
  MoveList all;
  GenerateCaptures(p, p.side, all);
  GenerateQuiets(p, all);
  list.count = 0;
  for (int i = 0; i < all.count; ++i) {
    const Move& m = all.items[i].move;
    if (!p.IsLegal(m)) continue;
    list.Add(m);
    if (m.IsPromotion()) {
      for (int16_t piece : {PieceKnight, PieceBishop, PieceRook}) list.Add(m.WithPromotion(piece));
    }
  }
}

bool GivesCheck(const Position& p, int16_t side, const Move& m) {
  const int16_t xside = otherside[side];
  const int king = p.PieceList[xside][0];
  const SquareSet all = p.occupied[ColorWhite] | p.occupied[ColorBlack];
  SquareSet occ = (all ^ Bit(m.from)) | Bit(m.to);
  if (m.flags & MoveCastle) {
    const int rookFrom = m.to > m.from ? m.from + 3 : m.from - 4;
    const int rookTo = m.to > m.from ? m.to - 1 : m.to + 1;
    occ = (occ ^ Bit(rookFrom)) | Bit(rookTo);
    return (RookReach(rookTo, occ) >> king) & 1;
  }
  if (m.flags & MoveEnPassant) occ ^= Bit(side == ColorWhite ? m.to - 8 : m.to + 8);
  const int piece = (m.flags & MovePromote) ? PieceQueen : p.board[m.from];
  if (piece != PieceKing && ((PieceReach(piece, side, m.to, occ) >> king) & 1)) return true;
  // A line of one of the side's own pieces that the move opens onto the king.
  const SquareSet mine = p.occupied[side] & ~Bit(m.from);
  const SquareSet straight = (p.kinds[PieceRook] | p.kinds[PieceQueen]) & mine;
  const SquareSet diagonal = (p.kinds[PieceBishop] | p.kinds[PieceQueen]) & mine;
  return (straight && (RookReach(king, occ) & straight)) ||
         (diagonal && (BishopReach(king, occ) & diagonal));
}

template <class P>
bool SeeAtLeast(const P& p, const Move& m, int threshold) {
  if (m.flags & MoveCastle) return threshold <= 0;
  const int from = m.from, to = m.to;
  int swap = kSeeValue[CapturedPiece(p, m)] - threshold;
  if (m.flags & MovePromote) swap += kSeeValue[PieceQueen] - kSeeValue[PiecePawn];
  if (swap < 0) return false;
  const int mover = (m.flags & MovePromote) ? PieceQueen : p.board[from];
  swap = kSeeValue[mover] - swap;
  if (swap <= 0) return true;

  SquareSet occ = (p.occupied[ColorWhite] | p.occupied[ColorBlack]) ^ Bit(from) ^ Bit(to);
  if (m.flags & MoveEnPassant) occ ^= Bit(p.color[from] == ColorWhite ? to - 8 : to + 8);
  occ |= Bit(to);  // the square stays taken by whoever stands on it
  int16_t stm = p.color[from];
  SquareSet attackers = AttackersOf(p, to, occ);
  const SquareSet straight = p.kinds[PieceRook] | p.kinds[PieceQueen];
  const SquareSet diagonal = p.kinds[PieceBishop] | p.kinds[PieceQueen];
  int res = 1;
  for (;;) {
    stm = otherside[stm];
    attackers &= occ & ~Bit(to);
    const SquareSet mine = attackers & p.occupied[stm];
    if (mine == 0) break;
    res ^= 1;
    int piece = PiecePawn;
    while (piece < PieceKing && (mine & p.kinds[piece]) == 0) ++piece;
    if (piece == PieceKing) {
      // The king may take only when nothing defends the square any more.
      return (attackers & ~p.occupied[stm]) ? (res ^ 1) != 0 : res != 0;
    }
    swap = kSeeValue[piece] - swap;
    if (swap < res) break;
    occ ^= Bit(LowestSquare(mine & p.kinds[piece]));
    if (piece == PiecePawn || piece == PieceBishop || piece == PieceQueen) {
      attackers |= BishopReach(to, occ) & diagonal;
    }
    if (piece == PieceRook || piece == PieceQueen) attackers |= RookReach(to, occ) & straight;
  }
  return res != 0;
}

// Both boards, the classic one and the strong search's own.
template bool EnPassantOpen(const Position&, int16_t);
template bool EnPassantOpen(const StrongPosition&, int16_t);
template SquareSet AttackersOf(const Position&, int, SquareSet);
template SquareSet AttackersOf(const StrongPosition&, int, SquareSet);
template void GenerateCaptures(const Position&, int16_t, MoveList&);
template void GenerateCaptures(const StrongPosition&, int16_t, MoveList&);
template bool SeeAtLeast(const Position&, const Move&, int);
template bool SeeAtLeast(const StrongPosition&, const Move&, int);

}  // namespace quorvane::strong
