#include "board/attacks.h"

#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "board/board.h"
#include "board/codepath.h"
#include "board/rays.h"
#include "board/sliderreach.h"

namespace quorvane {

int16_t SquareDistance(int16_t a, int16_t b) {
  const int dr = std::abs(SquareRank[a] - SquareRank[b]);
  const int dc = std::abs(SquareFile[a] - SquareFile[b]);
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
// including its first piece, by mask, no branch.
inline SquareSet LineAttacks(int s, int first, int last, SquareSet occ) {
  SquareSet reach = 0;
  for (int d = first; d <= last; ++d) reach |= RayTo(s, d, occ);
  return reach;
}

constexpr SquareSet kFileA = 0x0101010101010101u, kFileH = 0x8080808080808080u;

// The lines of a kind from s by ray masks, or by the table lookup of the v3 copy.
template <bool Lookup>
QUORVANE_FORCE_INLINE SquareSet KindAttacks(LineSet kind, int s, SquareSet occ) {
#if QUORVANE_HAS_V3_PATH
  if constexpr (Lookup) return SliderReach(kind, s, occ);
#endif
  return kind == kRookLines ? LineAttacks(s, 0, 3, occ) : LineAttacks(s, 4, 7, occ);
}

// Hands each piece's attacked squares to the sink, with the kind of the piece: the pawns as
// two sets (each square has at most one attacker from either diagonal), then one set a piece.
// Where reach is given, each bishop's and rook's set is also kept there at its square.
template <bool Lookup, class Sink>
QUORVANE_FORCE_INLINE void CollectAttacks(const Position& pos, int16_t side, Sink& sink,
                                          SquareSet* reach) {
  const SquareSet own = pos.occupied[side];
  const SquareSet occ = pos.occupied[ColorWhite] | pos.occupied[ColorBlack];
  const SquareSet pawns = pos.kinds[PiecePawn] & own;
  const SquareSet west = pawns & ~kFileA, east = pawns & ~kFileH;
  sink.template Add<PiecePawn>(side == ColorWhite ? west << 7 : west >> 9);
  sink.template Add<PiecePawn>(side == ColorWhite ? east << 9 : east >> 7);
  for (SquareSet b = pos.kinds[PieceKnight] & own; b != 0; b &= b - 1) {
    sink.template Add<PieceKnight>(KnightSets[LowestSquare(b)]);
  }
  for (SquareSet b = pos.kinds[PieceBishop] & own; b != 0; b &= b - 1) {
    const int sq = LowestSquare(b);
    const SquareSet lines = KindAttacks<Lookup>(kBishopLines, sq, occ);
    if (reach != nullptr) reach[sq] = lines;
    sink.template Add<PieceBishop>(lines);
  }
  for (SquareSet b = pos.kinds[PieceRook] & own; b != 0; b &= b - 1) {
    const int sq = LowestSquare(b);
    const SquareSet lines = KindAttacks<Lookup>(kRookLines, sq, occ);
    if (reach != nullptr) reach[sq] = lines;
    sink.template Add<PieceRook>(lines);
  }
  for (SquareSet b = pos.kinds[PieceQueen] & own; b != 0; b &= b - 1) {
    const int sq = LowestSquare(b);
    sink.template Add<PieceQueen>(KindAttacks<Lookup>(kRookLines, sq, occ) |
                                  KindAttacks<Lookup>(kBishopLines, sq, occ));
  }
  sink.template Add<PieceKing>(KingSets[pos.PieceList[side][0]]);
}

// The map square by square, as the squares of each set come.
struct ScalarMap {
  uint16_t* out;
  template <int K>
  void Add(SquareSet b) {
    AddSet(b, ControlBits[K], out);
  }
};

QUORVANE_FORCE_INLINE void AtaksBody(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
                                     SquareSet* reach) {
  a.fill(0);
  ScalarMap map{a.data()};
  CollectAttacks<false>(pos, side, map, reach);
}

#if QUORVANE_HAS_V3_PATH
// The sets as they come, and each kind's union: the map is made of them in one pass.
struct SetList {
  std::array<SquareSet, 18> sets;  // two for the pawns, one for each other piece
  int n = 0;
  std::array<SquareSet, 7> kinds{};
  template <int K>
  void Add(SquareSet b) {
    sets[n++] = b;
    kinds[K] |= b;
  }
};

// The set as 64 byte masks (0xFF where a square is in it), in the order that the interleave
// of Store turns into square order: the first register holds squares 0-7 and 16-23 in its
// low half, 8-15 and 24-31 in its high half; the second the same 32 squares higher.
QUORVANE_V3_INLINE void Widen(SquareSet b, __m256i mask[2]) {
  const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
  const __m256i all = _mm256_set1_epi64x(static_cast<long long>(b));
  const __m256i low = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2,  //
                                       1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i high = _mm256_add_epi8(low, _mm256_set1_epi8(4));
  mask[0] = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(all, low), bits), bits);
  mask[1] = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(all, high), bits), bits);
}

// The map 32 squares to a register, a byte a square: each set's masks subtracted (a mask byte
// is -1) count its attackers, each kind's union widened once gives the kind bits, and counts
// and kinds interleaved are the 16-bit entries (the kind bits all lie in the high byte).
QUORVANE_V3_INLINE void Store(const SetList& list, uint16_t* out) {
  __m256i count[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
  for (int i = 0; i < list.n; ++i) {
    __m256i mask[2];
    Widen(list.sets[i], mask);
    count[0] = _mm256_sub_epi8(count[0], mask[0]);
    count[1] = _mm256_sub_epi8(count[1], mask[1]);
  }
  __m256i kind[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
  for (int k = PiecePawn; k <= PieceKing; ++k) {
    __m256i mask[2];
    Widen(list.kinds[k], mask);
    const __m256i bits = _mm256_set1_epi8(static_cast<char>(ControlBits[k] >> 8));
    kind[0] = _mm256_or_si256(kind[0], _mm256_and_si256(mask[0], bits));
    kind[1] = _mm256_or_si256(kind[1], _mm256_and_si256(mask[1], bits));
  }
  for (int h = 0; h < 2; ++h) {
    __m256i* to = reinterpret_cast<__m256i*>(out + 32 * h);
    _mm256_storeu_si256(to, _mm256_unpacklo_epi8(count[h], kind[h]));
    _mm256_storeu_si256(to + 1, _mm256_unpackhi_epi8(count[h], kind[h]));
  }
}

QUORVANE_V3_INLINE void AtaksVector(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
                                    SquareSet* reach) {
  SetList list;
  CollectAttacks<true>(pos, side, list, reach);
  Store(list, a.data());
}
#endif

// One copy of the maps for each build of the hot code.
QUORVANE_NOINLINE void AtaksBaseline(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
                                     SquareSet* reach) {
  AtaksBody(pos, side, a, reach);
}
QUORVANE_V3_COPY void AtaksV3(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
                              SquareSet* reach) {
#if QUORVANE_HAS_V3_PATH
  AtaksVector(pos, side, a, reach);
#else
  AtaksBody(pos, side, a, reach);
#endif
}

inline void AtaksOf(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
                    SquareSet* reach) {
  if (UseV3()) return AtaksV3(pos, side, a, reach);
  AtaksBaseline(pos, side, a, reach);
}

}  // namespace

void ataks(const Position& pos, int16_t side, std::array<uint16_t, 64>& a) {
  AtaksOf(pos, side, a, nullptr);
}

void ataks(const Position& pos, int16_t side, std::array<uint16_t, 64>& a,
           std::array<uint64_t, 64>& reach) {
  AtaksOf(pos, side, a, reach.data());
}

}  // namespace quorvane
