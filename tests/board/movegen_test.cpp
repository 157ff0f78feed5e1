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

using GenerateCapturesTest = boardtest::BoardTest;
using MoveListTest = boardtest::BoardTest;

using boardtest::FindMove;
using boardtest::Play;
using boardtest::Segment;
using boardtest::Sq;
using boardtest::Texts;

constexpr int kOffset = -20000;  // every full-generator key carries it

// Generates side's moves at ply with the segment starting at a non-zero entry, so a
// generator that ignores TrPnt[ply] is caught.
std::vector<MoveNode> Generate(test::Board& b, int16_t side, int16_t ply = 1) {
  b.tree.TrPnt[ply] = 5;
  MoveList(b.pos, b.tree, b.mem, side, ply);
  return Segment(b.tree, ply);
}

// The same frame for the capture generator, which is also told the opponent's side. The result is
// a copy, so it outlasts the next generation at this ply.
std::vector<MoveNode> Captures(test::Board& b, int16_t side, int16_t ply = 1) {
  b.tree.TrPnt[ply] = 5;
  GenerateCaptures(b.pos, b.tree, side, otherside[side], ply);
  return Segment(b.tree, ply);
}

// Returns a reference into the tree, which holds until that ply is generated again. A missing move
// is reported and replaced by an empty node, so the caller can go on without a null check.
// ASSERT_NE is no choice here, because it cannot be used in a function that returns a value.
const MoveNode& Get(test::Board& b, int16_t ply, const std::string& text) {
  const MoveNode* n = FindMove(b.tree, ply, text);
  static const MoveNode none{};
  EXPECT_NE(n, nullptr) << text << " not generated";
  return n ? *n : none;
}

