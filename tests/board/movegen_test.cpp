// Generation order, flags and ordering keys of both generators.
#include "board/movegen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/state.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

using boardtest::FindMove;
using boardtest::Play;
using boardtest::Segment;
using boardtest::Sq;
using boardtest::Texts;

constexpr int kOffset = -20000;  // every full-generator key carries it

// Generates side's moves at ply with the segment starting at a non-zero entry, so a
// generator that ignores TrPnt[ply] is caught.
std::vector<MoveNode> Generate(int16_t side, int16_t ply = 1) {
  TrPnt[ply] = 5;
  MoveList(side, ply);
  return Segment(ply);
}

std::vector<MoveNode> Captures(int16_t side, int16_t ply = 1) {
  TrPnt[ply] = 5;
  GenerateCaptures(side, otherside[side], ply);
  return Segment(ply);
}

const MoveNode& Get(int16_t ply, const std::string& text) {
  const MoveNode* n = FindMove(ply, text);
  static const MoveNode none{};
  EXPECT_NE(n, nullptr) << text << " not generated";
  return n ? *n : none;
}

TEST(MoveListTest, InitialPositionOrderFlagsAndKeys) {
  test::ResetEngine();
  const std::vector<MoveNode> moves = Generate(ColorWhite);
  const std::vector<std::string> want = {"h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3",
                                         "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                                         "a2a3", "a2a4", "g1f3", "g1h3", "b1a3", "b1c3"};
  EXPECT_EQ(Texts(moves), want);
  EXPECT_EQ(TrPnt[2], TrPnt[1] + 20);
  for (const MoveNode& n : moves) {
    EXPECT_EQ(n.moveFlags, 0) << boardtest::MoveText(n);
    EXPECT_EQ(n.moveScore, kOffset) << boardtest::MoveText(n);
  }
  // Black's list starts with the back-rank pieces (higher list slots), so its knights come
  // before its pawns.
  const std::vector<std::string> black = {"g8h6", "g8f6", "b8c6", "b8a6", "h7h6", "h7h5", "g7g6",
                                          "g7g5", "f7f6", "f7f5", "e7e6", "e7e5", "d7d6", "d7d5",
                                          "c7c6", "c7c5", "b7b6", "b7b5", "a7a6", "a7a5"};
  EXPECT_EQ(Texts(Generate(ColorBlack)), black);
}

TEST(MoveListTest, KnightInTheCornerDoesNotWrap) {
  struct Case {
    const char* position;
    int16_t side;
    const char* knight;
    std::vector<std::string> moves;
  };
  const Case cases[] = {
      {"w: Na1 Ke4 b: Kh8", ColorWhite, "a1", {"a1c2", "a1b3"}},
      {"w: Nh1 Ke4 b: Kh8", ColorWhite, "h1", {"h1f2", "h1g3"}},
      {"w: Ke4 b: Nh8 Ka1", ColorBlack, "h8", {"h8f7", "h8g6"}},
      {"w: Ke4 b: Na8 Kh1", ColorBlack, "a8", {"a8c7", "a8b6"}},
  };
  for (const Case& c : cases) {
    test::SetPosition(c.position);
    std::vector<std::string> got;
    for (const MoveNode& n : Generate(c.side))
      if (n.fromSq == Sq(c.knight)) got.push_back(boardtest::MoveText(n));
    EXPECT_EQ(got, c.moves) << c.position;
  }
}

// Keys before the offset, with the flags, for single moves of chosen positions.
struct KeyCase {
  const char* name;
  const char* position;
  const char* move;  // for white; the mirrored position checks black's move
  const char* toSquareOfLastMove;
  uint16_t flags;
  int key;
};

class MoveKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MoveKeyTest, FlagsAndKeyForBothColours) {
  const KeyCase& c = GetParam();
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    test::SetPosition(black ? test::MirrorPosition(c.position) : c.position);
    const std::string move = black ? boardtest::MirrorMove(c.move) : c.move;
    if (c.toSquareOfLastMove)
      TOsquare = static_cast<int16_t>(Sq(c.toSquareOfLastMove) ^ (black ? 56 : 0));
    Generate(side);
    const MoveNode& n = Get(1, move);
    EXPECT_EQ(n.moveFlags, c.flags) << move;
    EXPECT_EQ(n.moveScore, c.key + kOffset) << move;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveKeyTest,
    ::testing::Values(
        KeyCase{"pawn_recaptures_queen", "w: Ke1 Pe4 b: Ke8 Qd5", "e4d5", "d5", 0x02, 1599},
        KeyCase{"pawn_takes_queen", "w: Ke1 Pe4 b: Ke8 Qd5", "e4d5", "a3", 0x02, 1099},
        KeyCase{"queen_takes_pawn", "w: Ke1 Qd1 b: Ke8 Pd5", "d1d5", nullptr, 0x02, 95},
        KeyCase{"king_takes_knight", "w: Ke1 b: Ke8 Nd2", "e1d2", nullptr, 0x02, 344},
        KeyCase{"promotion_capture", "w: Ke1 Pb7 b: Ke8 Ra8", "b7a8", nullptr, 0x0A, 1349},
        KeyCase{"promotion_push", "w: Ke1 Pb7 b: Ke8 Ra8", "b7b8", nullptr, 0x08, 800},
        KeyCase{"pawn_to_seventh", "w: Ke1 Pe6 b: Kh8", "e6e7", nullptr, 0x80, 600},
        KeyCase{"capture_to_seventh", "w: Ke1 Pe6 b: Kh8 Nd7", "e6d7", nullptr, 0x82, 949},
        KeyCase{"quiet_rook", "w: Ke1 Ra1 b: Ke8", "a1a5", nullptr, 0x00, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveListTest, EnPassantAfterDoublePush) {
  struct Case {
    const char* position;
    int16_t mover;  // plays the double push
    const char* push;
    const char* capture;
  };
  const Case cases[] = {
      {"w: Ke1 Pe5 b: Ke8 Pd7", ColorBlack, "d7d5", "e5d6"},
      {"w: Ke1 Pa5 b: Ke8 Pb7", ColorBlack, "b7b5", "a5b6"},
      {"w: Ke1 Pd2 b: Ke8 Pe4", ColorWhite, "d2d4", "e4d3"},
  };
  for (const Case& c : cases) {
    test::SetPosition(c.position);
    Play(c.mover, c.push);
    const int16_t side = otherside[c.mover];
    Generate(side);
    const MoveNode& n = Get(1, c.capture);
    EXPECT_EQ(n.moveFlags, MoveEnPassant) << c.capture;
    EXPECT_EQ(n.moveScore, kOffset) << c.capture;
    for (const MoveNode& m : Captures(side))
      EXPECT_FALSE(m.fromSq == n.fromSq && m.toSq == n.toSq) << "capture list holds " << c.capture;
  }
}

TEST(MoveListTest, EnPassantNeedsTheEnemyPawnBehindTheSquare) {
  // White moves twice in a row: e2e4 leaves epsquare on e3 with no black pawn on e2.
  test::SetPosition("w: Ke1 Pe2 Pd2 Pf2 b: Ke8");
  Play(ColorWhite, "e2e4");
  ASSERT_EQ(epsquare, Sq("e3"));
  Generate(ColorWhite);
  EXPECT_EQ(FindMove(1, "d2e3"), nullptr);
  EXPECT_EQ(FindMove(1, "f2e3"), nullptr);

  // An epsquare with nothing behind it, set by hand.
  test::SetPosition("w: Ke1 Pe5 b: Ke8 Pd6");
  epsquare = Sq("f6");
  Generate(ColorWhite);
  EXPECT_EQ(FindMove(1, "e5f6"), nullptr);
  EXPECT_NE(FindMove(1, "e5d6"), nullptr);
}

TEST(MoveListTest, CastlingComesLastWhenLegal) {
  test::SetPosition("w: Ke1 Ra1 Rh1 Pa2 Ph2 b: Ke8 Ra8 Rh8 Pa7 Ph7");
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const std::vector<MoveNode> moves = Generate(side);
    ASSERT_GE(moves.size(), 2u);
    const MoveNode& ks = moves[moves.size() - 2];
    const MoveNode& qs = moves.back();
    EXPECT_EQ(boardtest::MoveText(ks), side == ColorWhite ? "e1g1" : "e8g8");
    EXPECT_EQ(boardtest::MoveText(qs), side == ColorWhite ? "e1c1" : "e8c8");
    EXPECT_EQ(ks.moveFlags, MoveCastle);
    EXPECT_EQ(qs.moveFlags, MoveCastle);
    EXPECT_EQ(ks.moveScore, kOffset);
    for (size_t i = 0; i + 2 < moves.size(); ++i) EXPECT_EQ(moves[i].moveFlags & MoveCastle, 0);
  }
}

TEST(MoveListTest, NoCastlingOnceTheKingMovedOrCastled) {
  auto castles = [](int16_t side) {
    int n = 0;
    for (const MoveNode& m : Generate(side)) n += (m.moveFlags & MoveCastle) != 0;
    return n;
  };
  test::SetPosition("w: Ke1 Ra1 Rh1 b: Ke8");
  EXPECT_EQ(castles(ColorWhite), 2);
  kingmoved[ColorWhite] = 1;
  EXPECT_EQ(castles(ColorWhite), 0);
  kingmoved[ColorWhite] = 0;
  castld[ColorWhite] = 1;
  EXPECT_EQ(castles(ColorWhite), 0);
  // A king away from its home square never castles, even with rooks two and four files off.
  test::SetPosition("w: Kd1 Rg1 Rh1 Ra1 b: Ke8");
  EXPECT_EQ(castles(ColorWhite), 0);
}

TEST(MoveListTest, PreferredMovesAndTheirPrecedence) {
  const uint16_t e2e4 = PackMove(Sq("e2"), Sq("e4"));
  const uint16_t d2d4 = PackMove(Sq("d2"), Sq("d4"));
  struct Case {
    const char* name;
    void (*set)(uint16_t mv, int16_t ply);
    int16_t ply;
    int key;
  };
  const Case cases[] = {
      {"PV", [](uint16_t mv, int16_t) { PV = mv; }, 4, 2000},
      {"killr0", [](uint16_t mv, int16_t ply) { killr0[ply] = mv; }, 4, 2000},
      {"killr1", [](uint16_t mv, int16_t ply) { killr1[ply] = mv; }, 4, 60},
      {"killr2", [](uint16_t mv, int16_t ply) { killr2[ply] = mv; }, 4, 50},
      {"killr3", [](uint16_t mv, int16_t ply) { killr3[ply] = mv; }, 4, 40},
      {"PV and killr3", [](uint16_t mv, int16_t ply) { PV = killr3[ply] = mv; }, 4, 2000},
      {"killr1 and killr2", [](uint16_t mv, int16_t ply) { killr1[ply] = killr2[ply] = mv; }, 4,
       60},
      {"Swag4 at ply 3", [](uint16_t mv, int16_t ply) { killr1[ply - 2] = mv; }, 3, 30},
      {"Swag4 at ply 4", [](uint16_t mv, int16_t ply) { killr1[ply - 2] = mv; }, 4, 30},
      {"no Swag4 at ply 2", [](uint16_t mv, int16_t) { killr1[0] = mv; }, 2, 0},
      {"no Swag4 at ply 1", [](uint16_t mv, int16_t) { killr1[0] = mv; }, 1, 0},
      {"killr0 of another ply", [](uint16_t mv, int16_t ply) { killr0[ply + 1] = mv; }, 4, 0},
  };
  for (const Case& c : cases) {
    test::ResetEngine();
    c.set(e2e4, c.ply);
    Generate(ColorWhite, c.ply);
    EXPECT_EQ(Get(c.ply, "e2e4").moveScore, c.key + kOffset) << c.name;
    EXPECT_EQ(Get(c.ply, "d2d4").moveScore, kOffset) << c.name;
  }
  // PV wins the top slot over killr0, which then counts nothing.
  test::ResetEngine();
  PV = e2e4;
  killr0[4] = d2d4;
  Generate(ColorWhite, 4);
  EXPECT_EQ(Swag0, e2e4);
  EXPECT_EQ(Get(4, "d2d4").moveScore, kOffset);
  test::ResetEngine();
}

TEST(MoveListTest, HistoryIsReadPerSide) {
  test::ResetEngine();
  const int white = Sq("g1") * 64 + Sq("f3");
  const int black = 4096 + Sq("g8") * 64 + Sq("f6");
  history[white] = 7;
  history[black] = 9;
  history[4096 + white] = 100;  // black's entry for the same squares: not read for white
  Generate(ColorWhite);
  EXPECT_EQ(Get(1, "g1f3").moveScore, kOffset + 7);
  Generate(ColorBlack);
  EXPECT_EQ(Get(1, "g8f6").moveScore, kOffset + 9);
  test::ResetEngine();
}

TEST(GenerateCapturesTest, InitialPositionHasNone) {
  test::ResetEngine();
  EXPECT_TRUE(Captures(ColorWhite).empty());
  EXPECT_EQ(TrPnt[2], TrPnt[1]);
}

TEST(GenerateCapturesTest, KeysFlagsAndOrder) {
  // King first, then the list upward; promotions score 1100 whether they take or not.
  // The rook on a1 finds its ray closed by its own pawn.
  test::SetPosition("w: Ke4 Ra1 Nc3 Pa4 Pb7 Pg7 b: Ke8 Qd5 Ra7 Ra8 Bh8 Pf5");
  svalue[Sq("d5")] = 12;
  svalue[Sq("f5")] = -7;
  svalue[Sq("a8")] = 30;
  const std::vector<MoveNode> moves = Captures(ColorWhite);
  struct Want {
    const char* move;
    uint16_t flags;
    int key;
  };
  const Want want[] = {
      {"e4d5", 0x02, 1100 + 12 - 6}, {"e4f5", 0x02, 100 - 7 - 6}, {"c3d5", 0x02, 1100 + 12 - 2},
      {"b7a8", 0x0A, 1100},          {"b7b8", 0x0A, 1100},        {"g7h8", 0x0A, 1100},
      {"g7g8", 0x0A, 1100},
  };
  ASSERT_EQ(moves.size(), std::size(want)) << ::testing::PrintToString(Texts(moves));
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(boardtest::MoveText(moves[i]), want[i].move);
    EXPECT_EQ(moves[i].moveFlags, want[i].flags) << want[i].move;
    EXPECT_EQ(moves[i].moveScore, want[i].key) << want[i].move;
  }
}

TEST(GenerateCapturesTest, BlackPromotionsAndBlockedPushes) {
  // d2 cannot push (the knight blocks) but takes on c1; g2 takes on h1 and pushes to g1.
  test::SetPosition("w: Ke4 Rh1 Nd1 Bc1 b: Ke8 Pg2 Pd2 Pa3");
  const std::vector<MoveNode> moves = Captures(ColorBlack);
  EXPECT_EQ(Texts(moves), (std::vector<std::string>{"d2c1", "g2h1", "g2g1"}));
  for (const MoveNode& n : moves) {
    EXPECT_EQ(n.moveFlags, MoveCapture | MovePromote);
    EXPECT_EQ(n.moveScore, 1100);
  }
}

}  // namespace
}  // namespace quorvane
