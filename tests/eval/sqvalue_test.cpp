#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace quorvane::evaltest {
namespace {

// The root table entry a piece starts from, so a case can state only the terms added to it.
int TableValue(Eval& e, int16_t sq) {
  const int16_t c = e.pos.color[sq];
  switch (e.pos.board[sq]) {
    case PiecePawn: return c == ColorWhite ? e.ev.Mwpawn[sq] : e.ev.Mbpawn[sq];
    case PieceKnight: return e.ev.Mknight[c][sq];
    case PieceBishop: return e.ev.Mbishop[c][sq];
    case PieceKing: return e.ev.Mking[c][sq];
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

void CheckTerms(Eval& e, const TermCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const TermCase& c = cases[i];
    e.Prepare(c.position);
    const int16_t sq = Sq(c.square);
    const int v = e.ValueOf(sq, c.side);
    EXPECT_EQ(v - TableValue(e, sq), c.terms)
        << c.position << " " << c.square << (c.side == ColorWhite ? " white" : " black")
        << " to move";
    EXPECT_EQ(e.ev.hung[ColorWhite], c.hungWhite) << c.position << " " << c.square;
    EXPECT_EQ(e.ev.hung[ColorBlack], c.hungBlack) << c.position << " " << c.square;
  }
}

constexpr int16_t W = ColorWhite;
constexpr int16_t B = ColorBlack;

TEST(SqValue, PawnStructure) {
  evaltest::Eval e;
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
      // Eight knights on it: BACKWARD stops at its last entry. Stage 7, the king catches it
      // and knights cover d6 and d8: PassedPawn2[3] * 7 / 10 = 24; d5 is still a way out.
      {"w: Kh1 Pd4 b: Ka8 Nb3 Nb5 Nc2 Nc6 Ne2 Ne6 Nf3 Nf5", "d4", W, -24 - 28 - 4 + 24 - 8, 1, 0},
  };
  CheckTerms(e, cases, std::size(cases));
}

TEST(SqValue, PassedPawns) {
  evaltest::Eval e;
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
  CheckTerms(e, cases, std::size(cases));
}

TEST(SqValue, AttackedAndHangingPieces) {
  evaltest::Eval e;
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
  CheckTerms(e, cases, std::size(cases));
}

TEST(SqValue, PawnEscapes) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    const char* square;
    int hungWhite;
    int hungBlack;
  };
  const Case cases[] = {
      {"w: Kh1 Pd4 b: Kh8 Pd5 Ne6", "d4", 2, 0},      // blocked, nothing to take
      {"w: Kh1 Pd4 b: Kh8 Pd5 Ne6 Be5", "d4", 1, 0},  // it can take on e5
      {"w: Kh1 Pd4 b: Kh8 Ne6", "d4", 1, 0},          // d5 is free
      {"w: Kh1 Pd4 b: Kh8 Ne6 Nb4", "d4", 2, 0},      // d5 is watched by the enemy only
      {"w: Kh1 Pd4 Pc4 b: Kh8 Ne6 Nb4", "d4", 1, 0},  // c4 holds d5
      {"w: Kh1 Pd4 Bf3 b: Kh8 Ne6 Nb4", "d4", 2, 0},  // a bishop's word is below a knight's
      {"w: Kh1 Pd4 Ne3 b: Kh8 Pd5", "d5", 0, 2},      // black's capture squares point down
      {"w: Kh1 Pd4 Ne3 Be4 b: Kh8 Pd5", "d5", 0, 1},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    const int16_t sq = Sq(c.square);
    e.ValueOf(sq, e.pos.color[sq]);
    EXPECT_EQ(e.ev.hung[ColorWhite], c.hungWhite) << c.position;
    EXPECT_EQ(e.ev.hung[ColorBlack], c.hungBlack) << c.position;
  }
}

