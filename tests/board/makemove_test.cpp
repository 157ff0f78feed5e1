// Making and taking back single moves: records, counters, lists, keys, INCscore, castling.
#include "board/makemove.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"
#include "board/invariants.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

using boardtest::MirrorMove;
using boardtest::Play;
using boardtest::Played;
using boardtest::Sq;

std::vector<int16_t> List(int16_t side) {
  return std::vector<int16_t>(PieceList[side].begin(),
                              PieceList[side].begin() + PieceCnt[side] + 1);
}

std::vector<int16_t> Squares(std::initializer_list<const char*> names) {
  std::vector<int16_t> out;
  for (const char* n : names) out.push_back(Sq(n));
  return out;
}

// The keys of the placement, from scratch.
std::pair<uint32_t, uint32_t> KeysOfBoard() {
  uint32_t key = 0, bd = 0;
  for (int s = 0; s < 64; ++s) {
    if (color[s] == ColorNone) continue;
    key ^= hashcode[color[s]][board[s]][s].keyCode;
    bd ^= hashcode[color[s]][board[s]][s].bdCode;
  }
  return {key, bd};
}

TEST(MakeMoveTest, DoublePushRecordAndTakeBack) {
  test::ResetEngine();
  const uint32_t key = hashkey, bd = hashbd;
  Played p = Play(ColorWhite, "e2e4");
  EXPECT_EQ(epsquare, 20);
  EXPECT_EQ(GameCnt, 0);
  EXPECT_EQ(GameList[0].packedMove, 0x0C1C);
  EXPECT_EQ(GameList[0].takenPiece, PieceNone);
  EXPECT_EQ(GameList[0].takenColor, ColorNone);
  EXPECT_EQ(GameList[0].moveFlags, 0);
  EXPECT_EQ(TOsquare, Sq("e4"));
  EXPECT_EQ(INCscore, 0);
  EXPECT_EQ(Mvboard[Sq("e2")], 1);
  EXPECT_EQ(Mvboard[Sq("e4")], 1);
  EXPECT_NE(hashkey, key);
  EXPECT_EQ(KeysOfBoard(), std::make_pair(hashkey, hashbd));
  Played reply = Play(ColorBlack, "e7e5");
  EXPECT_EQ(epsquare, 44);
  EXPECT_EQ(GameCnt, 1);
  reply.Unmake();
  p.Unmake();
  EXPECT_EQ(epsquare, -1);
  EXPECT_EQ(GameCnt, -1);
  EXPECT_EQ(board[Sq("e2")], PiecePawn);
  EXPECT_EQ(color[Sq("e4")], ColorNone);
  EXPECT_EQ(Mvboard[Sq("e2")], 0);
  EXPECT_EQ(Mvboard[Sq("e4")], 0);
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(hashbd, bd);
  // Take-backs leave the last-move globals to the last move made.
  EXPECT_EQ(TOsquare, Sq("e5"));
}

TEST(MakeMoveTest, KingMovesCountAndCastlingDoesNot) {
  test::SetPosition("w: Ke1 Rh1 b: Ke8");
  Played k = Play(ColorWhite, "e1e2");
  EXPECT_EQ(kingmoved[ColorWhite], 1);
  EXPECT_EQ(PieceList[ColorWhite][0], Sq("e2"));
  k.Unmake();
  EXPECT_EQ(kingmoved[ColorWhite], 0);
  Played c = Play(ColorWhite, "e1g1");
  EXPECT_EQ(kingmoved[ColorWhite], 0);
  c.Unmake();
  EXPECT_EQ(kingmoved[ColorWhite], 0);
}

struct IncCase {
  const char* name;
  const char* position;
  const char* move;  // white's; the mirrored position plays the mirrored move for black
  std::vector<std::pair<const char*, int16_t>> svalues;
  int16_t inc;
};

class IncScoreTest : public ::testing::TestWithParam<IncCase> {};

