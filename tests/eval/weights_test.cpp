#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace quorvane::evaltest {
namespace {

// Non-pawn material T split between the sides, then the weights recomputed from scratch.
void SetMaterial(Eval& e, int t) {
  e.pos.mtl = {static_cast<int16_t>(1200 + t / 2), static_cast<int16_t>(1200 + t - t / 2)};
  e.pos.pmtl = {0, 0};
  e.ev.Zwmtl = e.ev.Zbmtl = 0;
  UpdateWeights(e.ev, e.pos);
}

TEST(UpdateWeights, StageBoundaries) {
  evaltest::Eval e;
  struct Case {
    int t;
    int stage;
    int stage2;
  };
  const Case cases[] = {
      {7000, 0, 0}, {6601, 0, 0},   {6600, 0, 0},   {6081, 0, 0}, {6080, 1, 0},
      {5560, 2, 0}, {3601, 5, 0},   {3600, 5, 0},   {3381, 6, 0}, {3380, 6, 1},
      {1401, 9, 9}, {1400, 10, 10}, {1399, 10, 10}, {0, 10, 10},
  };
  for (const Case& c : cases) {
    SetMaterial(e, c.t);
    EXPECT_EQ(e.pos.emtl[ColorWhite] + e.pos.emtl[ColorBlack], c.t);
    EXPECT_EQ(e.ev.stage, c.stage) << "T = " << c.t;
    EXPECT_EQ(e.ev.stage2, c.stage2) << "T = " << c.t;
  }
}

TEST(UpdateWeights, WeightsByStage) {
  evaltest::Eval e;
  // stage, PawnBonus, BishopBonus, RookBonus, PAWNSHIELD/KCASTLD, KNIGHTPOST,
  // KNIGHTSTRONG/BISHOPSTRONG, KATAK, KHOPN, KHOPNX, KMOVD, KSFTY
  const int rows[11][12] = {
      {0, 0, 0, 0, 10, 0, 3, 5, -15, -7, -40, 16}, {1, 1, 2, 6, 9, 1, 3, 4, -13, -6, -20, 14},
      {2, 2, 4, 12, 8, 1, 4, 4, -12, -6, -13, 12}, {3, 3, 6, 18, 7, 1, 4, 3, -10, -5, -10, 10},
      {4, 4, 8, 24, 6, 2, 5, 3, -9, -4, -8, 8},    {5, 5, 10, 30, 5, 2, 5, 2, -7, -3, -6, 6},
      {6, 6, 12, 36, 4, 2, 6, 2, -6, -3, -5, 4},   {7, 7, 14, 42, 3, 3, 6, 1, -4, -2, -5, 2},
      {8, 8, 16, 48, 2, 3, 7, 1, -3, -1, -4, 0},   {9, 9, 18, 54, 1, 3, 7, 0, -1, 0, -4, 0},
      {10, 10, 20, 60, 0, 4, 8, 0, 0, 0, -3, 0},
  };
  for (const auto& r : rows) {
    SetMaterial(e, 6600 - 520 * r[0]);
    ASSERT_EQ(e.ev.stage, r[0]);
    EXPECT_EQ(e.ev.PawnBonus, r[1]) << "stage " << r[0];
    EXPECT_EQ(e.ev.BishopBonus, r[2]) << "stage " << r[0];
    EXPECT_EQ(e.ev.RookBonus, r[3]) << "stage " << r[0];
    EXPECT_EQ(e.ev.PAWNSHIELD, r[4]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KCASTLD, r[4]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KNIGHTPOST, r[5]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KNIGHTSTRONG, r[6]) << "stage " << r[0];
    EXPECT_EQ(e.ev.BISHOPSTRONG, r[6]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KATAK, r[7]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KHOPN, r[8]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KHOPNX, r[9]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KMOVD, r[10]) << "stage " << r[0];
    EXPECT_EQ(e.ev.KSFTY, r[11]) << "stage " << r[0];
  }
}

TEST(UpdateWeights, CachedUntilMaterialChangesAndExamineAlwaysRecomputes) {
  evaltest::Eval e;
  constexpr const char* kPosition = "w: Ke1 Qd1 Pa2 b: Ke8 Qd8 Pa7";  // stage 8
  e.Prepare(kPosition);
  ASSERT_EQ(e.ev.stage, 8);
  ASSERT_EQ(e.ev.RookBonus, 48);
  e.ev.RookBonus = 99;
  e.pos.emtl = {0, 0};
  UpdateWeights(e.ev, e.pos);
  EXPECT_EQ(e.ev.RookBonus, 99) << "same material: nothing is recomputed";
  EXPECT_EQ(e.pos.emtl[ColorWhite], 0);

  e.pos.mtl[ColorBlack] = static_cast<int16_t>(e.pos.mtl[ColorBlack] - 1100);
  UpdateWeights(e.ev, e.pos);
  EXPECT_EQ(e.pos.emtl[ColorWhite], 1100);
  EXPECT_EQ(e.pos.emtl[ColorBlack], 0);
  EXPECT_EQ(e.ev.stage, 10);
  EXPECT_EQ(e.ev.RookBonus, 60);

  test::SetPosition(e.pos, e.tree, e.game, e.mem, kPosition);
  e.ev.Zwmtl = e.pos.mtl[ColorWhite];
  e.ev.Zbmtl = e.pos.mtl[ColorBlack];
  e.ev.RookBonus = 99;
  ExaminePosition(e.ev, e.pos);
  EXPECT_EQ(e.ev.stage, 8);
  EXPECT_EQ(e.ev.RookBonus, 48);
}

TEST(ExaminePosition, InitialPosition) {
  evaltest::Eval e;
  test::ResetEngine(e.pos, e.tree, e.game, e.mem);
  e.ClearEvalState();
  ExaminePosition(e.ev, e.pos);
  EXPECT_EQ(e.ev.stage, 0);
  EXPECT_EQ(e.ev.stage2, 0);
  EXPECT_EQ(e.ev.KSFTY, 16);
  EXPECT_EQ(e.ev.KATAK, 5);
  EXPECT_EQ(e.ev.KMOVD, -40);
  EXPECT_EQ(e.ev.RookBonus, 0);
  EXPECT_EQ(e.ev.Mking[ColorWhite], KingOpening);
  EXPECT_EQ(e.ev.Mking[ColorBlack], KingOpening);
  EXPECT_EQ(e.pos.HasKnight[ColorBlack], 2);
  EXPECT_EQ(e.pos.HasBishop[ColorWhite], 2);
  EXPECT_EQ(e.pos.HasRook[ColorBlack], 2);
  EXPECT_EQ(e.pos.HasQueen[ColorWhite], 1);
  EXPECT_EQ(e.ev.Developed[ColorWhite], 0);
  EXPECT_EQ(e.ev.Developed[ColorBlack], 0);
  // The squares next to each king carry KATAK for the attacking side.
  int marked = 0;
  for (int s = 0; s < 64; ++s) marked += e.ev.Kfield[ColorWhite][s] != 0;
  EXPECT_EQ(marked, 5);
  EXPECT_EQ(e.ev.Kfield[ColorWhite][Sq("d7")], 5);
  EXPECT_EQ(e.ev.Kfield[ColorWhite][Sq("e6")], 0);
  EXPECT_EQ(e.ev.Kfield[ColorBlack][Sq("f2")], 5);
}

TEST(ExaminePosition, KingTableBlendsStagesTruncatingTowardZero) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    const char* square;
    int white;
    int black;
  };
  const Case cases[] = {
      // stage 3, no pawns: (-10 * 7 + 12 * 3) / 10 = -3.4 -> -3
      {"w: Ke1 Qd1 Ra1 Rh1 Nb1 b: Ke8 Qd8 Ra8 Rh8", "d1", -3, -3},
      // stage 3: (-16 * 7 + 12 * 3) / 10 = -7.6 -> -7
      {"w: Ke1 Qd1 Ra1 Rh1 Nb1 b: Ke8 Qd8 Ra8 Rh8", "a4", -7, -7},
      // kings and a passed pawn: stage2 10 pulls both kings to e6, five points a step
      {"w: Ka1 Pe4 b: Kh8", "e6", 32, 32},
      {"w: Ka1 Pe4 b: Kh8", "a1", -45, -45},
      // the e-pawns block each other: one point a step to e6 and to e5
      {"w: Ka1 Pe4 b: Kh8 Pe7", "a1", -17, -17},
      // f6 watches e5, so e4 is not passed; f2 and f6 block each other: 9 + 8 + 8
      {"w: Ka1 Pe4 Pf2 b: Kh8 Pf6", "a1", -25, -25},
      // stage 9, stage2 8: 0 + 0 - 17 * 8 / 10 = -13
      {"w: Ka1 Pe4 b: Kh8 Pe7 Qd8 Rc8", "a1", -13, -13},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    EXPECT_EQ(e.ev.Mking[ColorWhite][Sq(c.square)], c.white) << c.position << " " << c.square;
    EXPECT_EQ(e.ev.Mking[ColorBlack][Sq(c.square)], c.black) << c.position << " " << c.square;
  }
}

