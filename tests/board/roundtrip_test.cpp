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

  static Snapshot Take() {
    Snapshot s;
    s.board = quorvane::board;
    s.color = quorvane::color;
    s.svalue = quorvane::svalue;
    s.Mvboard = quorvane::Mvboard;
    for (int q = 0; q < 64; ++q)
      s.Pindex[q] = quorvane::color[q] == ColorNone ? -1 : quorvane::Pindex[q];
    for (int c = 0; c < 2; ++c) {
      s.king[c] = quorvane::PieceList[c][0];
      s.pieces[c].assign(quorvane::PieceList[c].begin() + 1,
                         quorvane::PieceList[c].begin() + 1 + quorvane::PieceCnt[c]);
      std::sort(s.pieces[c].begin(), s.pieces[c].end());
    }
    s.PieceCnt = quorvane::PieceCnt;
    s.mtl = quorvane::mtl;
    s.pmtl = quorvane::pmtl;
    s.castld = quorvane::castld;
    s.kingmoved = quorvane::kingmoved;
    s.PawnCnt = quorvane::PawnCnt;
    s.GameCnt = quorvane::GameCnt;
    s.hashkey = quorvane::hashkey;
    s.hashbd = quorvane::hashbd;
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
void Walk(int16_t side, int16_t ply, int depth, const std::string& line, Seen& seen) {
  MoveList(side, ply);
  const Snapshot before = Snapshot::Take();
  for (int i = TrPnt[ply]; i < TrPnt[ply + 1]; ++i) {
    const MoveNode node = Tree[i];
    const std::string path = line + " " + MoveText(node);
    int16_t tb = 0, tc = 0, tsf = 0, tst = 0;
    MakeMove(side, &node, &tb, &tc, &tsf, &tst);
    ++seen.moves;
    if (node.moveFlags & MoveCapture) ++seen.captures;
    if (node.moveFlags & MovePromote) ++seen.promotions;
    if (node.moveFlags & MoveCastle) ++seen.castles;
    if (node.moveFlags & MoveEnPassant) ++seen.enPassant;
    const std::string made = BoardInconsistency();
    ASSERT_EQ(made, "") << "after making" << path;
    ASSERT_EQ(GameCnt, before.GameCnt + 1) << path;
    if (depth > 1 && !SqAtakd(PieceList[side][0], otherside[side])) {
      Walk(otherside[side], static_cast<int16_t>(ply + 1), depth - 1, path, seen);
      if (::testing::Test::HasFatalFailure()) return;
    }
    UnmakeMove(side, &node, tb, tc, tsf, tst);
    const std::string unmade = BoardInconsistency();
    ASSERT_EQ(unmade, "") << "after unmaking" << path;
    ASSERT_EQ(Snapshot::Take().Diff(before), "") << "not restored by unmaking" << path;
    ASSERT_EQ(epsquare, -1) << path;
  }
}

struct RoundTripCase {
  const char* name;
  const char* position;  // nullptr: the starting position
  bool mirrored;         // colours swapped, black to move
  bool wantsPromotion, wantsEnPassant, wantsCastling;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, EveryMoveToDepthThreeIsUndoneExactly) {
  const RoundTripCase& c = GetParam();
  if (c.position) {
    test::SetPosition(c.mirrored ? test::MirrorPosition(c.position) : c.position);
  } else {
    test::ResetEngine();
  }
  // Distinct positional scores, so a take-back that loses one is caught.
  for (int q = 0; q < 64; ++q) svalue[q] = static_cast<int16_t>(3 * q - 50);
  TrPnt[1] = 0;
  Seen seen;
  Walk(c.mirrored ? ColorBlack : ColorWhite, 1, 3, "", seen);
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
    [](const auto& info) { return std::string(info.param.name); });

// The check the walk relies on must notice each kind of damage.
TEST(BoardInconsistencyTest, ReportsEachKindOfDamage) {
  struct Damage {
    const char* what;
    void (*apply)();
  };
  const Damage cases[] = {
      {"piece without colour", [] { board[boardtest::Sq("e4")] = PieceKnight; }},
      {"mtl", [] { mtl[ColorWhite] += 1; }},
      {"pmtl", [] { pmtl[ColorBlack] -= 100; }},
      {"PieceCnt", [] { PieceCnt[ColorWhite] -= 1; }},
      {"PawnCnt", [] { PawnCnt[ColorBlack][3] += 1; }},
      {"Pindex", [] { std::swap(Pindex[boardtest::Sq("b1")], Pindex[boardtest::Sq("g1")]); }},
      {"list slot", [] { PieceList[ColorWhite][3] = boardtest::Sq("e4"); }},
      {"king slot", [] { PieceList[ColorBlack][0] = boardtest::Sq("d8"); }},
      {"hashkey", [] { hashkey ^= 1; }},
      {"hashbd", [] { hashbd ^= 0x80000000u; }},
      {"occupancy missing a piece", [] { occupied[ColorWhite] ^= uint64_t{1} << 12; }},
      {"occupancy of an empty square", [] { occupied[ColorBlack] |= uint64_t{1} << 35; }},
      {"squares of a kind", [] { kinds[PieceKnight] ^= uint64_t{1} << boardtest::Sq("b1"); }},
  };
  for (const Damage& d : cases) {
    test::ResetEngine();
    ASSERT_EQ(BoardInconsistency(), "");
    d.apply();
    EXPECT_NE(BoardInconsistency(), "") << d.what;
  }
  test::ResetEngine();
}

}  // namespace
}  // namespace quorvane