TEST_P(IncScoreTest, BothColours) {
  const IncCase& c = GetParam();
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    test::SetPosition(black ? test::MirrorPosition(c.position) : c.position);
    for (const auto& [sq, v] : c.svalues) svalue[Sq(sq) ^ (black ? 56 : 0)] = v;
    const std::string move = black ? MirrorMove(c.move) : c.move;
    Played p = Play(side, move);
    EXPECT_EQ(INCscore, c.inc) << move;
    p.Unmake();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncScoreTest,
    ::testing::Values(
        // v = 2 own pawns on the new file, w = 0 on the old one: doubling.
        IncCase{"doubles", "w: Ke1 Pd4 Pe2 b: Ke8 Pe5", "d4e5", {{"e5", 40}}, -15 + 40},
        IncCase{"undoubles", "w: Ke1 Pc3 Pc4 b: Ke8 Pd5", "c4d5", {{"d5", 7}}, 15 + 7},
        IncCase{"supported", "w: Ke1 Pe4 Pc2 b: Ke8 Pd5", "e4d5", {{"d5", -3}}, 0 - 3},
        IncCase{"unsupported", "w: Ke1 Pe4 b: Ke8 Pd5", "e4d5", {{"d5", -3}}, -15 - 3},
        IncCase{"onto_a_file", "w: Ke1 Pb4 b: Ke8 Pa5", "b4a5", {}, -15},
        IncCase{"onto_h_file", "w: Ke1 Pg4 Pf2 b: Ke8 Ph5", "g4h5", {}, -15},
        IncCase{"piece_capture", "w: Ke1 Nc3 b: Ke8 Pd5", "c3d5", {{"d5", 22}}, 22},
        IncCase{"quiet", "w: Ke1 Nc3 b: Ke8", "c3d5", {{"c3", 50}}, 0},
        IncCase{"promotion", "w: Ke1 Pb7 b: Ke8", "b7b8", {{"b7", 25}}, -25},
        // a-file destination: -15, plus the rook's 30, less the pawn's 25.
        IncCase{
            "promotion_capture", "w: Ke1 Pb7 b: Ke8 Ra8", "b7a8", {{"b7", 25}, {"a8", 30}}, -10},
        IncCase{"castling", "w: Ke1 Rh1 b: Ke8", "e1g1", {{"e1", 9}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeMoveTest, EnPassantScoresNothing) {
  test::SetPosition("w: Ke1 Pe5 b: Ke8 Pd7");
  svalue[Sq("d7")] = 33;
  Play(ColorBlack, "d7d5");
  Play(ColorWhite, "e5d6");
  EXPECT_EQ(INCscore, 0);
}

TEST(MakeMoveTest, CaptureClosesTheVictimsSlotAndTakeBackAppendsIt) {
  test::SetPosition("w: Ke1 Rd1 b: Ke8 Pa7 Pb7 Pd7 Ph7");
  svalue[Sq("d1")] = 11;
  svalue[Sq("d7")] = -4;
  Played p = Play(ColorWhite, "d1d7");
  EXPECT_EQ(p.tempb, PiecePawn);
  EXPECT_EQ(p.tempc, ColorBlack);
  EXPECT_EQ(p.tempsf, 11);
  EXPECT_EQ(p.tempst, -4);
  EXPECT_EQ(GameList[GameCnt].takenPiece, PiecePawn);
  EXPECT_EQ(GameList[GameCnt].takenColor, ColorBlack);
  EXPECT_EQ(GameList[GameCnt].moveFlags, MoveCapture);
  EXPECT_EQ(List(ColorBlack), Squares({"e8", "a7", "b7", "h7"}));
  EXPECT_EQ(Pindex[Sq("h7")], 3);
  EXPECT_EQ(PieceCnt[ColorBlack], 3);
  EXPECT_EQ(mtl[ColorBlack], 1500);
  EXPECT_EQ(pmtl[ColorBlack], 300);
  EXPECT_EQ(PawnCnt[ColorBlack][3], 0);
  EXPECT_EQ(svalue[Sq("d7")], 11);  // the score travels with the piece
  EXPECT_EQ(BoardInconsistency(), "");
  p.Unmake();
  EXPECT_EQ(List(ColorBlack), Squares({"e8", "a7", "b7", "h7", "d7"}));
  EXPECT_EQ(svalue[Sq("d1")], 11);
  EXPECT_EQ(svalue[Sq("d7")], -4);
  EXPECT_EQ(mtl[ColorBlack], 1600);
  EXPECT_EQ(BoardInconsistency(), "");
}

TEST(MakeMoveTest, PromotionCountersBothColours) {
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    const std::string pos = "w: Ke1 Pb7 Pg2 b: Ke8 Ra8";
    test::SetPosition(black ? test::MirrorPosition(pos) : pos);
    HasQueen[side] = 0;
    const int16_t from = static_cast<int16_t>(Sq("b7") ^ (black ? 56 : 0));
    const int16_t to = static_cast<int16_t>(Sq("b8") ^ (black ? 56 : 0));
    const int16_t m = mtl[side], pm = pmtl[side];
    const uint32_t key = hashkey, bd = hashbd;
    Played p = Play(side, black ? MirrorMove("b7b8") : "b7b8");
    EXPECT_EQ(board[to], PieceQueen);
    EXPECT_EQ(color[to], side);
    EXPECT_EQ(mtl[side], m + 1000);
    EXPECT_EQ(pmtl[side], pm - 100);
    EXPECT_EQ(PawnCnt[side][1], 0);
    EXPECT_EQ(HasQueen[side], 1);
    EXPECT_EQ(GameList[GameCnt].moveFlags, MovePromote);
    EXPECT_EQ(KeysOfBoard(), std::make_pair(hashkey, hashbd));
    EXPECT_EQ(BoardInconsistency(), "");
    p.Unmake();
    EXPECT_EQ(board[from], PiecePawn);
    EXPECT_EQ(color[to], ColorNone);
    EXPECT_EQ(mtl[side], m);
    EXPECT_EQ(pmtl[side], pm);
    EXPECT_EQ(PawnCnt[side][1], 1);
    EXPECT_EQ(HasQueen[side], 1);  // not reset by the take-back
    EXPECT_EQ(hashkey, key);
    EXPECT_EQ(hashbd, bd);

    // Taking the rook while promoting.
    const int16_t xside = otherside[side];
    const int16_t xm = mtl[xside];
    Played c = Play(side, black ? MirrorMove("b7a8") : "b7a8");
    EXPECT_EQ(mtl[side], m + 1000);
    EXPECT_EQ(mtl[xside], xm - 550);
    EXPECT_EQ(PawnCnt[side][0], 0);
    EXPECT_EQ(PawnCnt[side][1], 0);
    EXPECT_EQ(PieceCnt[xside], 0);
    EXPECT_EQ(BoardInconsistency(), "");
    c.Unmake();
    EXPECT_EQ(PawnCnt[side][1], 1);
    EXPECT_EQ(PawnCnt[side][0], 0);
    EXPECT_EQ(mtl[xside], xm);
    EXPECT_EQ(hashkey, key);
    EXPECT_EQ(BoardInconsistency(), "");
  }
}

TEST(MakeMoveTest, EnPassantCaptureAndTakeBackKeepListsInSquareOrder) {
  // Lists start out of square order (a capture and its take-back append the victim), so the
  // rebuild is visible.
  test::SetPosition("w: Ke1 Rd1 Pe5 Pa2 Ph2 b: Ke8 Pa7 Pd7 Ph7 Nd4");
  Play(ColorWhite, "d1d4").Unmake();
  ASSERT_EQ(List(ColorBlack), Squares({"e8", "a7", "d7", "h7", "d4"}));
  Play(ColorBlack, "d7d5");
  const uint32_t key = hashkey;
  Played ep = Play(ColorWhite, "e5d6");
  EXPECT_EQ(ep.node.moveFlags, MoveEnPassant);
  EXPECT_EQ(color[Sq("d5")], ColorNone);
  EXPECT_EQ(board[Sq("d6")], PiecePawn);
  EXPECT_EQ(color[Sq("d6")], ColorWhite);
  EXPECT_EQ(GameList[GameCnt].takenPiece, PieceNone);
  EXPECT_EQ(GameList[GameCnt].takenColor, ColorNone);
  EXPECT_EQ(GameList[GameCnt].moveFlags, MoveEnPassant);
  EXPECT_EQ(pmtl[ColorBlack], 200);
  EXPECT_EQ(PawnCnt[ColorBlack][3], 0);
  EXPECT_EQ(PawnCnt[ColorWhite][3], 1);
  EXPECT_EQ(PawnCnt[ColorWhite][4], 0);
  EXPECT_EQ(List(ColorWhite), Squares({"e1", "d1", "a2", "h2", "d6"}));
  EXPECT_EQ(List(ColorBlack), Squares({"e8", "d4", "a7", "h7"}));
  EXPECT_NE(hashkey, key);
  EXPECT_EQ(BoardInconsistency(), "");
  ep.Unmake();
  EXPECT_EQ(board[Sq("d5")], PiecePawn);
  EXPECT_EQ(color[Sq("d5")], ColorBlack);
  EXPECT_EQ(board[Sq("e5")], PiecePawn);
  EXPECT_EQ(color[Sq("d6")], ColorNone);
  EXPECT_EQ(List(ColorWhite), Squares({"e1", "d1", "a2", "h2", "e5"}));
  EXPECT_EQ(List(ColorBlack), Squares({"e8", "d4", "d5", "a7", "h7"}));
  EXPECT_EQ(hashkey, key);
  EXPECT_EQ(epsquare, -1);
  EXPECT_EQ(BoardInconsistency(), "");
}

TEST(MakeMoveTest, CastlingRelocatesKingAndRook) {
  struct Case {
    const char* move;
    const char* rookFrom;
    const char* rookTo;
  };
  const Case cases[] = {{"e1g1", "h1", "f1"}, {"e1c1", "a1", "d1"}};
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    const int flip = black ? 56 : 0;
    for (const Case& c : cases) {
      test::SetPosition("w: Ke1 Ra1 Rh1 Pe2 b: Ke8 Ra8 Rh8 Pe7");
      const std::string move = black ? MirrorMove(c.move) : c.move;
      const int16_t kFrom = static_cast<int16_t>(Sq("e1") ^ flip);
      const int16_t kTo = static_cast<int16_t>(Sq(move.substr(2).c_str()));
      const int16_t rFrom = static_cast<int16_t>(Sq(c.rookFrom) ^ flip);
      const int16_t rTo = static_cast<int16_t>(Sq(c.rookTo) ^ flip);
      const int16_t rookSlot = Pindex[rFrom];
      const uint32_t key = hashkey, bd = hashbd;
      Played p = Play(side, move);
      EXPECT_EQ(board[kTo], PieceKing) << move;
      EXPECT_EQ(board[rTo], PieceRook) << move;
      EXPECT_EQ(color[kFrom], ColorNone) << move;
      EXPECT_EQ(color[rFrom], ColorNone) << move;
      EXPECT_EQ(PieceList[side][0], kTo) << move;
      EXPECT_EQ(Pindex[kTo], 0) << move;
      EXPECT_EQ(Pindex[rTo], rookSlot) << move;
      EXPECT_EQ(PieceList[side][rookSlot], rTo) << move;
      EXPECT_EQ(castld[side], 1) << move;
      EXPECT_EQ(kingmoved[side], 0) << move;
      EXPECT_EQ(Mvboard[kFrom], 1) << move;
      EXPECT_EQ(Mvboard[rFrom], 1) << move;
      EXPECT_EQ(Mvboard[kTo], 0) << move;
      EXPECT_EQ(Mvboard[rTo], 0) << move;
      EXPECT_EQ(GameList[GameCnt].packedMove, PackMove(kFrom, kTo)) << move;
      EXPECT_EQ(GameList[GameCnt].takenPiece, PieceNone) << move;
      EXPECT_EQ(GameList[GameCnt].takenColor, side) << move;
      EXPECT_EQ(GameList[GameCnt].moveFlags, MoveCastle) << move;
      EXPECT_EQ(INCscore, 0) << move;
      EXPECT_EQ(BoardInconsistency(), "") << move;
      p.Unmake();
      EXPECT_EQ(board[kFrom], PieceKing) << move;
      EXPECT_EQ(board[rFrom], PieceRook) << move;
      EXPECT_EQ(color[kTo], ColorNone) << move;
      EXPECT_EQ(color[rTo], ColorNone) << move;
      EXPECT_EQ(castld[side], 0) << move;
      EXPECT_EQ(Mvboard[kFrom], 0) << move;
      EXPECT_EQ(Mvboard[rFrom], 0) << move;
      EXPECT_EQ(GameCnt, -1) << move;
      EXPECT_EQ(hashkey, key) << move;
      EXPECT_EQ(hashbd, bd) << move;
      EXPECT_EQ(BoardInconsistency(), "") << move;
    }
  }
}

struct CastleCase {
  const char* name;
  const char* position;  // white's; the mirror checks black's castling
  int16_t kingSide, queenSide;
};

class CastleTestModeTest : public ::testing::TestWithParam<CastleCase> {};

TEST_P(CastleTestModeTest, AnswersAndChangesNothing) {
  const CastleCase& c = GetParam();
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    test::SetPosition(black ? test::MirrorPosition(c.position) : c.position);
    const int16_t k = black ? 60 : 4;
    const auto before = std::make_tuple(board, color, Mvboard, hashkey, hashbd);
    EXPECT_EQ(castle(side, k, static_cast<int16_t>(k + 2), 0), c.kingSide) << "side " << side;
    EXPECT_EQ(castle(side, k, static_cast<int16_t>(k - 2), 0), c.queenSide) << "side " << side;
    EXPECT_EQ(std::make_tuple(board, color, Mvboard, hashkey, hashbd), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastleTestModeTest,
    ::testing::Values(CastleCase{"free", "w: Ke1 Ra1 Rh1 b: Ke8", 1, 1},
                      CastleCase{"in_check", "w: Ke1 Ra1 Rh1 b: Ke8 Re5", 0, 0},
                      CastleCase{"f1_attacked", "w: Ke1 Ra1 Rh1 b: Ke8 Bc4", 0, 1},
                      CastleCase{"g1_attacked", "w: Ke1 Ra1 Rh1 b: Ke8 Nh3", 0, 1},
                      CastleCase{"h1_attacked", "w: Ke1 Ra1 Rh1 b: Ke8 Bc6", 1, 1},
                      CastleCase{"d1_attacked", "w: Ke1 Ra1 Rh1 b: Ke8 Rd8", 1, 0},
                      CastleCase{"c1_attacked", "w: Ke1 Ra1 Rh1 b: Ke8 Bf4", 1, 0},
                      CastleCase{"b1_attacked", "w: Ke1 Ra1 Rh1 b: Ke8 Rb8", 1, 1},
                      CastleCase{"b1_occupied", "w: Ke1 Ra1 Rh1 Nb1 b: Ke8", 1, 0},
                      CastleCase{"b1_enemy", "w: Ke1 Ra1 Rh1 b: Ke8 Nb1", 1, 0},
                      CastleCase{"c1_occupied", "w: Ke1 Ra1 Rh1 Bc1 b: Ke8", 1, 0},
                      CastleCase{"d1_occupied", "w: Ke1 Ra1 Rh1 Qd1 b: Ke8", 1, 0},
                      CastleCase{"f1_occupied", "w: Ke1 Ra1 Rh1 Bf1 b: Ke8", 0, 1},
                      CastleCase{"g1_occupied", "w: Ke1 Ra1 Rh1 Ng1 b: Ke8", 0, 1},
                      CastleCase{"no_rooks", "w: Ke1 Nh1 Ba1 b: Ke8", 0, 0},
                      CastleCase{"rook_elsewhere", "w: Ke1 Rh2 Ra2 b: Ke8", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CastleTest, MvboardOnKingOrRookSquareForbids) {
  struct Case {
    const char* square;
    int16_t count;
    int16_t kingSide, queenSide;
  };
  const Case cases[] = {{"e1", 1, 0, 0},  {"h1", 1, 0, 1}, {"a1", 1, 1, 0},
                        {"h1", -1, 0, 1}, {"g1", 3, 1, 1}, {"b1", 2, 1, 1}};
  for (const Case& c : cases) {
    test::SetPosition("w: Ke1 Ra1 Rh1 b: Ke8");
    Mvboard[Sq(c.square)] = c.count;
    EXPECT_EQ(castle(ColorWhite, 4, 6, 0), c.kingSide) << c.square << " " << c.count;
    EXPECT_EQ(castle(ColorWhite, 4, 2, 0), c.queenSide) << c.square << " " << c.count;
  }
}

TEST(CastleTest, ARookThatMovedAndCameBackDoesNotCastle) {
  test::SetPosition("w: Ke1 Ra1 Rh1 b: Ke8 Pa7");
  std::vector<Played> line;
  for (const auto& [side, move] : std::vector<std::pair<int16_t, const char*>>{
           {ColorWhite, "h1h3"}, {ColorBlack, "a7a6"}, {ColorWhite, "h3h1"}, {ColorBlack, "a6a5"}})
    line.push_back(Play(side, move));
  EXPECT_EQ(Mvboard[Sq("h1")], 2);
  EXPECT_EQ(castle(ColorWhite, 4, 6, 0), 0);
  EXPECT_EQ(castle(ColorWhite, 4, 2, 0), 1);
  TrPnt[1] = 0;
  MoveList(ColorWhite, 1);
  EXPECT_EQ(boardtest::FindMove(1, "e1g1"), nullptr);
  EXPECT_NE(boardtest::FindMove(1, "e1c1"), nullptr);
  // Taking the moves back gives the right back.
  for (auto it = line.rbegin(); it != line.rend(); ++it) it->Unmake();
  EXPECT_EQ(Mvboard[Sq("h1")], 0);
  EXPECT_EQ(castle(ColorWhite, 4, 6, 0), 1);
}

TEST(CastleTest, ARookSquareWhereACaptureHappenedNeverCastles) {
  // The same final placement set up afresh castles; reached by Bxh1 Rxh1 it does not.
  test::SetPosition("w: Ke1 Rh1 b: Ke8");
  EXPECT_EQ(castle(ColorWhite, 4, 6, 0), 1);
  test::SetPosition("w: Ke1 Rh1 Rh2 b: Ke8 Bg2");
  Play(ColorBlack, "g2h1");
  Play(ColorWhite, "h2h1");
  ASSERT_EQ(board[Sq("h1")], PieceRook);
  EXPECT_EQ(castle(ColorWhite, 4, 6, 0), 0);
}

TEST(MakeMoveTest, HashSwitchedOffKeepsKeysExceptForEnPassant) {
  test::SetPosition("w: Ke1 Rh1 Nb1 Pe5 b: Ke8 Pd7 Pa7");
  hashflag = 0;
  const uint32_t key = hashkey, bd = hashbd;
  for (const auto& [side, move] : std::vector<std::pair<int16_t, const char*>>{
           {ColorWhite, "b1c3"}, {ColorWhite, "e1g1"}, {ColorBlack, "a7a5"}}) {
    Played p = Play(side, move);
    EXPECT_EQ(hashkey, key) << move;
    EXPECT_EQ(hashbd, bd) << move;
    p.Unmake();
    EXPECT_EQ(hashkey, key) << move;
  }
  Play(ColorBlack, "d7d5");
  EXPECT_EQ(hashkey, key);
  Played ep = Play(ColorWhite, "e5d6");
  EXPECT_EQ(KeysOfBoard(), std::make_pair(hashkey, hashbd));
  EXPECT_NE(hashkey, key);
  ep.Unmake();
  EXPECT_EQ(KeysOfBoard(), std::make_pair(hashkey, hashbd));
  hashflag = 1;
}

}  // namespace
}  // namespace quorvane