TEST(ExaminePosition, PawnTables) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    bool whiteCastled;
    const char* square;
    int mwpawn;
    int mbpawn;
  };
  constexpr const char* kOpen =
      "w: Kg1 Qa1 Qb1 Ra2 Rb2 Pf2 Pg2 Ph2 b: Kg8 Qa8 Qb8 Ra7 Rb7 Pf7 Pg7 Ph7";
  const Case cases[] = {
      // Stage 0 with pawns on both neighbouring files; shield on the wings while uncastled.
      {nullptr, false, "a2", 9, 12},
      {nullptr, false, "d2", 0, 32},
      {nullptr, false, "c3", 2, 24},
      {nullptr, false, "e4", 16, 24},
      {nullptr, false, "h7", 12, 9},
      {nullptr, false, "c7", 24, 4},
      // Castled white king on g1: the shield follows the king, not the d- and e-files.
      {kOpen, true, "g2", 14, 16},
      {kOpen, true, "e2", 0, 32},
      {kOpen, true, "a2", 2, 8},
      // Black has not castled: only its wing squares on its own side get half the shield.
      {kOpen, true, "g7", 16, 9},
      {kOpen, true, "f7", 24, 4},
      // Kings on opposite wings start the pawn storm on the far wing.
      {"w: Kg1 Qd1 Qe1 Rf1 Rh1 Pa3 Pb4 Pc3 b: Kb8 Qd8 Qe8 Rf8 Rh8 Pf6 Pg5 Ph6", false, "b4", -4, 8},
      {"w: Kg1 Qd1 Qe1 Rf1 Rh1 Pa3 Pb4 Pc3 b: Kb8 Qd8 Qe8 Rf8 Rh8 Pf6 Pg5 Ph6", false, "g5", 8, -4},
      // Stage 10: PawnBonus 10, isolated pawns advance at seven tenths.
      {"w: Ke1 Pa2 b: Ke8 Ph7", false, "e4", 21, 26},
      {"w: Ke1 Pa2 b: Ke8 Ph7", false, "b3", 18, 21},
  };
  for (const Case& c : cases) {
    if (c.position) {
      test::SetPosition(e.pos, e.tree, e.game, e.mem, c.position);
    } else {
      test::ResetEngine(e.pos, e.tree, e.game, e.mem);
    }
    e.ClearEvalState();
    if (c.whiteCastled) e.pos.castld[ColorWhite] = 1;
    ExaminePosition(e.ev, e.pos);
    const int16_t s = Sq(c.square);
    EXPECT_EQ(e.ev.Mwpawn[s], c.mwpawn) << (c.position ? c.position : "start") << " " << c.square;
    EXPECT_EQ(e.ev.Mbpawn[s], c.mbpawn) << (c.position ? c.position : "start") << " " << c.square;
  }
}

