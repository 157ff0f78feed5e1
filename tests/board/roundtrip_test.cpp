// Every move to depth 3 is made and taken back; each take-back must restore the whole state,
// and each make must leave counters, lists and keys equal to a recomputation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/invariants.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

using BoardInconsistencyTest = boardtest::BoardTest;

using boardtest::MoveText;

// Everything a make/unmake pair must give back. Pindex is kept only where a piece stands (it
// is stale elsewhere), and each list beyond the king as a sorted set, since a take-back
// appends the victim at the end.
struct Snapshot {
  std::array<int16_t, 64> board, color, svalue, Mvboard, Pindex;
  std::array<int16_t, 2> king;
  std::array<std::vector<int16_t>, 2> pieces;
  std::array<int16_t, 2> PieceCnt, mtl, pmtl, castld, kingmoved;
  std::array<std::array<int16_t, 8>, 2> PawnCnt;
  int16_t GameCnt;
  uint32_t hashkey, hashbd;

  static Snapshot Take(const Position& pos, const GameHistory& game) {
    Snapshot s;
    s.board = pos.board;
    s.color = pos.color;
    s.svalue = pos.svalue;
    s.Mvboard = pos.Mvboard;
    for (int q = 0; q < 64; ++q) s.Pindex[q] = pos.color[q] == ColorNone ? -1 : pos.Pindex[q];
    for (int c = 0; c < 2; ++c) {
      s.king[c] = pos.PieceList[c][0];
      s.pieces[c].assign(pos.PieceList[c].begin() + 1,
                         pos.PieceList[c].begin() + 1 + pos.PieceCnt[c]);
      std::sort(s.pieces[c].begin(), s.pieces[c].end());
    }
    s.PieceCnt = pos.PieceCnt;
    s.mtl = pos.mtl;
    s.pmtl = pos.pmtl;
    s.castld = pos.castld;
    s.kingmoved = pos.kingmoved;
    s.PawnCnt = pos.PawnCnt;
    s.GameCnt = game.GameCnt;
    s.hashkey = pos.hashkey;
    s.hashbd = pos.hashbd;
    return s;
  }

  // The first field that differs, or empty.
  std::string Diff(const Snapshot& o) const {
    if (board != o.board) return "board";
    if (color != o.color) return "color";
    if (svalue != o.svalue) return "svalue";
    if (Mvboard != o.Mvboard) return "Mvboard";
    if (king != o.king) return "king slot";
    if (pieces != o.pieces) return "piece list set";
    if (PieceCnt != o.PieceCnt) return "PieceCnt";
    if (mtl != o.mtl) return "mtl";
    if (pmtl != o.pmtl) return "pmtl";
    if (PawnCnt != o.PawnCnt) return "PawnCnt";
    if (castld != o.castld) return "castld";
    if (kingmoved != o.kingmoved) return "kingmoved";
    if (GameCnt != o.GameCnt) return "GameCnt";
    if (hashkey != o.hashkey || hashbd != o.hashbd) return "keys";
    return {};
  }
};

struct Seen {
  long moves = 0, captures = 0, promotions = 0, castles = 0, enPassant = 0;
};

// Walks all pseudo-legal moves (illegal ones too: make/unmake must survive them) but descends
// only below legal ones, so no king is ever captured.
void Walk(test::Board& b, int16_t side, int16_t ply, int depth, const std::string& line,
          Seen& seen) {
  MoveList(b.pos, b.tree, b.mem, side, ply);
  const Snapshot before = Snapshot::Take(b.pos, b.game);
  for (int i = b.tree.TrPnt[ply]; i < b.tree.TrPnt[ply + 1]; ++i) {
    const MoveNode node = b.tree.Tree[i];
    const std::string path = line + " " + MoveText(node);
    MoveUndo undo;
    MakeMove(b.pos, b.game, side, node, undo);
    ++seen.moves;
    if (node.moveFlags & MoveCapture) ++seen.captures;
    if (node.moveFlags & MovePromote) ++seen.promotions;
    if (node.moveFlags & MoveCastle) ++seen.castles;
    if (node.moveFlags & MoveEnPassant) ++seen.enPassant;
    const std::string made = BoardInconsistency(b.pos);
    ASSERT_EQ(made, "") << "after making" << path;
    ASSERT_EQ(b.game.GameCnt, before.GameCnt + 1) << path;
    if (depth > 1 && !InCheck(b.pos, side)) {
      Walk(b, otherside[side], static_cast<int16_t>(ply + 1), depth - 1, path, seen);
      if (::testing::Test::HasFatalFailure()) return;
    }
    UnmakeMove(b.pos, b.game, side, node, undo);
    const std::string unmade = BoardInconsistency(b.pos);
    ASSERT_EQ(unmade, "") << "after unmaking" << path;
    ASSERT_EQ(Snapshot::Take(b.pos, b.game).Diff(before), "") << "not restored by unmaking" << path;
    ASSERT_EQ(b.pos.epsquare, -1) << path;
  }
}