TEST(SqValue, KnightEscapes) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    int hungWhite;
  };
  const Case cases[] = {
      {"w: Kh1 Na1 Pc2 b: Kh8 Ra8 Rb8", 2},      // c2 is its own, b3 is watched
      {"w: Kh1 Na1 b: Kh8 Ra8 Rb8 Rc8 Nc2", 1},  // taking a knight is a way out
      {"w: Kh1 Na1 b: Kh8 Ra8 Rb8 Rc8 Pc2", 2},  // a defended pawn is not
      {"w: Kh1 Na1 b: Kh8 Ra8 Rc8 Pb3", 1},      // an undefended one is
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    e.ValueOf(Sq("a1"), ColorWhite);
    EXPECT_EQ(e.ev.hung[ColorWhite], c.hungWhite) << c.position;
  }
}

TEST(SqValue, RookEscapes) {
  evaltest::Eval e;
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
    e.Prepare(c.position);
    e.ValueOf(Sq("a1"), ColorWhite);
    EXPECT_EQ(e.ev.hung[ColorWhite], c.hungWhite) << c.position;
  }
}

TEST(SqValue, LinesPinsAndMobility) {
  evaltest::Eval e;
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
      // A bishop as second attacker does not: the words are compared whole, and a
      // bishop's is below a knight's own pattern.
      {"w: Kh1 Rd1 Bb3 b: Kh8 Nd5 Qd8", "d1", 89, 0},
      // Own knight in front of the enemy king: XRAY 8 instead of PINVAL.
      {"w: Kh1 Rd1 Nd4 b: Kd8", "d1", 103, 0},
      // Bishop b2: pin on d4 plus BMBLTY[7] 12; a pawn in front ends the diagonal (BMBLTY[4]).
      {"w: Kh1 Bb2 b: Kh8 Nd4", "b2", 22, 1},
      {"w: Kh1 Bb2 b: Kh8 Pd4", "b2", 6, 0},
      // Own knight in front of the enemy king on the diagonal: XRAY 8 + BMBLTY[7] 12.
      {"w: Kh1 Bb2 Nd4 b: Kh8", "b2", 20, 0},
      // A rook seeing 14 squares scores RMBLTY's last entry: 60 + 14 + 10 + 4 + (14 - 8).
      {"w: Ka1 Rd4 b: Kh8", "d4", 94, 0},
      // An undefended knight behind the bishop makes a pin though it is worth less than the
      // rook: 60 + 10 + RMBLTY[12] 14 + 10 + 4 + (14 - 11); the bishop is undefended.
      {"w: Kh2 Rd1 b: Kh8 Bd5 Nd8", "d1", 101, 1},
      // Defended by its king, the knight behind is no target: 60 + 14 + 10 + 4 + (14 - 8).
      {"w: Kh2 Rd1 b: Kc8 Bd5 Nd8", "d1", 94, 0},
      // Stage 3 (KATAK 3): c7 and c8 lie next to the black king, behind the rook's own
      // bishop, and still count: 18 + 6 + RMBLTY[13] 14 + 10 + 4 + (14 - 7).
      {"w: Kg1 Qd1 Re1 Rc2 Bc5 b: Kb8 Qh8 Rh7 Rh6", "c2", 59, 0},
      // Queens at stage 2: only the closeness bonus.
      {"w: Ka1 Qf6 Qc1 Rd1 b: Kh8 Qa8 Qb8 Rc8", "f6", 12, 0},
      {"w: Ka1 Qh4 Qc1 Rd1 b: Kh8 Qa8 Qb8 Rc8", "h4", 0, 0},
      // A rook at stage 2 has no closeness term either: 12 + RMBLTY[12] 14 + 10 + 4.
      {"w: Ka1 Qf6 Qc1 Rd1 b: Kh8 Qa8 Qb8 Rc8", "d1", 40, 0},
      // Stage 3 adds 14 minus the file and rank distance to the enemy king.
      {"w: Ka1 Qh4 Qc1 Rd1 b: Kh8 Qa8 Rb8 Rc8", "h4", 10, 0},
      {"w: Ka1 Qf6 Qc1 Rd1 b: Kh8 Qa8 Rb8 Rc8", "f6", 22, 0},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    const int16_t sq = Sq(c.square);
    const int v = e.ValueOf(sq, ColorWhite);
    EXPECT_EQ(v - TableValue(e, sq), c.value) << c.position << " " << c.square;
    EXPECT_EQ(e.ev.hung[ColorBlack], c.hungBlack) << c.position << " " << c.square;
    EXPECT_EQ(e.ev.hung[ColorWhite], 0) << c.position << " " << c.square;
  }
}

