/*
 * Supplies move generation, attack lookups, a check test and the static exchange test. At start
 * MakeSliders fills the tables of squares that rooks and bishops reach for each arrangement of
 * blockers. GenerateNoisy and GenerateQuiets split the moves between them without overlap and
 * leave the safety of the mover's king unchecked; GenerateLegal joins both and filters them. The
 * parts shared by the two board types are templates, instantiated at the end.
 */
#include "strong/movegen.h"

#include <vector>

#include "strong/position.h"

namespace quorvane::strong {

namespace {

// The squares whose pieces can block a slider on s: its rays without their last square.
SquareSet BlockerMask(int s, bool rook) {
  // Directions 0 to 3 are the rook's and 4 to 7 the bishop's. A piece on a ray's last square hides
  // nothing behind it, so that square is left out: a rook on square 0 keeps 6 + 6 = 12 squares,
  // and its table needs 4096 slots where 14 squares would need 16384.
  SquareSet mask = 0;
  for (int d = rook ? 0 : 4; d < (rook ? 4 : 8); ++d) {
    const SquareSet ray = RayMasks[s][d];
    if (ray == 0) continue;
    const int last = RayRises(d) ? HighestSquare(ray) : LowestSquare(ray);
    mask |= ray & ~Bit(last);
  }
  return mask;
}

// The numbers the search below finds from its seed, kept so that the program need not search
// at every start (it takes about 0.3 s); each is checked as the tables are filled, and a number
// that did not fit would be searched again.
constexpr uint64_t kRookMagics[64] = {
    0x008000908064C000ull, 0x0040200040001000ull, 0x0180100080A0010Aull, 0x8880041000800800ull,
    0x1200100201200804ull, 0x0200020004011008ull, 0x2180010000800600ull, 0x0200005088210204ull,
    0x0400800040008021ull, 0x0400400020005000ull, 0x8240801000200080ull, 0x8611001004200900ull,
    0x008180800C001800ull, 0x0100800200800400ull, 0x0A02000102000408ull, 0x8020802300104280ull,
    0x0080004000402000ull, 0xE010104000402000ull, 0x0800808010002000ull, 0xA280210008100100ull,
    0x0001818014000800ull, 0xA002010100080400ull, 0x0080240001020870ull, 0x0001020004048845ull,
    0x0081826280004004ull, 0x2020810900284000ull, 0x0200100080802000ull, 0x0200080080100080ull,
    0x8083080100100500ull, 0x4406000901000400ull, 0x0005020080800100ull, 0x0090204200008114ull,
    0x0010400094800420ull, 0x0900804000802002ull, 0x0201001841002000ull, 0x4100080080801000ull,
    0x4540040080800800ull, 0x0002001004040020ull, 0x0281195814001002ull, 0x1240800040800100ull,
    0x0880042000524004ull, 0x02C080410206002Cull, 0x0801200241050010ull, 0x8400080010008080ull,
    0x0008000500090010ull, 0x0082009084020008ull, 0x4012000108020004ull, 0x9000104D08860004ull,
    0x2004204114800100ull, 0x0148802112400300ull, 0x0202842000100880ull, 0x001B080080900080ull,
    0x001A002008100600ull, 0x0004008004020080ull, 0x5181000600040300ull, 0x0000044401128A00ull,
    0x8044110480002441ull, 0x2008110084402202ull, 0x90806005090010C1ull, 0x000420310A004A42ull,
    0x0023001004020801ull, 0x0882001008040102ull, 0x000230088118020Cull, 0x0000019025040042ull,
};
constexpr uint64_t kBishopMagics[64] = {
    0x0045010808008680ull, 0x2002080204004898ull, 0x0210009A10400006ull, 0x0824050200810200ull,
    0x0006061105004090ull, 0x00010108C0000000ull, 0x0814040282104004ull, 0x0012012201106800ull,
    0x10823014100C1040ull, 0x0080C2088802808Cull, 0x0281108410404000ull, 0x0101212041826200ull,
    0x0020141028221058ull, 0x2201020202200202ull, 0x000082A801482000ull, 0x0000008401411044ull,
    0x0007103014300404ull, 0x0002091110010100ull, 0x42140012040C0808ull, 0x0800808802004020ull,
    0x90C4004210140000ull, 0x0800200900A01000ull, 0x00D0400201108810ull, 0x80820183814412A0ull,
    0x00A01008202202B4ull, 0x01C2021A09500402ull, 0x0084440208042400ull, 0x800400400C090100ull,
    0xBA10040010802100ull, 0xD182009006005000ull, 0x5011021001009004ull, 0x0020420200510400ull,
    0x0292104000468800ull, 0x00043009091C0500ull, 0x0280441000020025ull, 0x0042820080080080ull,
    0x0440101010010040ull, 0x1000900100808080ull, 0x0108108120089800ull, 0x0044010200012682ull,
    0xC002500420900400ull, 0x0040482210710800ull, 0x0002060024000200ull, 0x0281020A44000800ull,
    0xA0021200A4000200ull, 0x0001301000840840ull, 0x2868500108444220ull, 0x0004111041000200ull,
    0x8044020842080200ull, 0x0000220104210200ull, 0x0000021201044000ull, 0x0000280884040028ull,
    0x4012114010858003ull, 0x0000081004082B88ull, 0x3892700508208002ull, 0x00220A041B060400ull,
    0x0812020284014881ull, 0x010434A282103100ull, 0x0490400824020800ull, 0x4A20002C00208800ull,
    0x000000A011020200ull, 0x4002940A02482202ull, 0x5100100202140406ull, 0x02102000840540C1ull,
};

// Finds for every square a number with no two arrangements of blockers that reach differently
// in the same slot, trying the known one first, and fills the slots (appended to store, square
// after square; the pointers are set once the store is whole).
void BuildSliders(SliderMagic* out, bool rook, std::vector<SquareSet>& store, uint64_t& seed) {
  const uint64_t* known = rook ? kRookMagics : kBishopMagics;
  auto next = [&seed] {  // xorshift64*: fixed, the same everywhere
    seed ^= seed >> 12;
    seed ^= seed << 25;
    seed ^= seed >> 27;
    return seed * 2685821657736338717ull;
  };
  std::vector<SquareSet> occupancy, reach;
  std::vector<int> stamp;
  for (int s = 0; s < 64; ++s) {
    const SquareSet mask = BlockerMask(s, rook);
    const int bits = __builtin_popcountll(mask);
    occupancy.clear();
    reach.clear();
    SquareSet b = 0;
    do {  // every subset of the mask
      occupancy.push_back(b);
      reach.push_back(rook ? RookReachByRays(s, b) : BishopReachByRays(s, b));
      // Steps to the next subset by letting the borrow run through the squares outside the mask:
      // for mask 5, b goes 0, 1, 4, 5 and back to 0, which ends the loop.
      b = (b - mask) & mask;
    } while (b != 0);
    const size_t size = size_t{1} << bits;
    const size_t first = store.size();
    store.resize(first + size);
    // stamp holds the attempt that last wrote a slot, so a new attempt treats old entries as empty
    // without clearing them; -1 matches no attempt.
    stamp.assign(size, -1);
    SliderMagic& m = out[s];
    m.mask = mask;
    m.shift = static_cast<unsigned>(64 - bits);
    for (int attempt = 0;; ++attempt) {
      const uint64_t magic = attempt == 0 ? known[s] : next() & next() & next();  // few bits
      // Drops numbers that spread the mask poorly over the top byte before the costlier full test;
      // the known number is spared this check.
      if (attempt > 0 && __builtin_popcountll((mask * magic) >> 56) < 6) continue;
      bool fits = true;
      for (size_t i = 0; i < occupancy.size() && fits; ++i) {
        const size_t slot = (occupancy[i] * magic) >> m.shift;
        // Two arrangements may share a slot if they give the same reach; only a differing reach
        // rules the number out.
        SquareSet& at = store[first + slot];
        if (stamp[slot] != attempt) {
          stamp[slot] = attempt;
          at = reach[i];
        } else if (at != reach[i]) {
          fits = false;
        }
      }
      if (fits) {
        m.magic = magic;
        break;
      }
    }
  }
}

// The stores are static because the tables returned keep raw pointers into them. Each must be
// complete before a pointer is taken, since resize may move the data.
SliderTables MakeSliders() {
  static std::vector<SquareSet> rookStore, bishopStore;
  SliderTables t{};
  uint64_t seed = 0x2545F4914F6CDD1Dull;
  BuildSliders(t.rook, true, rookStore, seed);
  BuildSliders(t.bishop, false, bishopStore, seed);
  // The slots of square s start where the squares before it end.
  size_t r = 0, b = 0;
  for (int s = 0; s < 64; ++s) {
    t.rook[s].reach = rookStore.data() + r;
    // 64 - shift gives back the number of blocker squares. The rook on square 0 has 12, so the
    // slots of square 1 start at 4096.
    r += size_t{1} << (64 - t.rook[s].shift);
    t.bishop[s].reach = bishopStore.data() + b;
    b += size_t{1} << (64 - t.bishop[s].shift);
  }
  return t;
}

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
  // shift is signed, so the origin is to - shift for both sides: a black capture by -9 from 28
  // lands on 19, and 19 + 9 is 28 again.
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

// Filled during static initialisation, so initialisers in other files cannot count on it being
// ready.
const SliderTables kSliders = MakeSliders();

// A pawn's reach is its capture squares only, not its pushes. occ matters to sliders alone, and a
// code outside the five cases named is treated as a king.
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
bool EpSquareLive(const P& p, int16_t side) {
  const int ep = p.epsquare;
  if (ep < 0 || ep > 63 || (Bit(ep) & (kRank1 | kRank8))) return false;
  // For White to capture on square 44 a black pawn must stand on 36, where its double step ended.
  const int behind = side == ColorWhite ? ep - 8 : ep + 8;
  return behind >= 0 && behind < 64 && p.board[behind] == PiecePawn &&
         p.color[behind] == otherside[side] && p.color[ep] == ColorNone;
}

// Finds the pieces of both sides that attack sq, looking outward from it. A white pawn attacks sq
// from the squares a black pawn on sq would attack, hence the crossed colours. occ only shapes the
// slider lines: a piece lifted from occ may still be returned, so the caller must mask it out.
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

// Gives captures, en passant and pushes to the last rank. Each promotion comes once, with no piece
// named, which Promoted reads as a queen.
template <class P>
void GenerateNoisy(const P& p, int16_t side, MoveList& list) {
  const int16_t xside = otherside[side];
  // The king is never a capture target: a position reached by force moves can leave it
  // attacked, and a search that took it would go on without a king.
  const SquareSet enemy = p.occupied[xside] & ~p.kinds[PieceKing];
  const SquareSet empty = ~(p.occupied[side] | p.occupied[xside]);
  const SquareSet pawns = p.kinds[PiecePawn] & p.occupied[side];
  if (side == ColorWhite) {
    // The edge file is masked off first so that a capture cannot wrap round the board: a pawn on 8
    // shifted by 7 would land on 15, at the other edge.
    AddPawnMoves(list, ((pawns & ~kFileA) << 7) & enemy, 7, MoveCapture);
    AddPawnMoves(list, ((pawns & ~kFileH) << 9) & enemy, 9, MoveCapture);
    AddPawnMoves(list, (pawns << 8) & empty & kRank8, 8, 0);
  } else {
    AddPawnMoves(list, ((pawns & ~kFileA) >> 9) & enemy, -9, MoveCapture);
    AddPawnMoves(list, ((pawns & ~kFileH) >> 7) & enemy, -7, MoveCapture);
    AddPawnMoves(list, (pawns >> 8) & empty & kRank1, -8, 0);
  }
  if (EpSquareLive(p, side)) {
    for (SquareSet b = PawnSets[xside][p.epsquare] & pawns; b != 0; b &= b - 1) {
      list.Add(Move{static_cast<uint8_t>(LowestSquare(b)), static_cast<uint8_t>(p.epsquare),
                    MoveEnPassant});
    }
  }
  AddPieceMoves(p, side, enemy, MoveCapture, list);
}

namespace {

// Leaves out pushes to the last rank, which GenerateNoisy gives; otherwise a list filled by both
// would hold them twice.
template <class P>
void AddQuiets(const P& p, int16_t side, MoveList& list) {
  const SquareSet empty = ~(p.occupied[ColorWhite] | p.occupied[ColorBlack]);
  const SquareSet pawns = p.kinds[PiecePawn] & p.occupied[side];
  if (side == ColorWhite) {
    const SquareSet one = (pawns << 8) & empty;
    AddPawnMoves(list, one & ~kRank8, 8, 0);
    // A double step is a single step that landed on the third rank and goes on, so both squares
    // are tested for being empty: 12 to 20 to 28, with origin 28 - 16 = 12.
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

// Promotions are tested once, as queens, since the safety of the mover's king does not depend on
// the new piece. The queen comes first, then knight, bishop and rook. What list held before is
// discarded.
void GenerateLegal(const StrongPosition& p, MoveList& list) {
  MoveList all;
  GenerateNoisy(p, p.side, all);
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

// Answers before the move is made: occ is built as the board will be, then the moved piece and the
// lines it opens are tried against the enemy king.
bool GivesCheck(const Position& p, int16_t side, const Move& m) {
  const int16_t xside = otherside[side];
  const int king = p.PieceList[xside][0];
  const SquareSet all = p.occupied[ColorWhite] | p.occupied[ColorBlack];
  SquareSet occ = (all ^ Bit(m.from)) | Bit(m.to);
  // Castling is tried through the rook alone, on the standard squares: king 4 to 6 takes the rook
  // from 7 to 5.
  if (m.flags & MoveCastle) {
    const int rookFrom = m.to > m.from ? m.from + 3 : m.from - 4;
    const int rookTo = m.to > m.from ? m.to - 1 : m.to + 1;
    occ = (occ ^ Bit(rookFrom)) | Bit(rookTo);
    return (RookReach(rookTo, occ) >> king) & 1;
  }
  // The captured pawn is not on the target square and must be lifted too, as it may have blocked a
  // line.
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

// Tells whether the exchange on the target square leaves the mover at least threshold ahead, both
// sides taking with their least valuable piece and free to stop. It returns as soon as the answer
// is fixed and does not consider pins.
template <class P>
bool SeeAtLeast(const P& p, const Move& m, int threshold) {
  if (m.flags & MoveCastle) return threshold <= 0;
  const int from = m.from, to = m.to;
  int swap = kSeeValue[CapturedPiece(p, m)] - threshold;
  if (m.flags & MovePromote) swap += kSeeValue[PieceQueen] - kSeeValue[PiecePawn];
  if (swap < 0) return false;
  const int mover = (m.flags & MovePromote) ? PieceQueen : p.board[from];
  // Now the worst case, the moved piece lost for nothing. With a pawn at 100 and a rook at 500,
  // say, pawn takes rook at threshold 0 gives 100 - 500 = -400, so the answer is true without
  // looking at defenders.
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
    // res flips with each capture and holds the answer should the exchange end there.
    res ^= 1;
    int piece = PiecePawn;
    while (piece < PieceKing && (mine & p.kinds[piece]) == 0) ++piece;
    if (piece == PieceKing) {
      // The king may take only when nothing defends the square any more.
      return (attackers & ~p.occupied[stm]) ? (res ^ 1) != 0 : res != 0;
    }
    // Say a rook (500) takes a pawn (100) guarded by a pawn, threshold 0: swap was 500 - 100 =
    // 400, is now 100 - 400 = -300, and the loop ends with res 0. A balance of 0 ends it when res
    // is 1 but not when res is 0, since meeting the threshold exactly is enough.
    swap = kSeeValue[piece] - swap;
    if (swap < res) break;
    occ ^= Bit(LowestSquare(mine & p.kinds[piece]));
    // Taking away a pawn, bishop or queen can uncover a slider behind it on a diagonal, and a rook
    // or queen one on a file or rank. Knights uncover nothing towards the target. Spent pieces
    // found again are masked by occ at the top of the loop.
    if (piece == PiecePawn || piece == PieceBishop || piece == PieceQueen) {
      attackers |= BishopReach(to, occ) & diagonal;
    }
    if (piece == PieceRook || piece == PieceQueen) attackers |= RookReach(to, occ) & straight;
  }
  return res != 0;
}

// Both boards, the classic one and the strong search's own.
template bool EpSquareLive(const Position&, int16_t);
// The template bodies are in this file, so a use elsewhere with another board type fails to link
// unless it is added here.
template bool EpSquareLive(const StrongPosition&, int16_t);
template SquareSet AttackersOf(const Position&, int, SquareSet);
template SquareSet AttackersOf(const StrongPosition&, int, SquareSet);
template void GenerateNoisy(const Position&, int16_t, MoveList&);
template void GenerateNoisy(const StrongPosition&, int16_t, MoveList&);
template bool SeeAtLeast(const Position&, const Move&, int);
template bool SeeAtLeast(const StrongPosition&, const Move&, int);

}  // namespace quorvane::strong
