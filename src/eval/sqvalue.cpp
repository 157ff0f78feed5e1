#include "eval/sqvalue.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/board.h"
#include "board/codepath.h"
#include "board/rays.h"
#include "board/sliderreach.h"
#include "eval/weights.h"

namespace quorvane {

namespace {

// clang-format off
constexpr std::array<int16_t, 8> PassedPawn0 = {0, 60, 80, 120, 200, 360, 600, 800};
constexpr std::array<int16_t, 8> PassedPawn1 = {0, 30, 40, 60, 100, 180, 300, 800};
constexpr std::array<int16_t, 8> PassedPawn2 = {0, 15, 25, 35, 50, 90, 140, 800};
constexpr std::array<int16_t, 8> PassedPawn3 = {0, 5, 10, 15, 20, 30, 140, 800};
constexpr std::array<int16_t, 8> ISOLANI = {-12, -16, -20, -24, -24, -20, -16, -12};
constexpr std::array<int16_t, 8> BACKWARD = {-6, -10, -15, -21, -28, -28, -28, -28};
constexpr std::array<int16_t, 14> BMBLTY = {-2, 0, 2, 4, 6, 8, 10, 12, 13, 14, 15, 16, 16, 16};
constexpr std::array<int16_t, 14> RMBLTY = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 14, 14, 14, 14};
constexpr std::array<int16_t, 16> Kthreat = {0, -8, -20, -36, -52, -68, -80, -80,
                                             -80, -80, -80, -80, -80, -80, -80, -80};
// clang-format on

// Knight and bishop both read as a minor piece.
constexpr uint16_t kMask = kCtlPawn | kCtlMinor | kCtlRook | kCtlQueen | kCtlKing | kCtlCount;
constexpr uint16_t kPawnAttack = kCtlPawn - 1;  // above this a pawn is among the attackers

// Counts past the end of a table score as its last entry.
template <size_t N>
int Capped(const std::array<int16_t, N>& table, int index) {
  return table[std::min<int>(index, N - 1)];
}

// The files whose pawns shelter a king on each file: its own, the next towards the centre
// (outwards on the h-file), and the corner file from c and f.
constexpr std::array<uint8_t, 8> KingFiles = {0x03, 0x03, 0x07, 0x0C, 0x30, 0xE0, 0xC0, 0xC0};

// The files on which the pawns of a set stand: the ranks folded onto one byte.
uint8_t PawnFiles(SquareSet pawns) {
  pawns |= pawns >> 32;
  pawns |= pawns >> 16;
  pawns |= pawns >> 8;
  return static_cast<uint8_t>(pawns);
}

// The squares the pawns of a side attack, as ataks marks them with kCtlPawn.
SquareSet PawnReach(const Position& pos, int c) {
  constexpr SquareSet kFileA = 0x0101010101010101ull, kFileH = kFileA << 7;
  const SquareSet pawns = pos.kinds[PiecePawn] & pos.occupied[c];
  const SquareSet west = pawns & ~kFileA, east = pawns & ~kFileH;
  return c == ColorWhite ? west << 7 | east << 9 : west >> 9 | east >> 7;
}

int Manhattan(int a, int b) {
  return std::abs(SquareRank[a] - SquareRank[b]) + std::abs(SquareFile[a] - SquareFile[b]);
}

// Ahead of the pawn: an enemy pawn's attack ends the walk, any other attack or piece blocks.
template <int C>
bool AheadBlocked(const EvalContext& ev, SquareSet ahead) {
  if ((ahead & ev.occupancy) != 0) return true;
  for (; ahead != 0; ahead &= ahead - 1) {
    if (ev.atk2[LowestSquare(ahead)] != 0) return true;
  }
  return false;
}

template <int C>
int PassedPawnTerm(EvalContext& ev, const Position& pos, int sq, int side, uint16_t a2, int s) {
  constexpr bool white = C == ColorWhite;
  const int R = SquareRank[sq];
  const int F = SquareFile[sq];
  const int P = white ? R : 7 - R;
  if ((ev.shape1.heldAhead >> sq & 1) != 0) return s + PassedPawn3[P] * ev.stage / 10;
  const SquareSet ahead = RayMasks[sq][white ? 1 : 3];
  bool katch;
  bool attackedEnemyToMove;
  if (white) {
    const int rr = side == ColorBlack ? R - 1 : R;
    const int dist =
        std::max(std::abs(F - SquareFile[ev.bking]), std::abs(R - SquareRank[ev.bking]));
    katch = SquareRank[ev.bking] >= rr && dist < 8 - rr;
    attackedEnemyToMove = a2 != 0 && side == ColorBlack;
  } else {
    const int rr = side == ColorWhite ? R + 1 : R;
    const int dist =
        std::max(std::abs(F - SquareFile[ev.wking]), std::abs(R - SquareRank[ev.wking]));
    katch = rr >= SquareRank[ev.wking] && dist <= rr;
    attackedEnemyToMove = a2 != 0 && side == ColorWhite;
  }
  if (!attackedEnemyToMove && !katch && !AheadBlocked<C>(ev, ahead)) {
    if (pos.emtl[ev.c2] > 0) return s + PassedPawn1[P] * ev.stage / 10;
    return s + PassedPawn0[P];
  }
  return s + PassedPawn2[P] * ev.stage / 10;
}

// Isolated (either row) or doubled, by [isolated * 2 + doubled][file].
constexpr std::array<std::array<int16_t, 8>, 4> StructureTerm = {
    std::array<int16_t, 8>{},
    {PDOUBLED, PDOUBLED, PDOUBLED, PDOUBLED, PDOUBLED, PDOUBLED, PDOUBLED, PDOUBLED},
    ISOLANI,
    ISOLANI};

// The centre pawns' home squares, where a piece in front costs PEDRNK2B.
constexpr std::array<SquareSet, 2> CentreHome = {Bit(11) | Bit(12), Bit(51) | Bit(52)};

template <int C>
int PawnValue(EvalContext& ev, const Position& pos, int sq, int side, uint16_t a2) {
  const PawnShape& shape = ev.shape1;
  const int F = sq & 7;
  const bool frontTaken = (shape.blocked >> sq & 1) != 0;
  int s = C == ColorWhite ? ev.Mwpawn[sq] : ev.Mbpawn[sq];
  if ((CentreHome[C] >> sq & 1) != 0 && frontTaken) s += PEDRNK2B;

  // Selects and table reads, not branches: the pawn structure is too varied to predict.
  const int isolated = static_cast<int>(shape.isolated >> sq & 1);
  const int doubled = static_cast<int>(shape.doubled >> sq & 1);
  s += StructureTerm[isolated * 2 + doubled][F];
  const bool openFront = (shape.openFront >> sq & 1) != 0;

  if ((shape.backward >> sq & 1) != 0) {
    s += Capped(BACKWARD, a2 & 0xFF) + (openFront ? PWEAKH : 0) + (frontTaken ? PBLOK : 0);
  }

  if (openFront) s = PassedPawnTerm<C>(ev, pos, sq, side, a2, s);
  return s;
}

// The instruction where the build has it; else the adds in parallel, which beat a library call.
int PopCount(uint64_t x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

// The second piece on a line through a first one that is not a pawn or king, an enemy's: a
// pin when the first is the enemy's too, a discovered line when it is ours.
void PinOrDiscovery(EvalContext& ev, const Position& pos, int front, int q, int k, int& s) {
  if (pos.board[q] <= k && ev.atk2[q] != 0) return;
  if (pos.color[front] == ev.c2) {
    s += PINVAL;
    if (ev.atk2[front] == 0 || ev.atk1[front] > ControlBits[pos.board[front]] + 1) ++ev.hung[ev.c2];
  } else {
    s += XRAY;
  }
}

// The squares a bishop (lines 4-7) or rook (lines 0-3) on sq reaches: each line up to and
// including its first piece of occ. Looked up in the table (Lookup: the v3 copy's scores),
// else line by line.
template <int first, bool Lookup>
inline uint64_t LinesTo(int sq, uint64_t occ) {
#if QUORVANE_HAS_V3_PATH
  if constexpr (Lookup) return SliderReach(first == 0 ? kRookLines : kBishopLines, sq, occ);
#endif
  return RayTo(sq, first, occ) | RayTo(sq, first + 1, occ) | RayTo(sq, first + 2, occ) |
         RayTo(sq, first + 3, occ);
}

// Bishop and rook: mobility, lines onto the enemy king, pins and discovered lines.
template <int K, bool Lookup>
int LineValue(EvalContext& ev, const Position& pos, int sq) {
  int s = K == PieceBishop ? ev.Mbishop[ev.c1][sq] : ev.RookBonus;
  constexpr int first = K == PieceBishop ? 4 : 0;
  // A line looks up to its first piece, and past it to the second unless the first is a
  // pawn or king: the lines again with those first pieces taken away.
  const uint64_t near =
      ev.sliderReach != nullptr ? ev.sliderReach[sq] : LinesTo<first, Lookup>(sq, ev.occupancy);
  const uint64_t fronts = near & ev.occupancy & ~(pos.kinds[PiecePawn] | pos.kinds[PieceKing]);
  const uint64_t look = LinesTo<first, Lookup>(sq, ev.occupancy ^ fronts);
  // An enemy's piece second on a line: the call is rare, so its branch predicts.
  for (uint64_t seconds = look & ~near & pos.occupied[ev.c2]; seconds != 0;
       seconds &= seconds - 1) {
    const int q = LowestSquare(seconds);
    for (int d = first; d < first + 4; ++d) {
      const uint64_t ray = RayMasks[sq][d];
      if ((ray >> q & 1) != 0) PinOrDiscovery(ev, pos, NearestOnRay(d, ray & fronts), q, K, s);
    }
  }
  // Mobility counts the empty squares looked at, those past the first piece too.
  const int mobility = PopCount(look & ~ev.occupancy);
  for (uint64_t nearKing = look & ev.KfieldBits[ev.c1]; nearKing != 0; nearKing &= nearKing - 1) {
    s += ev.Kfield[ev.c1][__builtin_ctzll(nearKing)];
  }
  if (K == PieceBishop) return s + Capped(BMBLTY, mobility);

  const int R = SquareRank[sq];
  const int F = SquareFile[sq];
  s += Capped(RMBLTY, mobility);
  s += (ev.files1 >> F & 1) != 0 ? 0 : RHOPN;
  s += (ev.files2 >> F & 1) != 0 ? 0 : RHOPNX;
  if (R == rank7[ev.c1] && pos.pmtl[ev.c2] > 100) s += 10;
  if (ev.stage > 2) s += 14 - Manhattan(sq, ev.EnemyKing);
  return s;
}

int QueenValue(const EvalContext& ev, int sq) {
  int s = ev.stage > 2 ? 14 - Manhattan(sq, ev.EnemyKing) : 0;
  if (SquareDistance(static_cast<int16_t>(sq), ev.EnemyKing) <= 2) s += 12;
  return s;
}

// One threatened square near the king: counted when the defence cannot hold it.
void ThreatAt(EvalContext& ev, const Position& pos, int q, uint16_t mask, int& n, int& s) {
  if ((ev.atk2[q] & mask) == 0 || pos.color[q] == ev.c2) return;
  if (ev.atk1[q] == 0 || (ev.atk2[q] & 0xFF) > 1) {
    ++n;
  } else {
    s -= 3;
  }
}

int KingSafety(EvalContext& ev, const Position& pos, int sq) {
  int s = 0;
  int threats = 0;
  const bool lines[2] = {pos.HasRook[ev.c2] != 0 || pos.HasQueen[ev.c2] != 0,
                         pos.HasBishop[ev.c2] != 0 || pos.HasQueen[ev.c2] != 0};
  for (int d = 0; d < 8; ++d) {
    const bool diagonal = d >= 4;
    if (!lines[diagonal]) continue;
    const uint16_t mask = diagonal ? kCtlBishop | kCtlQueen : kCtlRook | kCtlQueen;
    const Ray& ray = Rays[sq][d];
    for (int j = 0; j < ray.n; ++j) {
      const int q = ray.sq[j];
      ThreatAt(ev, pos, q, mask, threats, s);
      if (pos.color[q] != ColorNone) break;
    }
  }
  if (pos.HasKnight[ev.c2] != 0) {
    const Hops& jumps = KnightHops[sq];
    for (int j = 0; j < jumps.n; ++j) ThreatAt(ev, pos, jumps.sq[j], kCtlKnight, threats, s);
  }
  s += Capped(Kthreat, threats) * ev.KSFTY / 16;

  bool pawnNear = false;
  int lost = 0;
  const Hops& near = KingHops[sq];
  for (int j = 0; j < near.n; ++j) {
    const int q = near.sq[j];
    if (pos.board[q] == PiecePawn) pawnNear = true;
    if (ev.atk2[q] > ev.atk1[q]) {
      ++lost;
      if ((ev.atk2[q] & kCtlQueen) != 0 && ev.atk2[q] > (kCtlQueen | 1) && ev.atk1[q] < kCtlQueen) {
        s -= 4 * ev.KSFTY;
      }
    }
  }
  if (!pawnNear) s -= ev.KSFTY;
  if (lost >= 2) s -= ev.KSFTY;
  return s;
}

int KingValue(EvalContext& ev, const Position& pos, int sq) {
  int s = ev.Mking[ev.c1][sq];
  if (ev.KSFTY > 0 && (ev.Developed[ev.c2] == 1 || ev.stage > 0)) s += KingSafety(ev, pos, sq);
  if (pos.castld[ev.c1] != 0) {
    s += ev.KCASTLD;
  } else if (pos.kingmoved[ev.c1] != 0) {
    s += ev.KMOVD;
  }

  // Open files by mask and count, not a list of files with a test each.
  const uint8_t near = KingFiles[SquareFile[sq]];
  s += ev.KHOPN * PopCount(near & ~ev.files1 & 0xFF) +
       ev.KHOPNX * PopCount(near & ~ev.files2 & 0xFF);
  return s;
}

bool PawnCanEscape(EvalContext& ev, const Position& pos, int sq) {
  const int front = ev.c1 == ColorWhite ? sq + 8 : sq - 8;
  if (pos.color[front] == ColorNone && ev.atk1[front] >= ev.atk2[front]) return true;
  const Hops& captures = PawnHops[ev.c1][sq];
  for (int j = 0; j < captures.n; ++j) {
    if (pos.color[captures.sq[j]] == ev.c2) return true;
  }
  return false;
}

// A square the piece could go to without loss: unattacked, or holding a piece worth as much.
bool SafeTarget(EvalContext& ev, const Position& pos, int q, int k) {
  return ev.atk2[q] == 0 || pos.board[q] >= k;
}

bool KnightCanEscape(EvalContext& ev, const Position& pos, int sq) {
  const Hops& jumps = KnightHops[sq];
  for (int j = 0; j < jumps.n; ++j) {
    const int q = jumps.sq[j];
    if (pos.color[q] != ev.c1 && SafeTarget(ev, pos, q, PieceKnight)) return true;
  }
  return false;
}

bool SliderCanEscape(EvalContext& ev, const Position& pos, int sq, int k) {
  const int first = k == PieceBishop ? 4 : 0;
  const int last = k == PieceRook ? 3 : 7;
  for (int d = first; d <= last; ++d) {
    const Ray& ray = Rays[sq][d];
    for (int j = 0; j < ray.n; ++j) {
      const int q = ray.sq[j];
      if (pos.color[q] == ev.c1) break;
      if (SafeTarget(ev, pos, q, k)) return true;
      if (pos.color[q] == ev.c2) break;
    }
  }
  return false;
}

bool CanEscape(EvalContext& ev, const Position& pos, int sq, int k) {
  switch (k) {
    case PiecePawn: return PawnCanEscape(ev, pos, sq);
    case PieceKnight: return KnightCanEscape(ev, pos, sq);
    default: return SliderCanEscape(ev, pos, sq, k);
  }
}

// Each square of a byte of files: the byte on every rank.
constexpr SquareSet FilesSet(uint8_t files) { return files * 0x0101010101010101ull; }

// The squares of a set and those on its files above (north) or below (south) them.
constexpr SquareSet FillNorth(SquareSet b) {
  b |= b << 8;
  b |= b << 16;
  return b | b << 32;
}
constexpr SquareSet FillSouth(SquareSet b) {
  b |= b >> 8;
  b |= b >> 16;
  return b | b >> 32;
}

// The structure of colour c's pawns (own) against the enemy's, whose pawns attack enemyReach.
PawnShape ShapeOf(int c, SquareSet own, uint8_t ownFiles, SquareSet ownReach, uint8_t enemyFiles,
                  SquareSet enemyReach, SquareSet occ) {
  const bool white = c == ColorWhite;
  PawnShape p;
  const uint8_t lone = ownFiles & ~(ownFiles << 1 | ownFiles >> 1);
  p.isolated = own & FilesSet(lone);
  p.doubled = own & (FillNorth(own << 8) | FillSouth(own >> 8));
  p.backward = own & ~ownReach & ~(white ? ownReach >> 8 : ownReach << 8);
  p.openFront = own & ~FilesSet(enemyFiles);
  p.heldAhead = p.openFront & (white ? FillSouth(enemyReach >> 8) : FillNorth(enemyReach << 8));
  p.blocked = own & (white ? occ >> 8 : occ << 8);
  return p;
}

// What both sides' contexts read of each colour's pawns: their files, attacked squares and
// structure.
struct PawnFacts {
  std::array<uint8_t, 2> files;
  std::array<SquareSet, 2> reach;
  std::array<PawnShape, 2> shape;
};

PawnFacts ReadPawns(const Position& pos) {
  const SquareSet white = pos.kinds[PiecePawn] & pos.occupied[ColorWhite];
  const SquareSet black = pos.kinds[PiecePawn] & pos.occupied[ColorBlack];
  const SquareSet occ = pos.occupied[ColorWhite] | pos.occupied[ColorBlack];
  PawnFacts f{{PawnFiles(white), PawnFiles(black)},
              {PawnReach(pos, ColorWhite), PawnReach(pos, ColorBlack)},
              {}};
  f.shape[ColorWhite] = ShapeOf(ColorWhite, white, f.files[ColorWhite], f.reach[ColorWhite],
                                f.files[ColorBlack], f.reach[ColorBlack], occ);
  f.shape[ColorBlack] = ShapeOf(ColorBlack, black, f.files[ColorBlack], f.reach[ColorBlack],
                                f.files[ColorWhite], f.reach[ColorWhite], occ);
  return f;
}

// All of the context but what is the same for both sides: the occupancy and the pawn facts.
void SetSideContext(EvalContext& ev, const Position& pos, int16_t c, const PawnFacts& pawns) {
  ev.c1 = c;
  ev.c2 = otherside[c];
  ev.atk1 = pos.atak[ev.c1].data();
  ev.atk2 = pos.atak[ev.c2].data();
  ev.PC1 = pos.PawnCnt[ev.c1].data();
  ev.PC2 = pos.PawnCnt[ev.c2].data();
  ev.EnemyKing = pos.PieceList[ev.c2][0];
  ev.files1 = pawns.files[ev.c1];
  ev.files2 = pawns.files[ev.c2];
  ev.pawnReach1 = pawns.reach[ev.c1];
  ev.pawnReach2 = pawns.reach[ev.c2];
  ev.shape1 = pawns.shape[ev.c1];
}

}  // namespace

void SetScoringContext(EvalContext& ev, const Position& pos, int16_t c) {
  SetSideContext(ev, pos, c, ReadPawns(pos));
  ev.occupancy = pos.occupied[ColorWhite] | pos.occupied[ColorBlack];
}

namespace {

// The value of a piece of kind K and colour C (c1) on sq, both known at compile time in the
// loops over each kind; Lookup: the sliders' lines from the table.
template <int K, int C, bool Lookup = false>
inline int16_t ValueOf(EvalContext& ev, const Position& pos, Square sq, int16_t side) {
  const uint16_t a1 = ev.atk1[sq] & kMask;
  const uint16_t a2 = ev.atk2[sq] & kMask;
  int s = 0;
  if constexpr (K == PiecePawn) {
    s = PawnValue<C>(ev, pos, sq, side, a2);
  } else if constexpr (K == PieceKnight) {
    s = ev.Mknight[C][sq];
  } else if constexpr (K == PieceBishop || K == PieceRook) {
    s = LineValue<K, Lookup>(ev, pos, sq);
  } else if constexpr (K == PieceQueen) {
    s = QueenValue(ev, sq);
  } else {
    s = KingValue(ev, pos, sq);
  }
  // Attacked, hanging or merely attacked: sums of tests, not branches, but for the rare
  // escape search.
  constexpr int c = ControlBits[K] & kMask;
  const bool hangs = a2 != 0 && (a1 == 0 || a2 > c + 1);
  const bool attacked =
      a2 != 0 && !hangs && (a2 > a1 || K != PiecePawn) && (a1 <= kPawnAttack || a2 >= c);
  s += hangs * HUNGP + attacked * ATAKD;
  ev.hung[C] = static_cast<int16_t>(ev.hung[C] + hangs);
  if (K != PieceKing && hangs && !CanEscape(ev, pos, sq, K)) ++ev.hung[C];
  return static_cast<int16_t>(s);
}

template <int C>
int16_t SqValueOf(EvalContext& ev, const Position& pos, Square sq, int16_t side) {
  switch (pos.board[sq]) {
    case PiecePawn: return ValueOf<PiecePawn, C>(ev, pos, sq, side);
    case PieceKnight: return ValueOf<PieceKnight, C>(ev, pos, sq, side);
    case PieceBishop: return ValueOf<PieceBishop, C>(ev, pos, sq, side);
    case PieceRook: return ValueOf<PieceRook, C>(ev, pos, sq, side);
    case PieceQueen: return ValueOf<PieceQueen, C>(ev, pos, sq, side);
    case PieceKing: return ValueOf<PieceKing, C>(ev, pos, sq, side);
    default: return 0;
  }
}

}  // namespace

Score SqValue(EvalContext& ev, const Position& pos, Square sq, int16_t side) {
  return ev.c1 == ColorWhite ? SqValueOf<ColorWhite>(ev, pos, sq, side)
                             : SqValueOf<ColorBlack>(ev, pos, sq, side);
}

namespace {

// The pieces of kind K in the set: each square's value is kept in svalue and added to sum.
template <int K, int C, bool Lookup>
inline void SumKind(EvalContext& ev, Position& pos, SquareSet pieces, int16_t side, int16_t& sum) {
  for (; pieces != 0; pieces &= pieces - 1) {
    const int16_t sq = static_cast<int16_t>(LowestSquare(pieces));
    const int16_t v = ValueOf<K, C, Lookup>(ev, pos, sq, side);
    pos.svalue[sq] = v;
    sum = static_cast<int16_t>(sum + v);
  }
}

// Kind by kind rather than in list order, so the kind of each piece is known in advance: the
// sum (modulo 2^16), the values per square and the hanging counts do not depend on the order.
template <int C, bool Lookup = false>
int16_t SumSide(EvalContext& ev, Position& pos, int16_t side) {
  const SquareSet own = pos.occupied[C];
  int16_t sum = 0;
  SumKind<PiecePawn, C, Lookup>(ev, pos, pos.kinds[PiecePawn] & own, side, sum);
  SumKind<PieceKnight, C, Lookup>(ev, pos, pos.kinds[PieceKnight] & own, side, sum);
  SumKind<PieceBishop, C, Lookup>(ev, pos, pos.kinds[PieceBishop] & own, side, sum);
  SumKind<PieceRook, C, Lookup>(ev, pos, pos.kinds[PieceRook] & own, side, sum);
  SumKind<PieceQueen, C, Lookup>(ev, pos, pos.kinds[PieceQueen] & own, side, sum);
  SumKind<PieceKing, C, Lookup>(ev, pos, pos.kinds[PieceKing] & own, side, sum);
  return sum;
}

template <bool Lookup>
QUORVANE_FORCE_INLINE std::array<int16_t, 2> SidesBody(EvalContext& ev, Position& pos,
                                                       int16_t side) {
  ev.occupancy = pos.occupied[ColorWhite] | pos.occupied[ColorBlack];
  const PawnFacts pawns = ReadPawns(pos);
  std::array<int16_t, 2> sum{};
  SetSideContext(ev, pos, ColorWhite, pawns);
  sum[ColorWhite] = SumSide<ColorWhite, Lookup>(ev, pos, side);
  SetSideContext(ev, pos, ColorBlack, pawns);
  sum[ColorBlack] = SumSide<ColorBlack, Lookup>(ev, pos, side);
  return sum;
}

// Each copy of the scores is one function with everything it calls inlined (flatten), so how
// much of it the search takes in does not hang on the compiler's limits for the whole program.
#if defined(__GNUC__) || defined(__clang__)
#define QUORVANE_FLATTEN __attribute__((flatten, noinline))
#else
#define QUORVANE_FLATTEN QUORVANE_NOINLINE
#endif

QUORVANE_FLATTEN std::array<int16_t, 2> SidesByRays(EvalContext& ev, Position& pos, int16_t side) {
  return SidesBody<false>(ev, pos, side);
}

#if QUORVANE_HAS_V3_PATH
// The scores with the sliders' lines from the table, compiled for x86-64-v3.
QUORVANE_V3_COPY std::array<int16_t, 2> SidesByLookup(EvalContext& ev, Position& pos,
                                                      int16_t side) {
  return SidesBody<true>(ev, pos, side);
}
#endif

}  // namespace

int16_t ScoreSide(EvalContext& ev, Position& pos, int16_t c, int16_t side) {
  SetScoringContext(ev, pos, c);
  return c == ColorWhite ? SumSide<ColorWhite>(ev, pos, side) : SumSide<ColorBlack>(ev, pos, side);
}

std::array<int16_t, 2> ScoreSides(EvalContext& ev, Position& pos, int16_t side) {
#if QUORVANE_HAS_V3_PATH
  if (UseV3()) return SidesByLookup(ev, pos, side);
#endif
  return SidesByRays(ev, pos, side);
}

}  // namespace quorvane