TEST_F(MoveListTest, InitialPositionOrderFlagsAndKeys) {
  test::ResetEngine(pos, tree, game, mem);
  const std::vector<MoveNode> moves = Generate(*this, ColorWhite);
  // The piece list is walked from its last slot down to the king. White's pawns stand on higher
  // squares than the pieces, so they come first, from h to a, and then the knights, g1 before b1.
  const std::vector<std::string> want = {"h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3",
                                         "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                                         "a2a3", "a2a4", "g1f3", "g1h3", "b1a3", "b1c3"};
  EXPECT_EQ(Texts(moves), want);
  // TrPnt[ply + 1] is one past the last move: 16 pawn moves and 4 knight moves. It is also where
  // the next ply starts.
  EXPECT_EQ(tree.TrPnt[2], tree.TrPnt[1] + 20);
  for (const MoveNode& n : moves) {
    EXPECT_EQ(n.moveFlags, 0) << boardtest::MoveText(n);
    EXPECT_EQ(n.moveScore, kOffset) << boardtest::MoveText(n);
  }
  // Black's list starts with the back-rank pieces (higher list slots), so its knights come
  // before its pawns.
  const std::vector<std::string> black = {"g8h6", "g8f6", "b8c6", "b8a6", "h7h6", "h7h5", "g7g6",
                                          "g7g5", "f7f6", "f7f5", "e7e6", "e7e5", "d7d6", "d7d5",
                                          "c7c6", "c7c5", "b7b6", "b7b5", "a7a6", "a7a5"};
  EXPECT_EQ(Texts(Generate(*this, ColorBlack)), black);
}

TEST_F(MoveListTest, KnightInTheCornerDoesNotWrap) {
  struct Case {
    const char* position;
    int16_t side;
    const char* knight;
    std::vector<std::string> moves;
  };
  // Plain square arithmetic would run over the edge: h1 = 7 plus the knight step 10 gives 17,
  // which is b3. The expected lists also fix the order in which the targets come.
  const Case cases[] = {
      {"w: Na1 Ke4 b: Kh8", ColorWhite, "a1", {"a1c2", "a1b3"}},
      {"w: Nh1 Ke4 b: Kh8", ColorWhite, "h1", {"h1f2", "h1g3"}},
      {"w: Ke4 b: Nh8 Ka1", ColorBlack, "h8", {"h8f7", "h8g6"}},
      {"w: Ke4 b: Na8 Kh1", ColorBlack, "a8", {"a8c7", "a8b6"}},
  };
  for (const Case& c : cases) {
    test::SetPosition(pos, tree, game, mem, c.position);
    std::vector<std::string> got;
    // The king's moves are generated as well, so they are filtered out by the from square.
    for (const MoveNode& n : Generate(*this, c.side))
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

class MoveKeyTest : public boardtest::BoardTestWithParam<KeyCase> {};

TEST_P(MoveKeyTest, FlagsAndKeyForBothColours) {
  const KeyCase& c = GetParam();
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    test::SetPosition(pos, tree, game, mem, black ? test::MirrorPosition(c.position) : c.position);
    const std::string move = black ? boardtest::MirrorMove(c.move) : c.move;
    // TOsquare is where the last move landed. Capturing on it earns the recapture bonus, so it has
    // to be set before generating and flipped along with the position.
    if (c.toSquareOfLastMove)
      pos.TOsquare = static_cast<int16_t>(Sq(c.toSquareOfLastMove) ^ (black ? 56 : 0));
    Generate(*this, side);
    const MoveNode& n = Get(*this, 1, move);
    EXPECT_EQ(n.moveFlags, c.flags) << move;
    EXPECT_EQ(n.moveScore, c.key + kOffset) << move;
  }
}

// A capture scores the victim's value less a small number for the taker, from 1 for a pawn to 6
// for the king: 1100 - 1 = 1099 for pawn takes queen, 100 - 5 = 95 for queen takes pawn, 350 - 6 =
// 344 for king takes knight. A recapture adds 500, giving 1599. A promotion adds 800 and a pawn
// reaching the seventh 600, on top of a capture: 800 + 550 - 1 = 1349 and 600 + 350 - 1 = 949. The
// flags combine the same way, 0x02 for the capture with 0x08 or 0x80.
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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MoveListTest, EnPassantAfterDoublePush) {
  struct Case {
    const char* position;
    int16_t mover;  // plays the double push
    const char* push;
    const char* capture;
  };
  // The cases cover both colours and a capturing pawn on the a file, which has a neighbour on one
  // side alone.
  const Case cases[] = {
      {"w: Ke1 Pe5 b: Ke8 Pd7", ColorBlack, "d7d5", "e5d6"},
      {"w: Ke1 Pa5 b: Ke8 Pb7", ColorBlack, "b7b5", "a5b6"},
      {"w: Ke1 Pd2 b: Ke8 Pe4", ColorWhite, "d2d4", "e4d3"},
  };
  for (const Case& c : cases) {
    // The push has to be played, not set up, because MakeMove is what sets epsquare.
    test::SetPosition(pos, tree, game, mem, c.position);
    Play(*this, c.mover, c.push);
    const int16_t side = otherside[c.mover];
    Generate(*this, side);
    const MoveNode& n = Get(*this, 1, c.capture);
    // En passant carries its own flag without MoveCapture, and its key gets no capture value, so
    // it is ordered like a quiet move.
    EXPECT_EQ(n.moveFlags, MoveEnPassant) << c.capture;
    EXPECT_EQ(n.moveScore, kOffset) << c.capture;
    for (const MoveNode& m : Captures(*this, side))
      EXPECT_FALSE(m.fromSq == n.fromSq && m.toSq == n.toSq) << "capture list holds " << c.capture;
  }
}

TEST_F(MoveListTest, EnPassantNeedsTheEnemyPawnBehindTheSquare) {
  // White moves twice in a row: e2e4 leaves epsquare on e3 with no black pawn on e2.
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Pe2 Pd2 Pf2 b: Ke8");
  Play(*this, ColorWhite, "e2e4");
  ASSERT_EQ(pos.epsquare, Sq("e3"));
  Generate(*this, ColorWhite);
  // Both neighbours attack e3, so a generator that looked at epsquare alone would let white take
  // its own pawn's square.
  EXPECT_EQ(FindMove(tree, 1, "d2e3"), nullptr);
  EXPECT_EQ(FindMove(tree, 1, "f2e3"), nullptr);

  // An epsquare with nothing behind it, set by hand.
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Pe5 b: Ke8 Pd6");
  // White's e5 pawn attacks f6, but no black pawn stands on f5. The ordinary capture on d6 must
  // still be found.
  pos.epsquare = Sq("f6");
  Generate(*this, ColorWhite);
  EXPECT_EQ(FindMove(tree, 1, "e5f6"), nullptr);
  EXPECT_NE(FindMove(tree, 1, "e5d6"), nullptr);
}

TEST_F(MoveListTest, CastlingComesLastWhenLegal) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Ra1 Rh1 Pa2 Ph2 b: Ke8 Ra8 Rh8 Pa7 Ph7");
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const std::vector<MoveNode> moves = Generate(*this, side);
    // Stops the test before size() - 2, which is unsigned and would wrap to a huge index on a
    // shorter list.
    ASSERT_GE(moves.size(), 2u);
    const MoveNode& ks = moves[moves.size() - 2];
    const MoveNode& qs = moves.back();
    EXPECT_EQ(boardtest::MoveText(ks), side == ColorWhite ? "e1g1" : "e8g8");
    EXPECT_EQ(boardtest::MoveText(qs), side == ColorWhite ? "e1c1" : "e8c8");
    EXPECT_EQ(ks.moveFlags, MoveCastle);
    EXPECT_EQ(qs.moveFlags, MoveCastle);
    EXPECT_EQ(ks.moveScore, kOffset);
    // Written as i + 2 < size() to keep clear of unsigned underflow. Castling must not show up
    // earlier in the list.
    for (size_t i = 0; i + 2 < moves.size(); ++i) EXPECT_EQ(moves[i].moveFlags & MoveCastle, 0);
  }
}

