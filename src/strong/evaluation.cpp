/*
 * Scores a position for the side to move by a network, by hand-made terms, or by the sum of both.
 * The hand-made path sums packed weights as white minus black, with pawn terms and king shelter
 * coming from a hashed cache. It then splits the sum, scales the end-game half, adds the bare-king
 * bonus and blends the halves by phase. The pawn entry is fetched first because its facts feed the
 * piece terms.
 */
#include "strong/evaluation.h"

#include "strong/eval_weights.h"

namespace quorvane::strong {

namespace {

// A middle-game and an end-game value in one word, the middle game in the high half: one
// multiply-add sums both, exactly while each part stays within 32 bits (far beyond any score).
constexpr int64_t kHalf = int64_t{1} << 32;
constexpr int64_t Packed(int32_t mg, int32_t eg) { return mg * kHalf + eg; }
int32_t EgOf(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// A negative end-game half borrows one from the high half, so it is subtracted before dividing.
// Packed(5, -3) has 4 in its high word; taking away -3 restores 5 * 2^32, which gives 5.
int32_t MgOf(int64_t v) { return static_cast<int32_t>((v - EgOf(v)) / kHalf); }

struct PackedWeights {
  std::array<int64_t, kFeatureCount> w{};
  constexpr PackedWeights() {
    for (int i = 0; i < kFeatureCount; ++i) w[i] = Packed(kEvalWeights[i].mg, kEvalWeights[i].eg);
  }
};
constexpr PackedWeights kPacked;

// Sums the weights of the terms, each side's apart; Total is white's view.
struct ScoreSink {
  std::array<int64_t, 2> sum{};
  void Add(int feature, int16_t side, int count) { sum[side] += kPacked.w[feature] * count; }
  void KingDanger(int16_t defender, const KingDangerCounts& x) {
    int32_t d = 0;
    for (int j = 0; j < kKdCount; ++j) d += kKingDangerWeights[j] * x[j];
    // Squaring would turn a negative sum into a penalty for the defender, so sums of zero or less
    // stop here. The rest is credited to the attacker, quadratic in the middle game and linear in
    // the end game.
    if (d <= 0) return;
    sum[otherside[defender]] += Packed(d * d / kDangerMgDivisor, d / kDangerEgDivisor);
  }
  int64_t Total() const { return sum[ColorWhite] - sum[ColorBlack]; }
};

int SideMaterial(const StrongPosition& p, int16_t side, bool pawns) {
  int m = 0;
  for (int piece = pawns ? PiecePawn : PieceKnight; piece <= PieceQueen; ++piece) {
    m += kSeeValue[piece] * PopCount(p.kinds[piece] & p.occupied[side]);
  }
  return m;
}

SquareSet PiecesOf(const StrongPosition& p, int16_t side, int piece) {
  return p.kinds[piece] & p.occupied[side];
}

bool Bare(const StrongPosition& p, int16_t side) {
  return (p.occupied[side] & ~p.kinds[PieceKing]) == 0;
}

int EdgeDistance(int s) {
  const int r = s / 8, f = s & 7;
  const int dr = r < 4 ? r : 7 - r, df = f < 4 ? f : 7 - f;
  return dr < df ? dr : df;
}

// Counts rank and file steps to the central four squares: 0 on them, 6 in a corner.
int CentreDistance(int s) {
  const int r = s / 8, f = s & 7;
  return (r < 4 ? 3 - r : r - 4) + (f < 4 ? 3 - f : f - 4);
}

}  // namespace

int EndgameScale(const StrongPosition& p, int16_t strong) {
  const int16_t weak = otherside[strong];
  const int npmStrong = SideMaterial(p, strong, false), npmWeak = SideMaterial(p, weak, false);
  if (PiecesOf(p, strong, PiecePawn) == 0) {
    // Without pawns, a lead of a bishop or less rarely wins. The test looks at the lead, but the
    // choice between 0 and 16 looks at the strong side's own pieces.
    if (npmStrong - npmWeak <= kSeeValue[PieceBishop]) {
      return npmStrong < kSeeValue[PieceRook] ? 0 : 16;
    }
    // The equality rules out any further piece beside the knights. The weak side may still have
    // pawns, as npmWeak leaves them out.
    if (npmWeak == 0 && PopCount(PiecesOf(p, strong, PieceKnight)) == 2 &&
        npmStrong == 2 * kSeeValue[PieceKnight]) {
      return 0;  // two knights do not force mate
    }
  }
  const SquareSet wb = PiecesOf(p, ColorWhite, PieceBishop),
                  bb = PiecesOf(p, ColorBlack, PieceBishop);
  const bool oppositeBishops = PopCount(wb) == 1 && PopCount(bb) == 1 &&
                               ((wb & kDarkSquares) != 0) != ((bb & kDarkSquares) != 0);
  if (oppositeBishops) {
    const bool bishopsAlone =
        npmStrong == kSeeValue[PieceBishop] && npmWeak == kSeeValue[PieceBishop];
    return bishopsAlone ? 24 : 48;
  }
  return kScaleNormal;
}

namespace {

// Pieces that force mate against a bare king.
bool MatingPieces(const StrongPosition& p, int16_t side) {
  if (PiecesOf(p, side, PieceQueen) | PiecesOf(p, side, PieceRook)) return true;
  const SquareSet bishops = PiecesOf(p, side, PieceBishop);
  const int knights = PopCount(PiecesOf(p, side, PieceKnight));
  // Two bishops on the same colour fail this test, so without a knight they do not count as mating
  // material.
  const bool bothColours = (bishops & kDarkSquares) != 0 && (bishops & ~kDarkSquares) != 0;
  return bothColours || (bishops != 0 && knights > 0) || PopCount(bishops) + knights >= 3;
}

}  // namespace

int BareKingBonus(const StrongPosition& p) {
  for (int16_t weak : {ColorWhite, ColorBlack}) {
    const int16_t strong = otherside[weak];
    // Two bare kings fall through to 0, since a bare side has no mating pieces either.
    if (!Bare(p, weak) || !MatingPieces(p, strong)) continue;
    const int strongKing = LowestSquare(PiecesOf(p, strong, PieceKing));
    const int weakKing = LowestSquare(PiecesOf(p, weak, PieceKing));
    // A weak king in a corner, two squares from the strong one, gives 20 * 6 + 10 * 5 = 170, so
    // 370 with the base of 200.
    int bonus = 20 * CentreDistance(weakKing) + 10 * (7 - Distance[strongKing][weakKing]);
    const SquareSet bishops = PiecesOf(p, strong, PieceBishop);
    const bool bishopAndKnight = PiecesOf(p, strong, PiecePawn) == 0 &&
                                 PiecesOf(p, strong, PieceRook) == 0 &&
                                 PiecesOf(p, strong, PieceQueen) == 0 && PopCount(bishops) == 1 &&
                                 PopCount(PiecesOf(p, strong, PieceKnight)) == 1;
    if (bishopAndKnight) {
      // The corners of the bishop's colour: a1 and h8 are dark.
      const bool dark = (bishops & kDarkSquares) != 0;
      const int c1 = dark ? 0 : 7, c2 = dark ? 63 : 56;
      const int d = Distance[weakKing][c1] < Distance[weakKing][c2] ? Distance[weakKing][c1]
                                                                    : Distance[weakKing][c2];
      // With a dark bishop, a king on square 0 adds 40 * 7 = 280, while one on square 7, seven
      // away from both dark corners, adds nothing.
      bonus += 40 * (7 - d) - 20 * EdgeDistance(weakKing);
    }
    return strong == ColorWhite ? 200 + bonus : -200 - bonus;
  }
  return 0;
}

Evaluator::Evaluator()
    : pawns_(std::make_unique<std::array<PawnEntry, kPawnEntries>>()), net_(&nnue::Embedded()) {}

void Evaluator::Clear() { pawns_->fill(PawnEntry{}); }

Evaluator::PawnEntry& Evaluator::Pawns(const StrongPosition& p) {
  const SquareSet white = PiecesOf(p, ColorWhite, PiecePawn);
  const SquareSet black = PiecesOf(p, ColorBlack, PiecePawn);
  const uint64_t h = (white ^ (black * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
  // The top 14 bits index the 1 << 14 entries, so shift and table size must change together. The
  // full pawn sets are compared next, so a collision costs a recomputation and not a wrong score.
  PawnEntry& e = (*pawns_)[h >> (64 - 14)];
  if (e.white == white && e.black == black) return e;
  ScoreSink sink;
  PawnTerms(p, sink, e.facts);
  e.white = white;
  e.black = black;
  e.score = sink.Total();
  // The stored shelters belong to the pawns just replaced. No king stands on -1, so HandMade
  // computes both again.
  e.shelterKing = {-1, -1};
  return e;
}

int Evaluator::Evaluate(const StrongPosition& p, int16_t side) {
  if (net_ == nullptr) return HandMade(p, side);
  const int learned = network_.Evaluate(*net_, p, side);
  return net_->onHandMade ? HandMade(p, side) + learned : learned;
}

int Evaluator::HandMade(const StrongPosition& p, int16_t side) {
  PawnEntry& pawns = Pawns(p);
  // The king's shelter changes with its square or the pawns only: kept with the pawns.
  for (int16_t us : {ColorWhite, ColorBlack}) {
    if (pawns.shelterKing[us] == p.king[us]) continue;
    ScoreSink shelter;
    eval_detail::KingTermsOf(p, us, shelter);
    pawns.shelterKing[us] = p.king[us];
    // Total already has white's sign for either king, which is why both shelters are added below.
    pawns.shelter[us] = shelter.Total();
  }
  ScoreSink sink;
  PieceTermsBesideShelter(p, side, pawns.facts, sink);
  const int64_t total = sink.Total() + pawns.score + pawns.shelter[0] + pawns.shelter[1];
  const int32_t mg = MgOf(total), egSum = EgOf(total);
  const int phase = Phase(p);
  // The side ahead is judged by the end-game half alone. A zero goes to white without effect, as
  // any scale leaves it zero.
  const int16_t ahead = egSum >= 0 ? ColorWhite : ColorBlack;
  // The bonus is added after scaling, so a drawish factor cannot shrink it.
  const int eg = egSum * EndgameScale(p, ahead) / kScaleNormal + BareKingBonus(p);
  // At half of kPhaseMax, mg 40 and eg 100 blend to 70.
  const int score = (mg * phase + eg * (kPhaseMax - phase)) / kPhaseMax;
  return side == ColorWhite ? score : -score;
}

}  // namespace quorvane::strong