TEST(ExaminePosition, KnightAndBishopTables) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    bool knight;
    const char* square;
    int white;
    int black;
  };
  const Case cases[] = {
      // Stage 10: 32 + 10 - 4 - 3 = 35; white +4 for the pawn on d6 nearby, black +8 since
      // no white pawn can ever challenge e5 (d6 covers it for white).
      {"w: Ke1 b: Ke8 Pd6", true, "e5", 39, 43},
      {"w: Ke1 Na1 Nh1 b: Ke8 Pd6", true, "e5", 44, 43},
      // A king two steps away counts as a piece nearby: 32 + 10 - 4 - 2, +4 and +8 for
      // white; black only +8.
      {"w: Ke1 b: Kg7", true, "e5", 48, 44},
      // Base + BishopBonus 20, BISHOPSTRONG 8 where no enemy pawn reaches the file ahead
      // (d6 covers c5 for black), +8 for white's pair.
      {"w: Ke1 Bc1 Bf1 b: Ke8 Pd6", false, "h4", 50, 42},
      {"w: Ke1 Bc1 Bf1 b: Ke8 Pd6", false, "c4", 50, 50},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    const auto& table = c.knight ? e.ev.Mknight : e.ev.Mbishop;
    EXPECT_EQ(table[ColorWhite][Sq(c.square)], c.white) << c.position << " " << c.square;
    EXPECT_EQ(table[ColorBlack][Sq(c.square)], c.black) << c.position << " " << c.square;
  }
}

