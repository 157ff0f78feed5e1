#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace quorvane::evaltest {
namespace {

// The root table entry a piece starts from, so a case can state only the terms added to it.
int TableValue(int16_t sq) {
  const int16_t c = color[sq];
  switch (board[sq]) {
    case PiecePawn: return c == ColorWhite ? Mwpawn[sq] : Mbpawn[sq];
    case PieceKnight: return Mknight[c][sq];
    case PieceBishop: return Mbishop[c][sq];
    case PieceKing: return Mking[c][sq];
    default: return 0;
  }
}

struct TermCase {
  const char* position;
  const char* square;
  int16_t side;  // side to move
  int terms;     // value minus the root table entry
  int hungWhite;
  int hungBlack;
};

void CheckTerms(const TermCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const TermCase& c = cases[i];
    Prepare(c.position);
    const int16_t sq = Sq(c.square);
    const int v = ValueOf(sq, c.side);
    EXPECT_EQ(v - TableValue(sq), c.terms)
        << c.position << " " << c.square << (c.side == ColorWhite ? " white" : " black")
        << " to move";
    EXPECT_EQ(hung[ColorWhite], c.hungWhite) << c.position << " " << c.square;
    EXPECT_EQ(hung[ColorBlack], c.hungBlack) << c.position << " " << c.square;
  }
}

constexpr int16_t W = ColorWhite;
constexpr int16_t B = ColorBlack;

TEST(SqValue, PawnStructure) {
  const TermCase cases[] = {
      // Backward: no own pawn defends it or the square in front; unattacked still costs -6.
      {"w: Kh1 Pc4 Pd3 Pe4 b: Kh8 Pd7", "d3", W, -6, 0, 0},
      {"w: Kh1 Pc4 Pd3 Pe4 b: Kh8 Pd7 Nd4", "d3", W, -6 - 4, 0, 0},
      // Two knights attack it and nothing defends it: BACKWARD[2] and hanging, but it can
      // still step forward.
      {"w: Kh1 Pc4 Pd3 Pe4 b: Kh8 Pd7 Nb4 Nc5", "d3", W, -15 - 8, 1, 0},
      // Still on d2 with its own bishop in front (c2 defends the square ahead: not backward).
      {"w: Kh1 Pc2 Pd2 Bd3 b: Kh8 Pc7 Pd7", "d2", W, -15, 0, 0},
      {"w: Kh1 Pc2 Pd2 Bc3 b: Kh8 Pc7 Pd7", "c2", W, 0, 0, 0},
      // Isolated and doubled: ISOLANI only; the rear one is also blocked on d2.
      {"w: Kh1 Pd2 Pd3 b: Kh8 Pd7", "d3", W, -24 - 6, 0, 0},
      {"w: Kh1 Pd2 Pd3 b: Kh8 Pd7", "d2", W, -24 - 6 - 4 - 15, 0, 0},
      {"w: Kh1 Pd2 Pd3 Pc5 b: Kh8 Pd7", "d3", W, -14 - 6, 0, 0},
      // Attacked by a pawn and defended by a pawn: nothing. Defended by a knight only: the
      // backward term for one attacker and ATAKD.
      {"w: Kh1 Pc3 Pd4 b: Kh8 Pd7 Pe5", "d4", W, 0, 0, 0},
      {"w: Kh1 Pc2 Nb3 Pd4 b: Kh8 Pd7 Pe5", "d4", W, -10 - 6, 0, 0},
  };
  CheckTerms(cases, std::size(cases));
}

TEST(SqValue, PassedPawns) {
  // A lone b-pawn: ISOLANI -16, BACKWARD -6 and PWEAKH -4 before the passed-pawn term.
  constexpr int kLone = -16 - 6 - 4;
  const TermCase cases[] = {
      // Kings only (stage 10): the unscaled table, 200 on the fifth rank, 600 on the seventh.
      {"w: Ka1 Pb5 b: Kh1", "b5", W, kLone + 200, 0, 0},
      {"w: Ka1 Pb5 b: Kh1", "b5", B, kLone + 200, 0, 0},
      {"w: Ka1 Pb7 b: Kh1", "b7", W, kLone + 600, 0, 0},
      // f6 is just outside the square with white to move, inside it with black to move.
      {"w: Ka1 Pb5 b: Kf6", "b5", W, kLone + 200, 0, 0},
      {"w: Ka1 Pb5 b: Kf6", "b5", B, kLone + 50, 0, 0},
      // An enemy pawn controls b6: PassedPawn3, and nothing else is looked at.
      {"w: Ka1 Pb5 b: Kh8 Pc7", "b5", W, kLone + 20, 0, 0},
      // A bishop attacks the pawn: scaled PassedPawn1 with white to move, PassedPawn2 with
      // black to move; BACKWARD[1] and hanging in both.
      {"w: Ka1 Pb5 b: Kh8 Bd7", "b5", W, -16 - 10 - 4 + 100 - 8, 1, 0},
      {"w: Ka1 Pb5 b: Kh8 Bd7", "b5", B, -16 - 10 - 4 + 50 - 8, 1, 0},
      // Stage 0: a passed pawn gets nothing from the scaled tables.
      {"w: Ka1 Qb1 Qc1 Rd1 Re1 Bf1 Bg1 Nh1 Ph5 b: Ka8 Qb8 Qc8 Rd8 Re8 Bf8 Bg8 Nh8", "h5", W,
       -12 - 6 - 4, 0, 0},
  };
  CheckTerms(cases, std::size(cases));
}