TEST(SqValue, RookOnTheSeventhNeedsTwoEnemyPawns) {
  evaltest::Eval e;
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
    e.Prepare(c.twoPawns);
    const int withTwo = e.ValueOf(sq, ColorWhite);
    e.Prepare(c.onePawn);
    const int withOne = e.ValueOf(sq, ColorWhite);
    EXPECT_EQ(withTwo - withOne, c.difference) << c.twoPawns;
  }
}

TEST(SqValue, KingSafety) {
  evaltest::Eval e;
  const TermCase cases[] = {
      // Stage 4 (KSFTY 8), nothing bears on the king: the open h-file (KHOPN -9) and no
      // enemy pawns on g or h (KHOPNX -4 twice); without a pawn beside it, -8 more.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Rc7 Pb7", "g1", W, -9 - 4 - 4, 0, 0},
      {"w: Kg1 Qe1 Rd1 Rc1 Pg4 b: Kb8 Qa8 Ra7 Rc7 Pb7", "g1", W, -9 - 4 - 4 - 8, 0, 0},
      // An enemy pawn beside the king is a pawn beside it too; it outnumbers the defence of
      // f1 and h1 (-8) and closes the g-file to KHOPNX.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg4 b: Kb8 Qa8 Ra7 Rc7 Pb7 Pg2", "g1", W, -8 - 9 - 4, 0, 0},
      // Stage 8: KSFTY 0, no safety term; KHOPN -3, KHOPNX -1.
      {"w: Kg1 Rd1 Pg2 b: Kb8 Qa8 Ra7 Pb7", "g1", W, -3 - 1 - 1, 0, 0},
      {"w: Kg1 Rd1 Pg4 b: Kb8 Qa8 Ra7 Pb7", "g1", W, -3 - 1 - 1, 0, 0},
      // On c1 the king also watches the a-file; on e1 the f-file, not the d-file.
      {"w: Kc1 Rd1 Pb2 b: Kh8 Qa8 Ra7 Ph7", "c1", W, -3 - 3 - 1 - 1 - 1, 0, 0},
      {"w: Ke1 Rd1 Pf2 b: Kh8 Qa8 Ra7 Ph7", "e1", W, -3 - 1 - 1, 0, 0},
      // The black queen bears on g2 and c1, both defended: -3 each.
      {"w: Kg1 Qa1 Ra2 Rb2 Pf2 Pg2 Ph2 b: Kg8 Qc6 Ra7 Rb7 Pf7 Pg7 Ph7", "g1", W, -6, 0, 0},
      // With c1 undefended it is a threatened square: Kthreat[1] * 8 / 16 = -4.
      {"w: Kg1 Qa3 Ra2 Rb2 Pf2 Pg2 Ph2 b: Kg8 Qc6 Ra7 Rb7 Pf7 Pg7 Ph7", "g1", W, -3 - 4, 0, 0},
      // A knight on g5 eyes the jump squares f3 and h3: -3 each while g2 guards them, two
      // threatened squares (Kthreat[2] * 8 / 16 = -10) when only h2 is left. Files -17.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Ng5 Pb7", "g1", W, -6 - 17, 0, 0},
      {"w: Kg1 Qe1 Rd1 Rc1 Ph2 b: Kb8 Qa8 Ra7 Ng5 Pb7", "g1", W, -10 - 17, 0, 0},
      // A bishop on the jump square e2 is no knight threat; on f1 it outnumbers the
      // defence, but one lost square costs nothing.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Bb5 Ng5 Pa7 Pb7", "g1", W, -6 - 17, 0, 0},
      // A knight on f2 and h2 is no threat along the diagonals, but outnumbers the defence
      // of both squares: -8.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Ng4 Pb7", "g1", W, -8 - 17, 0, 0},
      // A rook down the f-file: f1 held by king and queen against it (-3); f1 and f2 both
      // outnumbered, -8.
      {"w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Rf7 Pb7", "g1", W, -3 - 8 - 17, 0, 0},
      // Queen h4 and knight g4 together on f2 and h2, which only the king holds: threats on
      // f2 and h2 (-10), h1 held against the queen alone (-3), -4 * 8 twice for the queen
      // with company, -8 for three squares lost; files -17.
      {"w: Kg1 Qd1 Ra1 Rb1 Pf2 Pg2 b: Kb8 Qh4 Ra7 Ng4 Pb7", "g1", W, -10 - 3 - 64 - 8 - 17, 0, 0},
  };
  CheckTerms(e, cases, std::size(cases));
}