TEST(ExaminePosition, DevelopmentLooksAtKindOnly) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    int white;
    int black;
  };
  const Case cases[] = {
      {"w: Ke1 Nd2 Be2 b: Ke8 Nd7 Be7", 1, 1},
      {"w: Ke1 b: Ke8 Nb1", 0, 1},  // a black knight on b1 still counts as undeveloped
      {"w: Ke1 Bf8 b: Ke8", 1, 0},
      {"w: Ke1 Ng1 b: Ke8 Bc8", 0, 0},
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    EXPECT_EQ(e.ev.Developed[ColorWhite], c.white) << c.position;
    EXPECT_EQ(e.ev.Developed[ColorBlack], c.black) << c.position;
  }
  // Once developed, always developed.
  test::ResetEngine(e.pos, e.tree, e.game, e.mem);
  e.ev.Developed = {1, 1};
  ExaminePosition(e.ev, e.pos);
  EXPECT_EQ(e.ev.Developed[ColorWhite], 1);
  EXPECT_EQ(e.ev.Developed[ColorBlack], 1);
}

TEST(ExaminePosition, PawnStormIsSticky) {
  evaltest::Eval e;
  // Stage 4 (rooks and queens) unless stated.
  struct Case {
    const char* position;
    int storm;
  };
  const Case cases[] = {
      {"w: Kb1 Qd1 Rd2 Re2 b: Kg8 Qd8 Rd7 Re7", 1},
      {"w: Kg1 Qd1 Rd2 Re2 b: Kc8 Qd8 Rd7 Re7", 1},
      {"w: Kg1 Qd1 Rd2 Re2 b: Kh8 Qd8 Rd7 Re7", 0},
      {"w: Kd1 Qc1 Rd2 Re2 b: Kh8 Qd8 Rd7 Re7", 0},  // the d-file is neither wing
      {"w: Kc1 Qd1 Rd2 Re2 b: Ke8 Qd8 Rd7 Re7", 0},
      {"w: Kb1 Qd1 Rd2 b: Kg8 Qd8 Rd7 Re7", 0},  // stage 5: too late to storm
  };
  for (const Case& c : cases) {
    e.Prepare(c.position);
    EXPECT_EQ(e.ev.PawnStorm, c.storm) << c.position;
  }
  e.Prepare(cases[0].position);
  ASSERT_EQ(e.ev.PawnStorm, 1);
  test::SetPosition(e.pos, e.tree, e.game, e.mem, cases[2].position);
  ExaminePosition(e.ev, e.pos);
  EXPECT_EQ(e.ev.PawnStorm, 1) << "stays set after the kings share a wing";
}

TEST(ExaminePosition, BishopSquareClassForTheMatingCorner) {
  evaltest::Eval e;
  struct Case {
    const char* position;
    int before;
    int after;
  };
  const Case cases[] = {
      {"w: Ke1 Bf1 Nb1 b: Ke8", 0, 7},
      {"w: Ke1 Bc1 Nb1 b: Ke8", 7, 0},
      {"w: Ke1 Nb1 Ng1 b: Ke8", 7, 7},  // no bishop: the last class stays
      {"w: Ke1 Nb1 Ng1 b: Ke8", 0, 0},
      {"w: Ke1 Bc1 b: Kh8 Be8", 0, 7},  // the last bishop in square order decides
      {"w: Ke1 Bf1 b: Ke8 Bd8", 7, 0},
  };
  for (const Case& c : cases) {
    test::SetPosition(e.pos, e.tree, e.game, e.mem, c.position);
    e.ClearEvalState();
    e.ev.KBNKsq = static_cast<int16_t>(c.before);
    ExaminePosition(e.ev, e.pos);
    EXPECT_EQ(e.ev.KBNKsq, c.after) << c.position;
  }
}

}  // namespace
}  // namespace quorvane::evaltest