TEST(SqValue, AttackedAndHangingPieces) {
  const TermCase cases[] = {
      // A knight defended by a pawn and attacked by a pawn hangs, but has somewhere to go.
      {"w: Kh1 Nd4 Pe3 b: Kh8 Pc5", "d4", W, -8, 1, 0},
      // Defended by a pawn and attacked by a rook: no term at all.
      {"w: Kh1 Nd4 Pe3 b: Kh8 Rd8", "d4", W, 0, 0, 0},
      // Defended only by the king and attacked by a rook: ATAKD.
      {"w: Kc3 Nd4 b: Kh8 Rd8", "d4", W, -6, 0, 0},
      // Undefended: counted once with an escape (c2), twice without one.
      {"w: Kh1 Na1 b: Kh8 Ra8 Rb8", "a1", W, -8, 1, 0},
      {"w: Kh1 Na1 b: Kh8 Ra8 Rb8 Rc8", "a1", W, -8, 2, 0},
      // A king in check is counted once only.
      {"w: Ke1 b: Kh8 Re8", "e1", W, -8, 1, 0},
  };
  CheckTerms(cases, std::size(cases));
}

TEST(SqValue, RookEscapes) {
  struct Case {
    const char* position;
    int hungWhite;
  };
  const Case cases[] = {
      {"w: Kh1 Ra1 Pa2 Nb1 b: Kh8 Nb3", 2},      // boxed in by its own pieces
      {"w: Kh1 Ra1 Pa2 b: Kh8 Nb3", 1},          // b1 is free and unattacked
      {"w: Kh1 Ra1 Pa2 b: Kh8 Nb3 Bb1 Nd2", 2},  // a defended bishop is no way out
      {"w: Kh1 Ra1 Pa2 b: Kh8 Nb3 Qb1 Nd2", 1},  // taking the queen is
  };
  for (const Case& c : cases) {
    Prepare(c.position);
    ValueOf(Sq("a1"), ColorWhite);
    EXPECT_EQ(hung[ColorWhite], c.hungWhite) << c.position;
  }
}

TEST(SqValue, LinesPinsAndMobility) {
  struct Case {
    const char* position;
    const char* square;
    int value;  // absolute for rooks and queens, above Mbishop for bishops
    int hungBlack;
  };
  const Case cases[] = {
      // Rook d1, stage 10: 60 + PINVAL 10 + RMBLTY[11] 14 + RHOPN 10 + RHOPNX 4 + (14 - 7).
      // The knight pinned to its king is undefended.
      {"w: Kh1 Rd1 b: Kd8 Nd5", "d1", 105, 1},
      // Stage 8: 48 + 10 + 14 + 10 + 4 + (14 - 11); the queen defends the pinned knight ...
      {"w: Kh1 Rd1 b: Kh8 Nd5 Qd8", "d1", 89, 0},
      // ... but a pawn attacking it as well counts it hung.
      {"w: Kh1 Rd1 Pe4 b: Kh8 Nd5 Qd8", "d1", 89, 1},
      // Own knight in front of the enemy king: XRAY 8 instead of PINVAL.
      {"w: Kh1 Rd1 Nd4 b: Kd8", "d1", 103, 0},
      // Bishop b2: pin on d4 plus BMBLTY[7] 12; a pawn in front ends the diagonal (BMBLTY[4]).
      {"w: Kh1 Bb2 b: Kh8 Nd4", "b2", 22, 1},
      {"w: Kh1 Bb2 b: Kh8 Pd4", "b2", 6, 0},
      // Queens at stage 2: only the closeness bonus.
      {"w: Ka1 Qf6 Qc1 Rd1 b: Kh8 Qa8 Qb8 Rc8", "f6", 12, 0},
      {"w: Ka1 Qh4 Qc1 Rd1 b: Kh8 Qa8 Qb8 Rc8", "h4", 0, 0},
      // Stage 3 adds 14 minus the file and rank distance to the enemy king.
      {"w: Ka1 Qh4 Qc1 Rd1 b: Kh8 Qa8 Rb8 Rc8", "h4", 10, 0},
      {"w: Ka1 Qf6 Qc1 Rd1 b: Kh8 Qa8 Rb8 Rc8", "f6", 22, 0},
  };
  for (const Case& c : cases) {
    Prepare(c.position);
    const int16_t sq = Sq(c.square);
    const int v = ValueOf(sq, ColorWhite);
    EXPECT_EQ(v - TableValue(sq), c.value) << c.position << " " << c.square;
    EXPECT_EQ(hung[ColorBlack], c.hungBlack) << c.position << " " << c.square;
    EXPECT_EQ(hung[ColorWhite], 0) << c.position << " " << c.square;
  }
}