struct RoundTripCase {
  const char* name;
  const char* position;  // nullptr: the starting position
  bool mirrored;         // colours swapped, black to move
  bool wantsPromotion, wantsEnPassant, wantsCastling;
};

class RoundTripTest : public boardtest::BoardTestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, EveryMoveToDepthThreeIsUndoneExactly) {
  const RoundTripCase& c = GetParam();
  if (c.position) {
    test::SetPosition(pos, tree, game, mem,
                      c.mirrored ? test::MirrorPosition(c.position) : c.position);
  } else {
    test::ResetEngine(pos, tree, game, mem);
  }
  // Distinct positional scores, so a take-back that loses one is caught.
  for (int q = 0; q < 64; ++q) pos.svalue[q] = static_cast<int16_t>(3 * q - 50);
  tree.TrPnt[1] = 0;
  Seen seen;
  Walk(*this, c.mirrored ? ColorBlack : ColorWhite, 1, 3, "", seen);
  if (HasFatalFailure()) return;
  EXPECT_GT(seen.captures, 0);
  if (c.wantsPromotion) {
    EXPECT_GT(seen.promotions, 0);
  }
  if (c.wantsEnPassant) {
    EXPECT_GT(seen.enPassant, 0);
  }
  if (c.wantsCastling) {
    EXPECT_GT(seen.castles, 0);
  }
}

constexpr const char* kMiddlegame =
    "w: Ke1 Qf3 Ra1 Rh1 Bd2 Be2 Nc3 Ne5 Pa2 Pb2 Pc2 Pd5 Pe4 Pf2 Pg2 Ph2 "
    "b: Ke8 Qe7 Ra8 Rh8 Ba6 Bg7 Nb6 Nf6 Pa7 Pb4 Pc7 Pd7 Pe6 Pf7 Pg6 Ph3";
// Promotions with and without capture for both sides, double pushes beside enemy pawns for
// en passant both ways, and castling rights on both sides.
constexpr const char* kPromotions =
    "w: Ke1 Ra1 Rh1 Nb1 Pb7 Pe5 Pd2 Pg6 b: Ke8 Ra8 Rh8 Nc8 Pg2 Pd7 Pc4 Pf7";

INSTANTIATE_TEST_SUITE_P(
    Positions, RoundTripTest,
    ::testing::Values(RoundTripCase{"start", nullptr, false, false, false, false},
                      RoundTripCase{"middlegame", kMiddlegame, false, false, true, true},
                      RoundTripCase{"middlegame_black", kMiddlegame, true, false, true, true},
                      RoundTripCase{"promotions", kPromotions, false, true, true, true},
                      RoundTripCase{"promotions_black", kPromotions, true, true, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The check the walk relies on must notice each kind of damage.
TEST_F(BoardInconsistencyTest, ReportsEachKindOfDamage) {
  struct Damage {
    const char* what;
    void (*apply)(Position& pos);
  };
  const Damage cases[] = {
      {"piece without colour", [](Position& p) { p.board[boardtest::Sq("e4")] = PieceKnight; }},
      {"mtl", [](Position& p) { p.mtl[ColorWhite] += 1; }},
      {"pmtl", [](Position& p) { p.pmtl[ColorBlack] -= 100; }},
      {"PieceCnt", [](Position& p) { p.PieceCnt[ColorWhite] -= 1; }},
      {"PawnCnt", [](Position& p) { p.PawnCnt[ColorBlack][3] += 1; }},
      {"Pindex",
       [](Position& p) {
         std::swap(p.Pindex[boardtest::Sq("b1")], p.Pindex[boardtest::Sq("g1")]);
       }},
      {"list slot", [](Position& p) { p.PieceList[ColorWhite][3] = boardtest::Sq("e4"); }},
      {"king slot", [](Position& p) { p.PieceList[ColorBlack][0] = boardtest::Sq("d8"); }},
      {"hashkey", [](Position& p) { p.hashkey ^= 1; }},
      {"hashbd", [](Position& p) { p.hashbd ^= 0x80000000u; }},
      {"occupancy missing a piece",
       [](Position& p) { p.occupied[ColorWhite] ^= uint64_t{1} << 12; }},
      {"occupancy of an empty square",
       [](Position& p) { p.occupied[ColorBlack] |= uint64_t{1} << 35; }},
      {"squares of a kind",
       [](Position& p) { p.kinds[PieceKnight] ^= uint64_t{1} << boardtest::Sq("b1"); }},
  };
  for (const Damage& d : cases) {
    test::ResetEngine(pos, tree, game, mem);
    ASSERT_EQ(BoardInconsistency(pos), "");
    d.apply(pos);
    EXPECT_NE(BoardInconsistency(pos), "") << d.what;
  }
  test::ResetEngine(pos, tree, game, mem);
}

}  // namespace
}  // namespace quorvane