TEST(SqValue, KingCastlingAndMoveTerms) {
  evaltest::Eval e;
  // Stage 4: KCASTLD 6, KMOVD -8, applied after the other king terms.
  constexpr const char* kPosition = "w: Kg1 Qe1 Rd1 Rc1 Pg2 b: Kb8 Qa8 Ra7 Rc7 Pb7";
  struct Case {
    int castled;
    int moved;
    int terms;
  };
  const Case cases[] = {{0, 0, -17}, {1, 1, -17 + 6}, {0, 1, -17 - 8}};
  for (const Case& c : cases) {
    test::SetPosition(e.pos, e.tree, e.game, e.mem, kPosition);
    e.ClearEvalState();
    e.pos.castld[ColorWhite] = static_cast<int16_t>(c.castled);
    e.pos.kingmoved[ColorWhite] = static_cast<int16_t>(c.moved);
    ExaminePosition(e.ev, e.pos);
    const int16_t g1 = Sq("g1");
    EXPECT_EQ(e.ValueOf(g1, ColorWhite) - e.ev.Mking[ColorWhite][g1], c.terms)
        << "castled " << c.castled << " moved " << c.moved;
  }
}

TEST(SqValue, KingSafetyWaitsForTheEnemysDevelopmentAtStageZero) {
  evaltest::Eval e;
  // Stage 0, no pawn beside the white king: -KSFTY once the safety terms run. The files
  // cost KHOPN twice either way.
  constexpr const char* kPosition =
      "w: Ke1 Qd1 Ra1 Rh1 Bc1 Bf1 Nb1 Ng1 Pa2 Pb2 Pc2 Pg2 Ph2 "
      "b: Ke8 Qd8 Ra8 Rh8 Bc8 Bf8 Nb8 Ng8 Pa7 Pb7 Pc7 Pd7 Pe7 Pf7 Pg7 Ph7";
  struct Case {
    int16_t whiteDeveloped;
    int16_t blackDeveloped;
    int terms;
  };
  const Case cases[] = {{0, 0, -30}, {1, 0, -30}, {0, 1, -30 - 16}};
  for (const Case& c : cases) {
    test::SetPosition(e.pos, e.tree, e.game, e.mem, kPosition);
    e.ClearEvalState();
    e.ev.Developed = {c.whiteDeveloped, c.blackDeveloped};
    ExaminePosition(e.ev, e.pos);
    ASSERT_EQ(e.ev.stage, 0);
    const int16_t e1 = Sq("e1");
    EXPECT_EQ(e.ValueOf(e1, ColorWhite) - e.ev.Mking[ColorWhite][e1], c.terms)
        << "developed " << c.whiteDeveloped << " " << c.blackDeveloped;
  }
}

TEST(SqValue, InitialKnightIsItsTableEntry) {
  evaltest::Eval e;
  test::ResetEngine(e.pos, e.tree, e.game, e.mem);
  e.ClearEvalState();
  ExaminePosition(e.ev, e.pos);
  const int16_t b1 = Sq("b1");
  EXPECT_EQ(e.ValueOf(b1, ColorWhite), e.ev.Mknight[ColorWhite][b1]);
  EXPECT_EQ(e.ev.hung[ColorWhite] + e.ev.hung[ColorBlack], 0);
}

}  // namespace
}  // namespace quorvane::evaltest