TEST(SqValue, RookOnTheSeventhNeedsTwoEnemyPawns) {
  struct Case {
    const char* twoPawns;
    const char* onePawn;
    const char* square;
    int difference;
  };
  const Case cases[] = {
      {"w: Ka1 Rd7 b: Kh8 Pa5 Pb5", "w: Ka1 Rd7 b: Kh8 Pa5", "d7", 10},
      {"w: Ka1 Rd6 b: Kh8 Pa5 Pb5", "w: Ka1 Rd6 b: Kh8 Pa5", "d6", 0},
      {"w: Kh1 Pa4 Pb4 b: Ka8 Rd2", "w: Kh1 Pa4 b: Ka8 Rd2", "d2", 10},
  };
  for (const Case& c : cases) {
    const int16_t sq = Sq(c.square);
    Prepare(c.twoPawns);
    const int withTwo = ValueOf(sq, ColorWhite);
    Prepare(c.onePawn);
    const int withOne = ValueOf(sq, ColorWhite);
    EXPECT_EQ(withTwo - withOne, c.difference) << c.twoPawns;
  }
}

TEST(SqValue, KingSafety) {
  const TermCase cases[] = {
      // Stage 4 (KSFTY 8), nothing bears on the king: the open h-file (KHOPN -9) and no
      // enemy pawns on g or h (KHOPNX -4 twice); without a pawn beside it, -8 more.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Rc7 Pb7", "g1", W, -9 - 4 - 4, 0, 0},
      {"w: Kg1 Qe1 Rd1 Rc1 Pg4 b: Kb8 Qa8 Ra7 Rc7 Pb7", "g1", W, -9 - 4 - 4 - 8, 0, 0},
      // Stage 8: KSFTY 0, no safety term; KHOPN -3, KHOPNX -1.
      {"w: Kg1 Rd1 Pg2 b: Kb8 Qa8 Ra7 Pb7", "g1", W, -3 - 1 - 1, 0, 0},
      {"w: Kg1 Rd1 Pg4 b: Kb8 Qa8 Ra7 Pb7", "g1", W, -3 - 1 - 1, 0, 0},
      // The black queen bears on g2 and c1, both defended: -3 each.
      {"w: Kg1 Qa1 Ra2 Rb2 Pf2 Pg2 Ph2 b: Kg8 Qc6 Ra7 Rb7 Pf7 Pg7 Ph7", "g1", W, -6, 0, 0},
      // With c1 undefended it is a threatened square: Kthreat[1] * 8 / 16 = -4.
      {"w: Kg1 Qa3 Ra2 Rb2 Pf2 Pg2 Ph2 b: Kg8 Qc6 Ra7 Rb7 Pf7 Pg7 Ph7", "g1", W, -3 - 4, 0, 0},
  };
  CheckTerms(cases, std::size(cases));
}

TEST(SqValue, KingCastlingAndMoveTerms) {
  // Stage 4: KCASTLD 6, KMOVD -8, applied after the other king terms.
  constexpr const char* kPosition = "w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Rc7 Pb7";
  struct Case {
    int castled;
    int moved;
    int terms;
  };
  const Case cases[] = {{0, 0, -17}, {1, 1, -17 + 6}, {0, 1, -17 - 8}};
  for (const Case& c : cases) {
    test::SetPosition(kPosition);
    ClearEvalState();
    castld[ColorWhite] = static_cast<int16_t>(c.castled);
    kingmoved[ColorWhite] = static_cast<int16_t>(c.moved);
    ExaminePosition();
    const int16_t g1 = Sq("g1");
    EXPECT_EQ(ValueOf(g1, ColorWhite) - Mking[ColorWhite][g1], c.terms)
        << "castled " << c.castled << " moved " << c.moved;
  }
}

TEST(SqValue, InitialKnightIsItsTableEntry) {
  test::ResetEngine();
  ClearEvalState();
  ExaminePosition();
  const int16_t b1 = Sq("b1");
  EXPECT_EQ(ValueOf(b1, ColorWhite), Mknight[ColorWhite][b1]);
  EXPECT_EQ(hung[ColorWhite] + hung[ColorBlack], 0);
}

}  // namespace
}  // namespace quorvane::evaltest