TEST_F(MoveListTest, NoCastlingOnceTheKingMovedOrCastled) {
  // Counts the castling moves in a fresh list, so 2 means both sides of the board are open.
  auto castles = [this](int16_t side) {
    int n = 0;
    for (const MoveNode& m : Generate(*this, side)) n += (m.moveFlags & MoveCastle) != 0;
    return n;
  };
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Ra1 Rh1 b: Ke8");
  EXPECT_EQ(castles(ColorWhite), 2);
  pos.kingmoved[ColorWhite] = 1;
  EXPECT_EQ(castles(ColorWhite), 0);
  // Put back to 0 so that castld is tested alone. Either field is enough to shut off castling on
  // both wings, even with Mvboard still at zero on the home squares.
  pos.kingmoved[ColorWhite] = 0;
  pos.castld[ColorWhite] = 1;
  EXPECT_EQ(castles(ColorWhite), 0);
  // A king away from its home square never castles, even with rooks two and four files off.
  test::SetPosition(pos, tree, game, mem, "w: Kd1 Rg1 Rh1 Ra1 b: Ke8");
  EXPECT_EQ(castles(ColorWhite), 0);
}

TEST_F(MoveListTest, PreferredMovesAndTheirPrecedence) {
  const uint16_t e2e4 = PackMove(Sq("e2"), Sq("e4"));
  const uint16_t d2d4 = PackMove(Sq("d2"), Sq("d4"));
  struct Case {
    const char* name;
    void (*set)(SearchMemory& mem, uint16_t mv, int16_t ply);
    int16_t ply;
    int key;
  };
  // A move found in two slots gets the higher bonus and not the sum: PV with killr3 gives 2000,
  // not 2040, and killr1 with killr2 gives 60, not 110. Swag4 is killr1 from two plies earlier and
  // counts from ply 3 on: at ply 3 it reads killr1[1], while at ply 2 an entry in killr1[0] is
  // ignored.
  const Case cases[] = {
      {"PV", [](SearchMemory& m, uint16_t mv, int16_t) { m.PV = mv; }, 4, 2000},
      {"killr0", [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr0[ply] = mv; }, 4, 2000},
      {"killr1", [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr1[ply] = mv; }, 4, 60},
      {"killr2", [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr2[ply] = mv; }, 4, 50},
      {"killr3", [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr3[ply] = mv; }, 4, 40},
      {"PV and killr3",
       [](SearchMemory& m, uint16_t mv, int16_t ply) { m.PV = m.killr3[ply] = mv; }, 4, 2000},
      {"killr1 and killr2",
       [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr1[ply] = m.killr2[ply] = mv; }, 4,
       60},
      {"Swag4 at ply 3", [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr1[ply - 2] = mv; },
       3, 30},
      {"Swag4 at ply 4", [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr1[ply - 2] = mv; },
       4, 30},
      {"no Swag4 at ply 2", [](SearchMemory& m, uint16_t mv, int16_t) { m.killr1[0] = mv; }, 2, 0},
      {"no Swag4 at ply 1", [](SearchMemory& m, uint16_t mv, int16_t) { m.killr1[0] = mv; }, 1, 0},
      {"killr0 of another ply",
       [](SearchMemory& m, uint16_t mv, int16_t ply) { m.killr0[ply + 1] = mv; }, 4, 0},
  };
  for (const Case& c : cases) {
    test::ResetEngine(pos, tree, game, mem);
    c.set(mem, e2e4, c.ply);
    // Generated at the case's own ply, because the killer slots are read by ply. The last case
    // shows that an entry one ply further on has no effect.
    Generate(*this, ColorWhite, c.ply);
    EXPECT_EQ(Get(*this, c.ply, "e2e4").moveScore, c.key + kOffset) << c.name;
    // A second double push, unknown to the slots, must stay at the bare offset, so the bonus
    // belongs to the exact pair of squares.
    EXPECT_EQ(Get(*this, c.ply, "d2d4").moveScore, kOffset) << c.name;
  }
  // PV wins the top slot over killr0, which then counts nothing.
  test::ResetEngine(pos, tree, game, mem);
  mem.PV = e2e4;
  mem.killr0[4] = d2d4;
  Generate(*this, ColorWhite, 4);
  // Swag0 holds a single move, PV when there is one and killr0 otherwise. Here d2d4 therefore gets
  // nothing, although alone in killr0 it would score 2000.
  EXPECT_EQ(mem.Swag0, e2e4);
  EXPECT_EQ(Get(*this, 4, "d2d4").moveScore, kOffset);
  test::ResetEngine(pos, tree, game, mem);
}

