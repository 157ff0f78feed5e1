// The strong evaluation's terms, written once for two readers: the engine, whose sink sums
// each term's weights, and the fitting tool, whose sink records how often each term counts.
// A term counts for a side; the sums are white's view. Middle-game and end-game weights are
// blended by the phase (the pieces left), the end game scaled down in drawish material.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "strong/eval_masks.h"
#include "strong/movegen.h"
#include "strong/position.h"

namespace quorvane::strong {

struct Weight {
  int16_t mg, eg;
};

// The terms with a weight of their own; a group is a table indexed as its comment says.
enum EvalFeature : int {
  kFMaterial = 0,                           // [piece - 1], pawn to queen
  kFPst = kFMaterial + 5,                   // [(piece - 1) * 32 + PstIndex]
  kFMobKnight = kFPst + 6 * 32,             // [squares reached, 0..8]
  kFMobBishop = kFMobKnight + 9,            // [0..13]
  kFMobRook = kFMobBishop + 14,             // [0..14]
  kFMobQueen = kFMobRook + 15,              // [0..27]
  kFBishopPair = kFMobQueen + 28,           //
  kFKnightOutpost,                          // on the enemy's half, defended by a pawn, out of reach
  kFBishopOutpost,                          //   of the enemy's pawns
  kFMinorBehindPawn,                        // a pawn just ahead shields it
  kFBadBishop,                              // per own pawn on the bishop's colour
  kFRookOpen,                               // on a file without pawns
  kFRookSemiOpen,                           // on a file without own pawns
  kFRookSeventh,                            // with enemy pawns there or the enemy king behind
  kFThreatPawn,                             // [piece - 2]: a knight to queen attacked by a pawn
  kFThreatMinor = kFThreatPawn + 4,         // [piece - 1] attacked by a minor piece
  kFThreatRook = kFThreatMinor + 5,         // [piece - 1], a weak one attacked by a rook
  kFHanging = kFThreatRook + 5,             // attacked and not defended
  kFThreatKing,                             // a weak piece the king attacks
  kFPawnPushThreat,                         // a safe pawn push attacks a piece
  kFDoubled,                                //
  kFIsolated,                               //
  kFBackward,                               //
  kFConnected,                              // [relative rank]: defended or beside a pawn
  kFPassed = kFConnected + 8,               // [relative rank]
  kFPassedFree = kFPassed + 8,              // [relative rank]: the square ahead is empty
  kFPassedSafePath = kFPassedFree + 8,      // [relative rank]: no enemy on or attacking its path
  kFPassedOwnKing = kFPassedSafePath + 8,   // [relative rank], times the king's distance
  kFPassedEnemyKing = kFPassedOwnKing + 8,  //   to the square ahead
  kFShelter = kFPassedEnemyKing + 8,  // [relative rank of the own pawn ahead, 0: none], per file
  kFStorm = kFShelter + 8,            // [relative rank of the enemy pawn ahead, 0: none]
  kFKingOpenFile = kFStorm + 8,       // no own pawn on the king's file
  kFKingPawnDistance,                 // the king's distance to the nearest pawn
  kFTempo,                            // the side to move
  kFeatureCount
};

// What makes a king's danger, counted for its attackers; the danger costs its square.
enum KingDangerTerm : int {
  kKdZoneKnight,  // squares of the king's zone attacked, by kind
  kKdZoneBishop,
  kKdZoneRook,
  kKdZoneQueen,
  kKdCheckKnight,  // safe checks, by kind
  kKdCheckBishop,
  kKdCheckRook,
  kKdCheckQueen,
  kKdAttackers,  // pieces that attack the zone
  kKdWeak,       // zone squares attacked and defended by no pawn or minor piece or rook
  kKdNoQueen,    // the attacker has no queen
  kKdFlank,      // attacks on the king's flank in its own camp (twice attacked count twice)
  kKdOpenFiles,  // files at and beside the king without a pawn of its own in front of it
  kKdConstant,
  kKdCount
};
using KingDangerCounts = std::array<int, kKdCount>;

// The danger's cost: the square of the danger in the middle game, a part in the end game.
constexpr int kDangerMgDivisor = 4096;
constexpr int kDangerEgDivisor = 16;

struct FeatureGroup {
  const char* name;
  int first, count;
};
inline constexpr FeatureGroup kFeatureGroups[] = {
    {"material", kFMaterial, 5},
    {"pawn squares", kFPst, 32},
    {"knight squares", kFPst + 32, 32},
    {"bishop squares", kFPst + 64, 32},
    {"rook squares", kFPst + 96, 32},
    {"queen squares", kFPst + 128, 32},
    {"king squares", kFPst + 160, 32},
    {"knight mobility", kFMobKnight, 9},
    {"bishop mobility", kFMobBishop, 14},
    {"rook mobility", kFMobRook, 15},
    {"queen mobility", kFMobQueen, 28},
    {"bishop pair, outposts, minor behind pawn, bad bishop", kFBishopPair, 5},
    {"rook open, semi-open, seventh", kFRookOpen, 3},
    {"threats by pawn", kFThreatPawn, 4},
    {"threats by minor", kFThreatMinor, 5},
    {"threats by rook", kFThreatRook, 5},
    {"hanging, king threat, pawn push threat", kFHanging, 3},
    {"doubled, isolated, backward", kFDoubled, 3},
    {"connected", kFConnected, 8},
    {"passed", kFPassed, 8},
    {"passed, free", kFPassedFree, 8},
    {"passed, safe path", kFPassedSafePath, 8},
    {"passed, own king distance", kFPassedOwnKing, 8},
    {"passed, enemy king distance", kFPassedEnemyKing, 8},
    {"shelter", kFShelter, 8},
    {"storm", kFStorm, 8},
    {"king on open file, king to pawn, tempo", kFKingOpenFile, 3},
};

constexpr int kPhaseMax = 24;
constexpr int kScaleNormal = 64;

// A square of side's piece in the square tables: its rank as the side sees it, and its
// distance from the edge file (the tables are symmetric left to right).
inline int PstIndex(int16_t side, int square) {
  const int rank = RelativeRank(side, square), file = square & 7;
  return rank * 4 + (file < 4 ? file : 7 - file);
}

// What the pawns alone decide, worked out once per pawn structure.
struct PawnFacts {
  std::array<SquareSet, 2> passed{};
  std::array<SquareSet, 2> attacks{};
  std::array<SquareSet, 2> attackSpans{};  // every square a pawn may attack as it advances
};

namespace eval_detail {

inline SquareSet PiecesOf(const StrongPosition& p, int16_t side, int piece) {
  return p.kinds[piece] & p.occupied[side];
}

inline int KingSquare(const StrongPosition& p, int16_t side) {
  return LowestSquare(PiecesOf(p, side, PieceKing));
}

template <class Sink>
void PawnTermsOf(const StrongPosition& p, int16_t us, Sink& sink, PawnFacts& facts) {
  const int16_t them = otherside[us];
  const SquareSet own = PiecesOf(p, us, PiecePawn), enemy = PiecesOf(p, them, PiecePawn);
  const SquareSet enemyAttacks = PawnAttackSet(them, enemy);
  for (SquareSet b = own; b != 0; b &= b - 1) {
    const int s = LowestSquare(b);
    const int rank = RelativeRank(us, s);
    const SquareSet neighbours = kMasks.adjacentFiles[s & 7] & own;
    sink.Add(kFMaterial, us, 1);
    sink.Add(kFPst + PstIndex(us, s), us, 1);
    facts.attackSpans[us] |= kMasks.attackSpan[us][s];
    const bool doubled = (kMasks.front[us][s] & own) != 0;
    if (doubled) sink.Add(kFDoubled, us, 1);
    if (neighbours == 0) {
      sink.Add(kFIsolated, us, 1);
    } else if ((kMasks.attackSpan[them][Ahead(us, s)] & own) == 0 &&
               (enemyAttacks & Bit(Ahead(us, s)))) {
      sink.Add(kFBackward, us, 1);  // no pawn can come to its side, and it cannot advance
    }
    const bool supported = (PawnSets[them][s] & own) != 0;
    const bool phalanx = (neighbours & RankSet(s / 8)) != 0;
    if (supported || phalanx) sink.Add(kFConnected + rank, us, 1);
    if (!doubled && (kMasks.passedSpan[us][s] & enemy) == 0) {
      facts.passed[us] |= Bit(s);
      sink.Add(kFPassed + rank, us, 1);
    }
  }
  facts.attacks[us] = PawnAttackSet(us, own);
}

// Every square each side attacks, by kind, once the pieces are counted.
struct AttackMap {
  std::array<std::array<SquareSet, 7>, 2> by{};
  std::array<SquareSet, 2> all{}, twice{};
  void Note(int16_t side, int piece, SquareSet reach) {
    by[side][piece] |= reach;
    twice[side] |= all[side] & reach;
    all[side] |= reach;
  }
};

inline SquareSet Reach(int piece, int s, SquareSet occ) {
  switch (piece) {
    case PieceKnight: return KnightSets[s];
    case PieceBishop: return BishopReach(s, occ);
    case PieceRook: return RookReach(s, occ);
    default: return BishopReach(s, occ) | RookReach(s, occ);
  }
}

constexpr int kMobilityFirst[7] = {0, 0, kFMobKnight, kFMobBishop, kFMobRook, kFMobQueen, 0};
constexpr int kMobilityMax[7] = {0, 0, 8, 13, 14, 27, 0};
constexpr int kZoneTerm[7] = {0, 0, kKdZoneKnight, kKdZoneBishop, kKdZoneRook, kKdZoneQueen, 0};

// The terms of one piece of side us on square s that it reaches.
template <class Sink>
void PieceTermsOf(const StrongPosition& p, int16_t us, int piece, int s, SquareSet reach,
                  const PawnFacts& facts, SquareSet mobilityArea, Sink& sink) {
  const int16_t them = otherside[us];
  const SquareSet pawns = p.kinds[PiecePawn];
  sink.Add(kFMaterial + piece - 1, us, 1);
  sink.Add(kFPst + (piece - 1) * 32 + PstIndex(us, s), us, 1);
  const int mobility = PopCount(reach & mobilityArea);
  sink.Add(
      kMobilityFirst[piece] + (mobility < kMobilityMax[piece] ? mobility : kMobilityMax[piece]), us,
      1);
  const int rank = RelativeRank(us, s);
  if (piece == PieceKnight || piece == PieceBishop) {
    if (rank >= 3 && rank <= 5 && (facts.attacks[us] & Bit(s)) &&
        !(facts.attackSpans[them] & Bit(s))) {
      sink.Add(piece == PieceKnight ? kFKnightOutpost : kFBishopOutpost, us, 1);
    }
    if (ShiftAhead(us, Bit(s)) & pawns) sink.Add(kFMinorBehindPawn, us, 1);
    if (piece == PieceBishop) {
      const SquareSet colour = (kDarkSquares & Bit(s)) ? kDarkSquares : ~kDarkSquares;
      sink.Add(kFBadBishop, us, PopCount(PiecesOf(p, us, PiecePawn) & colour));
    }
  } else if (piece == PieceRook) {
    const SquareSet file = FileSet(s & 7);
    if ((file & pawns) == 0) {
      sink.Add(kFRookOpen, us, 1);
    } else if ((file & PiecesOf(p, us, PiecePawn)) == 0) {
      sink.Add(kFRookSemiOpen, us, 1);
    }
    if (rank == 6 && ((PiecesOf(p, them, PiecePawn) & RankSet(s / 8)) ||
                      RelativeRank(us, KingSquare(p, them)) == 7)) {
      sink.Add(kFRookSeventh, us, 1);
    }
  }
}

// Threats of us against them, once both sides' attacks are known.
template <class Sink>
void ThreatTermsOf(const StrongPosition& p, int16_t us, const AttackMap& a, Sink& sink) {
  const int16_t them = otherside[us];
  const SquareSet theirs = p.occupied[them] & ~p.kinds[PieceKing];
  const SquareSet nonPawn = theirs & ~p.kinds[PiecePawn];
  // Counts of 0 are added too: sums without branches, which the data would decide.
  for (int piece = PieceKnight; piece <= PieceQueen; ++piece) {
    sink.Add(kFThreatPawn + piece - 2, us,
             PopCount(a.by[us][PiecePawn] & nonPawn & p.kinds[piece]));
  }
  const SquareSet strong = a.by[them][PiecePawn] | (a.twice[them] & ~a.twice[us]);
  const SquareSet weak = theirs & ~strong & a.all[us];
  const SquareSet byMinor = (nonPawn | weak) & (a.by[us][PieceKnight] | a.by[us][PieceBishop]);
  const SquareSet byRook = weak & a.by[us][PieceRook];
  for (int piece = PiecePawn; piece <= PieceQueen; ++piece) {
    sink.Add(kFThreatMinor + piece - 1, us, PopCount(byMinor & p.kinds[piece]));
    sink.Add(kFThreatRook + piece - 1, us, PopCount(byRook & p.kinds[piece]));
  }
  sink.Add(kFHanging, us, PopCount(weak & ~a.all[them]));
  sink.Add(kFThreatKing, us, PopCount(weak & a.by[us][PieceKing]));
  // Pawn pushes, one or two steps, to squares the enemy's pawns do not hold.
  const SquareSet empty = ~(p.occupied[ColorWhite] | p.occupied[ColorBlack]);
  SquareSet push = ShiftAhead(us, PiecesOf(p, us, PiecePawn)) & empty;
  push |= ShiftAhead(us, push & RankSet(us == ColorWhite ? 2 : 5)) & empty;
  push &= ~a.by[them][PiecePawn] & (a.all[us] | ~a.all[them]);
  sink.Add(kFPawnPushThreat, us, PopCount(PawnAttackSet(us, push) & nonPawn));
}

// The danger to them's king from us.
template <class Sink>
void KingDangerOf(const StrongPosition& p, int16_t us, const AttackMap& a, KingDangerCounts& x,
                  Sink& sink) {
  const int16_t them = otherside[us];
  const int king = KingSquare(p, them);
  const SquareSet occ = p.occupied[ColorWhite] | p.occupied[ColorBlack];
  const SquareSet safe = ~p.occupied[us] & ~a.all[them];
  const SquareSet rookLines = RookReach(king, occ), bishopLines = BishopReach(king, occ);
  x[kKdCheckKnight] = PopCount(KnightSets[king] & a.by[us][PieceKnight] & safe);
  x[kKdCheckBishop] = PopCount(bishopLines & a.by[us][PieceBishop] & safe);
  x[kKdCheckRook] = PopCount(rookLines & a.by[us][PieceRook] & safe);
  x[kKdCheckQueen] = PopCount((rookLines | bishopLines) & a.by[us][PieceQueen] & safe);
  const SquareSet guards = a.by[them][PiecePawn] | a.by[them][PieceKnight] |
                           a.by[them][PieceBishop] | a.by[them][PieceRook];
  x[kKdWeak] = PopCount(kMasks.kingZone[them][king] & a.all[us] & ~guards);
  x[kKdNoQueen] = PiecesOf(p, us, PieceQueen) == 0 ? 1 : 0;
  const SquareSet camp = them == ColorWhite ? 0x000000FFFFFFFFFFull : 0xFFFFFFFFFF000000ull;
  const SquareSet flank = kMasks.kingFlank[king & 7] & camp;
  x[kKdFlank] = PopCount(a.all[us] & flank) + PopCount(a.twice[us] & flank);
  const SquareSet ahead = FillAhead(them, RankSet(king / 8));
  const SquareSet cover = PiecesOf(p, them, PiecePawn) & ahead;
  const int centre = (king & 7) < 1 ? 1 : (king & 7) > 6 ? 6 : (king & 7);
  x[kKdOpenFiles] = 0;
  for (int f = centre - 1; f <= centre + 1; ++f) x[kKdOpenFiles] += (cover & FileSet(f)) == 0;
  x[kKdConstant] = 1;
  sink.KingDanger(them, x);
}

// The passed pawns' terms that depend on the pieces.
template <class Sink>
void PassedTermsOf(const StrongPosition& p, int16_t us, const PawnFacts& facts, const AttackMap& a,
                   Sink& sink) {
  const int16_t them = otherside[us];
  const SquareSet occ = p.occupied[ColorWhite] | p.occupied[ColorBlack];
  const int ownKing = KingSquare(p, us), enemyKing = KingSquare(p, them);
  for (SquareSet b = facts.passed[us]; b != 0; b &= b - 1) {
    const int s = LowestSquare(b);
    const int rank = RelativeRank(us, s);
    const int stop = Ahead(us, s);
    if (!(occ & Bit(stop))) sink.Add(kFPassedFree + rank, us, 1);
    if (!(kMasks.front[us][s] & (p.occupied[them] | a.all[them]))) {
      sink.Add(kFPassedSafePath + rank, us, 1);
    }
    sink.Add(kFPassedOwnKing + rank, us, Distance[ownKing][stop]);
    sink.Add(kFPassedEnemyKing + rank, us, Distance[enemyKing][stop]);
  }
}

// The king's pawn cover and the enemy pawns storming it, file by file.
template <class Sink>
void KingTermsOf(const StrongPosition& p, int16_t us, Sink& sink) {
  const int16_t them = otherside[us];
  const int king = KingSquare(p, us);
  sink.Add(kFPst + 5 * 32 + PstIndex(us, king), us, 1);
  const SquareSet own = PiecesOf(p, us, PiecePawn), enemy = PiecesOf(p, them, PiecePawn);
  // The ranks from the king's own rank on, towards the enemy.
  const SquareSet ahead = FillAhead(us, RankSet(king / 8));
  const int centre = (king & 7) < 1 ? 1 : (king & 7) > 6 ? 6 : (king & 7);
  for (int f = centre - 1; f <= centre + 1; ++f) {
    const SquareSet mine = own & FileSet(f) & ahead, theirs = enemy & FileSet(f) & ahead;
    const int nearest =
        mine == 0 ? 0
                  : RelativeRank(us, us == ColorWhite ? LowestSquare(mine) : HighestSquare(mine));
    const int storm = theirs == 0 ? 0
                                  : RelativeRank(us, us == ColorWhite ? LowestSquare(theirs)
                                                                      : HighestSquare(theirs));
    sink.Add(kFShelter + nearest, us, 1);
    sink.Add(kFStorm + storm, us, 1);
  }
  if ((own & FileSet(king & 7)) == 0) sink.Add(kFKingOpenFile, us, 1);
  const SquareSet pawns = p.kinds[PiecePawn];
  if (pawns != 0) {
    int nearest = 7;
    for (SquareSet b = pawns; b != 0; b &= b - 1) {
      const int d = Distance[king][LowestSquare(b)];
      if (d < nearest) nearest = d;
    }
    sink.Add(kFKingPawnDistance, us, nearest);
  }
}

}  // namespace eval_detail

// The pawn structure's terms for both sides, and its facts.
template <class Sink>
void PawnTerms(const StrongPosition& p, Sink& sink, PawnFacts& facts) {
  facts = PawnFacts{};
  eval_detail::PawnTermsOf(p, ColorWhite, sink, facts);
  eval_detail::PawnTermsOf(p, ColorBlack, sink, facts);
}

// Every other term but the king's shelter (KingTermsOf, which the pawns and the king's square
// alone decide), for both sides, with the side to move's tempo.
template <class Sink>
void PieceTermsBesideShelter(const StrongPosition& p, int16_t sideToMove, const PawnFacts& facts,
                             Sink& sink) {
  using namespace eval_detail;
  const SquareSet occ = p.occupied[ColorWhite] | p.occupied[ColorBlack];
  AttackMap a;
  std::array<KingDangerCounts, 2> danger{};  // [defender]
  for (int16_t us : {ColorWhite, ColorBlack}) {
    a.Note(us, PiecePawn, facts.attacks[us]);
    a.Note(us, PieceKing, KingSets[KingSquare(p, us)]);
  }
  for (int16_t us : {ColorWhite, ColorBlack}) {
    const int16_t them = otherside[us];
    const SquareSet mobilityArea =
        ~(PiecesOf(p, us, PiecePawn) | PiecesOf(p, us, PieceKing) | facts.attacks[them]);
    const SquareSet zone = kMasks.kingZone[them][KingSquare(p, them)];
    for (int piece = PieceKnight; piece <= PieceQueen; ++piece) {
      for (SquareSet b = PiecesOf(p, us, piece); b != 0; b &= b - 1) {
        const int s = LowestSquare(b);
        const SquareSet reach = Reach(piece, s, occ);
        a.Note(us, piece, reach);
        PieceTermsOf(p, us, piece, s, reach, facts, mobilityArea, sink);
        if (const SquareSet hits = reach & zone) {
          danger[them][kZoneTerm[piece]] += PopCount(hits);
          ++danger[them][kKdAttackers];
        }
      }
    }
    if (PopCount(PiecesOf(p, us, PieceBishop)) >= 2) sink.Add(kFBishopPair, us, 1);
  }
  for (int16_t us : {ColorWhite, ColorBlack}) {
    ThreatTermsOf(p, us, a, sink);
    PassedTermsOf(p, us, facts, a, sink);
    KingDangerOf(p, us, a, danger[otherside[us]], sink);
  }
  sink.Add(kFTempo, sideToMove, 1);
}

// Every other term, for both sides, with the side to move's tempo.
template <class Sink>
void PieceTerms(const StrongPosition& p, int16_t sideToMove, const PawnFacts& facts, Sink& sink) {
  PieceTermsBesideShelter(p, sideToMove, facts, sink);
  eval_detail::KingTermsOf(p, ColorWhite, sink);
  eval_detail::KingTermsOf(p, ColorBlack, sink);
}

// The game's phase: 24 with every piece on the board, 0 with pawns and kings alone.
inline int Phase(const StrongPosition& p) {
  const int n = PopCount(p.kinds[PieceKnight] | p.kinds[PieceBishop]) +
                2 * PopCount(p.kinds[PieceRook]) + 4 * PopCount(p.kinds[PieceQueen]);
  return n < kPhaseMax ? n : kPhaseMax;
}

// The end game's scale, of 64, for material with which the side ahead (strong) rarely wins:
// no pawns and at most a minor piece up, two knights alone; bishops of opposite colours.
int EndgameScale(const StrongPosition& p, int16_t strong);

}  // namespace quorvane::strong