TEST_F(MoveListTest, HistoryIsReadPerSide) {
  test::ResetEngine(pos, tree, game, mem);
  // The index is side * 4096 + from * 64 + to. White's g1f3 is 6 * 64 + 21 = 405, and black's g8f6
  // is 4096 + 62 * 64 + 45 = 8109.
  const int white = Sq("g1") * 64 + Sq("f3");
  const int black = 4096 + Sq("g8") * 64 + Sq("f6");
  mem.history[white] = 7;
  mem.history[black] = 9;
  mem.history[4096 + white] = 100;  // black's entry for the same squares: not read for white
  Generate(*this, ColorWhite);
  EXPECT_EQ(Get(*this, 1, "g1f3").moveScore, kOffset + 7);
  Generate(*this, ColorBlack);
  EXPECT_EQ(Get(*this, 1, "g8f6").moveScore, kOffset + 9);
  test::ResetEngine(pos, tree, game, mem);
}

TEST_F(GenerateCapturesTest, InitialPositionHasNone) {
  test::ResetEngine(pos, tree, game, mem);
  EXPECT_TRUE(Captures(*this, ColorWhite).empty());
  // An empty list still needs its end written: TrPnt[2] must equal the start, 5, or a reader would
  // walk over stale entries.
  EXPECT_EQ(tree.TrPnt[2], tree.TrPnt[1]);
}

TEST_F(GenerateCapturesTest, KeysFlagsAndOrder) {
  // King first, then the list upward; promotions score 1100 whether they take or not.
  // The rook on a1 finds its ray closed by its own pawn.
  test::SetPosition(pos, tree, game, mem, "w: Ke4 Ra1 Nc3 Pa4 Pb7 Pg7 b: Ke8 Qd5 Ra7 Ra8 Bh8 Pf5");
  // The values on d5 and f5 go into the capture keys. The 30 on a8 must not show, as b7a8 promotes
  // and gets the flat 1100.
  pos.svalue[Sq("d5")] = 12;
  pos.svalue[Sq("f5")] = -7;
  pos.svalue[Sq("a8")] = 30;
  const std::vector<MoveNode> moves = Captures(*this, ColorWhite);
  struct Want {
    const char* move;
    uint16_t flags;
    int key;
  };
  // These keys carry no offset, and the list is walked upward from the king, the reverse of
  // MoveList. King takes queen is 1100 + 12 - 6 = 1106, and knight takes the same queen 1100 + 12
  // - 2 = 1110. A plain promotion push such as b7b8 also carries the capture flag, 0x0A, so in
  // this list that bit does not prove that something was taken.
  const Want want[] = {
      {"e4d5", 0x02, 1100 + 12 - 6}, {"e4f5", 0x02, 100 - 7 - 6}, {"c3d5", 0x02, 1100 + 12 - 2},
      {"b7a8", 0x0A, 1100},          {"b7b8", 0x0A, 1100},        {"g7h8", 0x0A, 1100},
      {"g7g8", 0x0A, 1100},
  };
  // Must stop on a mismatch, since the loop below indexes want by the position in moves.
  ASSERT_EQ(moves.size(), std::size(want)) << ::testing::PrintToString(Texts(moves));
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(boardtest::MoveText(moves[i]), want[i].move);
    EXPECT_EQ(moves[i].moveFlags, want[i].flags) << want[i].move;
    EXPECT_EQ(moves[i].moveScore, want[i].key) << want[i].move;
  }
}

TEST_F(GenerateCapturesTest, BlackPromotionsAndBlockedPushes) {
  // d2 cannot push (the knight blocks) but takes on c1; g2 takes on h1 and pushes to g1.
  test::SetPosition(pos, tree, game, mem, "w: Ke4 Rh1 Nd1 Bc1 b: Ke8 Pg2 Pd2 Pa3");
  const std::vector<MoveNode> moves = Captures(*this, ColorBlack);
  // Pawns come in list order, d2 before g2, and a pawn's captures come before its push. The pawn
  // on a3 has nothing to take and adds no entry.
  EXPECT_EQ(Texts(moves), (std::vector<std::string>{"d2c1", "g2h1", "g2g1"}));
  for (const MoveNode& n : moves) {
    // The same flags and score hold for taking the bishop, taking the rook and the bare push, so
    // the victim's value does not order promotions among themselves.
    EXPECT_EQ(n.moveFlags, MoveCapture | MovePromote);
    EXPECT_EQ(n.moveScore, 1100);
  }
}

}  // namespace
}  // namespace quorvane
