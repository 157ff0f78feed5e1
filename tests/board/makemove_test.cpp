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

using CastleTest = boardtest::BoardTest;
using MakeMoveTest = boardtest::BoardTest;

using boardtest::MirrorMove;
using boardtest::Play;
using boardtest::Played;
using boardtest::Sq;

// PieceCnt is the index of the last used slot, not the number of men: slot 0 holds the king, so a
// side with a bare king has PieceCnt 0. The + 1 makes the copied range take in that last slot. The
// order is kept as it stands, since several tests check which slot a piece lands in.
std::vector<int16_t> List(test::Board& b, int16_t side) {
  return std::vector<int16_t>(b.pos.PieceList[side].begin(),
                              b.pos.PieceList[side].begin() + b.pos.PieceCnt[side] + 1);
}

// Keeps the order of the names, so the result compares slot for slot with what List returns.
std::vector<int16_t> Squares(std::initializer_list<const char*> names) {
  std::vector<int16_t> out;
  for (const char* n : names) out.push_back(Sq(n));
  return out;
}

// The keys of the placement, from scratch.
std::pair<uint32_t, uint32_t> KeysOfBoard(test::Board& b) {
  // XOR over the occupied squares, indexed by colour, piece and square. Neither the side to move
  // nor the en passant square nor castling rights enter, so two move orders reaching the same
  // placement give the same pair. Tests compare this with the keys MakeMove maintains step by
  // step.
  uint32_t key = 0, bd = 0;
  for (int s = 0; s < 64; ++s) {
    if (b.pos.color[s] == ColorNone) continue;
    key ^= hashcode[b.pos.color[s]][b.pos.board[s]][s].keyCode;
    bd ^= hashcode[b.pos.color[s]][b.pos.board[s]][s].bdCode;
  }
  return {key, bd};
}

TEST_F(MakeMoveTest, DoublePushRecordAndTakeBack) {
  test::ResetEngine(pos, tree, game, mem);
  const uint32_t key = pos.hashkey, bd = pos.hashbd;
  Played p = Play(*this, ColorWhite, "e2e4");
  // Squares count from a1 = 0 along the ranks, so e3 is 2 * 8 + 4 = 20. The square stored is the
  // one passed over, not the one the pawn lands on.
  EXPECT_EQ(pos.epsquare, 20);
  // GameCnt is the index of the latest record and is -1 with no moves made, so the first move
  // lands in slot 0.
  EXPECT_EQ(game.GameCnt, 0);
  // The from square is in the high byte and the to square in the low one: e2 = 12 = 0x0C and e4 =
  // 28 = 0x1C.
  EXPECT_EQ(game.GameList[0].packedMove, 0x0C1C);
  EXPECT_EQ(game.GameList[0].takenPiece, PieceNone);
  EXPECT_EQ(game.GameList[0].takenColor, ColorNone);
  EXPECT_EQ(game.GameList[0].moveFlags, 0);
  EXPECT_EQ(pos.TOsquare, Sq("e4"));
  EXPECT_EQ(pos.INCscore, 0);
  // An ordinary move counts on both squares, the one it leaves and the one it enters. Castling
  // rights rest on these counters, so take-back has to lower both again.
  EXPECT_EQ(pos.Mvboard[Sq("e2")], 1);
  EXPECT_EQ(pos.Mvboard[Sq("e4")], 1);
  EXPECT_NE(pos.hashkey, key);
  EXPECT_EQ(KeysOfBoard(*this), std::make_pair(pos.hashkey, pos.hashbd));
  Played reply = Play(*this, ColorBlack, "e7e5");
  // e6, from 5 * 8 + 4: black's push replaces white's e3 as the en passant square.
  EXPECT_EQ(pos.epsquare, 44);
  EXPECT_EQ(game.GameCnt, 1);
  // Moves come back in reverse order, because each take-back steps GameCnt down by one and expects
  // the board as its own move left it.
  reply.Unmake(*this);
  p.Unmake(*this);
  EXPECT_EQ(pos.epsquare, -1);
  EXPECT_EQ(game.GameCnt, -1);
  EXPECT_EQ(pos.board[Sq("e2")], PiecePawn);
  EXPECT_EQ(pos.color[Sq("e4")], ColorNone);
  EXPECT_EQ(pos.Mvboard[Sq("e2")], 0);
  EXPECT_EQ(pos.Mvboard[Sq("e4")], 0);
  EXPECT_EQ(pos.hashkey, key);
  EXPECT_EQ(pos.hashbd, bd);
  // Take-backs leave the last-move globals to the last move made.
  EXPECT_EQ(pos.TOsquare, Sq("e5"));
}

// A king step raises kingmoved and its take-back lowers it. Castling is recorded in castld instead
// and must leave kingmoved alone in both directions, or a castling made and taken back would cost
// the side its rights.
TEST_F(MakeMoveTest, KingMovesCountAndCastlingDoesNot) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rh1 b: Ke8");
  Played k = Play(*this, ColorWhite, "e1e2");
  EXPECT_EQ(pos.kingmoved[ColorWhite], 1);
  EXPECT_EQ(pos.PieceList[ColorWhite][0], Sq("e2"));
  k.Unmake(*this);
  EXPECT_EQ(pos.kingmoved[ColorWhite], 0);
  Played c = Play(*this, ColorWhite, "e1g1");
  EXPECT_EQ(pos.kingmoved[ColorWhite], 0);
  c.Unmake(*this);
  EXPECT_EQ(pos.kingmoved[ColorWhite], 0);
}

// One capture, quiet move, promotion or castling with the INCscore it should leave. Squares in
// svalues are written from white's side and are flipped together with the position for black's
// pass.
struct IncCase {
  const char* name;
  const char* position;
  const char* move;  // white's; the mirrored position plays the mirrored move for black
  std::vector<std::pair<const char*, int16_t>> svalues;
  int16_t inc;
};

class IncScoreTest : public boardtest::BoardTestWithParam<IncCase> {};

TEST_P(IncScoreTest, BothColours) {
  const IncCase& c = GetParam();
  // The expected value is the same for both colours, so INCscore is seen from the side that moves:
  // a gain is positive for black too.
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    test::SetPosition(pos, tree, game, mem, black ? test::MirrorPosition(c.position) : c.position);
    // XOR with 56 flips the rank and keeps the file: e5 = 36 becomes e4 = 28. The values are set
    // by hand after the position, so the expected sums depend on known numbers.
    for (const auto& [sq, v] : c.svalues) pos.svalue[Sq(sq) ^ (black ? 56 : 0)] = v;
    const std::string move = black ? MirrorMove(c.move) : c.move;
    Played p = Play(*this, side, move);
    EXPECT_EQ(pos.INCscore, c.inc) << move;
    p.Unmake(*this);
  }
}

// A capture adds the victim's svalue, and a pawn changing file adds a structure term of -15, 0 or
// 15. In undoubles one own pawn is left on each of the two files, giving 15 + 7 = 22. Supported
// and unsupported differ in the c2 pawn alone: with an own pawn on the next file beyond the new
// one the term is 0, without it -15. Landing on the a or h file gives -15 here, as there is no
// file beyond. A promotion subtracts the svalue the pawn had. Quiet moves and castling leave 0,
// whatever the mover's svalue.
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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MakeMoveTest, EnPassantScoresNothing) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Pe5 b: Ke8 Pd7");
  // The value is put on d7 before the push and travels to d5 with the pawn. En passant must then
  // ignore both this 33 and the file change, which as an ordinary capture onto a file without a
  // neighbour would cost 15.
  pos.svalue[Sq("d7")] = 33;
  Play(*this, ColorBlack, "d7d5");
  Play(*this, ColorWhite, "e5d6");
  EXPECT_EQ(pos.INCscore, 0);
}

TEST_F(MakeMoveTest, CaptureClosesTheVictimsSlotAndTakeBackAppendsIt) {
  // Black's slots are e8, a7, b7, d7, h7, numbered 0 to 4, so the victim sits in the middle and
  // the closing of the gap shows.
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rd1 b: Ke8 Pa7 Pb7 Pd7 Ph7");
  pos.svalue[Sq("d1")] = 11;
  pos.svalue[Sq("d7")] = -4;
  Played p = Play(*this, ColorWhite, "d1d7");
  EXPECT_EQ(p.undo.taken, PiecePawn);
  EXPECT_EQ(p.undo.takenColor, ColorBlack);
  // The undo record keeps the svalue of both squares from before the move, because the move
  // overwrites the one on d7 and the take-back needs both.
  EXPECT_EQ(p.undo.fromValue, 11);
  EXPECT_EQ(p.undo.toValue, -4);
  EXPECT_EQ(game.GameList[game.GameCnt].takenPiece, PiecePawn);
  EXPECT_EQ(game.GameList[game.GameCnt].takenColor, ColorBlack);
  EXPECT_EQ(game.GameList[game.GameCnt].moveFlags, MoveCapture);
  EXPECT_EQ(List(*this, ColorBlack), Squares({"e8", "a7", "b7", "h7"}));
  // The h7 pawn slid from slot 4 to slot 3. Pindex must follow PieceList at each shift, since it
  // is the way from a square back to its slot.
  EXPECT_EQ(pos.Pindex[Sq("h7")], 3);
  EXPECT_EQ(pos.PieceCnt[ColorBlack], 3);
  // mtl includes the king: three pawns make 300 and the other 1200 is his. pmtl counts the pawns
  // alone.
  EXPECT_EQ(pos.mtl[ColorBlack], 1500);
  EXPECT_EQ(pos.pmtl[ColorBlack], 300);
  EXPECT_EQ(pos.PawnCnt[ColorBlack][3], 0);
  EXPECT_EQ(pos.svalue[Sq("d7")], 11);  // the score travels with the piece
  EXPECT_EQ(BoardInconsistency(pos), "");
  p.Unmake(*this);
  // The victim returns at the end, not in its old slot 3. Board and counters are restored exactly
  // but the list order is not, so code that walks the list may meet the pieces in another order
  // after a capture has been taken back.
  EXPECT_EQ(List(*this, ColorBlack), Squares({"e8", "a7", "b7", "h7", "d7"}));
  EXPECT_EQ(pos.svalue[Sq("d1")], 11);
  EXPECT_EQ(pos.svalue[Sq("d7")], -4);
  EXPECT_EQ(pos.mtl[ColorBlack], 1600);
  EXPECT_EQ(BoardInconsistency(pos), "");
}

TEST_F(MakeMoveTest, PromotionCountersBothColours) {
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    const std::string text = "w: Ke1 Pb7 Pg2 b: Ke8 Ra8";
    test::SetPosition(pos, tree, game, mem, black ? test::MirrorPosition(text) : text);
    // Cleared by hand so that the 1 expected below can come from nothing but the promotion.
    pos.HasQueen[side] = 0;
    // For black the flip turns b7 = 49 into b2 = 9 and, below, b8 into b1.
    const int16_t from = static_cast<int16_t>(Sq("b7") ^ (black ? 56 : 0));
    const int16_t to = static_cast<int16_t>(Sq("b8") ^ (black ? 56 : 0));
    const int16_t m = pos.mtl[side], pm = pos.pmtl[side];
    const uint32_t key = pos.hashkey, bd = pos.hashbd;
    Played p = Play(*this, side, black ? MirrorMove("b7b8") : "b7b8");
    EXPECT_EQ(pos.board[to], PieceQueen);
    EXPECT_EQ(pos.color[to], side);
    // The queen's 1100 comes in and the pawn's 100 goes out, while pmtl loses just the pawn.
    EXPECT_EQ(pos.mtl[side], m + 1000);
    EXPECT_EQ(pos.pmtl[side], pm - 100);
    // PawnCnt is indexed by file from a = 0, so 1 is the b file. The pawn on g2 does not show
    // here.
    EXPECT_EQ(pos.PawnCnt[side][1], 0);
    EXPECT_EQ(pos.HasQueen[side], 1);
    EXPECT_EQ(game.GameList[game.GameCnt].moveFlags, MovePromote);
    EXPECT_EQ(KeysOfBoard(*this), std::make_pair(pos.hashkey, pos.hashbd));
    EXPECT_EQ(BoardInconsistency(pos), "");
    p.Unmake(*this);
    EXPECT_EQ(pos.board[from], PiecePawn);
    EXPECT_EQ(pos.color[to], ColorNone);
    EXPECT_EQ(pos.mtl[side], m);
    EXPECT_EQ(pos.pmtl[side], pm);
    EXPECT_EQ(pos.PawnCnt[side][1], 1);
    EXPECT_EQ(pos.HasQueen[side], 1);  // not reset by the take-back
    EXPECT_EQ(pos.hashkey, key);
    EXPECT_EQ(pos.hashbd, bd);

    // Taking the rook while promoting.
    const int16_t xside = otherside[side];
    const int16_t xm = pos.mtl[xside];
    Played c = Play(*this, side, black ? MirrorMove("b7a8") : "b7a8");
    EXPECT_EQ(pos.mtl[side], m + 1000);
    // The rook is worth 550. With it gone the other side has its bare king, hence PieceCnt 0
    // below.
    EXPECT_EQ(pos.mtl[xside], xm - 550);
    // The pawn leaves the b file but must not be counted on the a file, as it arrives there as a
    // queen. The take-back has to mirror this, restoring b without lowering a below zero.
    EXPECT_EQ(pos.PawnCnt[side][0], 0);
    EXPECT_EQ(pos.PawnCnt[side][1], 0);
    EXPECT_EQ(pos.PieceCnt[xside], 0);
    EXPECT_EQ(BoardInconsistency(pos), "");
    c.Unmake(*this);
    EXPECT_EQ(pos.PawnCnt[side][1], 1);
    EXPECT_EQ(pos.PawnCnt[side][0], 0);
    EXPECT_EQ(pos.mtl[xside], xm);
    EXPECT_EQ(pos.hashkey, key);
    EXPECT_EQ(BoardInconsistency(pos), "");
  }
}

TEST_F(MakeMoveTest, EnPassantCaptureAndTakeBackKeepListsInSquareOrder) {
  // Lists start out of square order (a capture and its take-back append the victim), so the
  // rebuild is visible.
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rd1 Pe5 Pa2 Ph2 b: Ke8 Pa7 Pd7 Ph7 Nd4");
  // The knight on d4 is taken and put back, which moves it to the last slot of black's list
  // although d4 is the lowest of black's squares.
  Play(*this, ColorWhite, "d1d4").Unmake(*this);
  ASSERT_EQ(List(*this, ColorBlack), Squares({"e8", "a7", "d7", "h7", "d4"}));
  Play(*this, ColorBlack, "d7d5");
  const uint32_t key = pos.hashkey;
  Played ep = Play(*this, ColorWhite, "e5d6");
  // The flag stands alone, without MoveCapture. The game record likewise names no victim, so the
  // flag is what tells that a pawn left a square other than the destination.
  EXPECT_EQ(ep.node.moveFlags, MoveEnPassant);
  EXPECT_EQ(pos.color[Sq("d5")], ColorNone);
  EXPECT_EQ(pos.board[Sq("d6")], PiecePawn);
  EXPECT_EQ(pos.color[Sq("d6")], ColorWhite);
  EXPECT_EQ(game.GameList[game.GameCnt].takenPiece, PieceNone);
  EXPECT_EQ(game.GameList[game.GameCnt].takenColor, ColorNone);
  EXPECT_EQ(game.GameList[game.GameCnt].moveFlags, MoveEnPassant);
  EXPECT_EQ(pos.pmtl[ColorBlack], 200);
  EXPECT_EQ(pos.PawnCnt[ColorBlack][3], 0);
  EXPECT_EQ(pos.PawnCnt[ColorWhite][3], 1);
  EXPECT_EQ(pos.PawnCnt[ColorWhite][4], 0);
  // King first, then the rest by rising square number: d1 = 3, a2 = 8, h2 = 15, d6 = 43. This is a
  // rebuild of the list, not the slot-by-slot change an ordinary capture makes.
  EXPECT_EQ(List(*this, ColorWhite), Squares({"e1", "d1", "a2", "h2", "d6"}));
  EXPECT_EQ(List(*this, ColorBlack), Squares({"e8", "d4", "a7", "h7"}));
  EXPECT_NE(pos.hashkey, key);
  EXPECT_EQ(BoardInconsistency(pos), "");
  ep.Unmake(*this);
  EXPECT_EQ(pos.board[Sq("d5")], PiecePawn);
  EXPECT_EQ(pos.color[Sq("d5")], ColorBlack);
  EXPECT_EQ(pos.board[Sq("e5")], PiecePawn);
  EXPECT_EQ(pos.color[Sq("d6")], ColorNone);
  EXPECT_EQ(List(*this, ColorWhite), Squares({"e1", "d1", "a2", "h2", "e5"}));
  // The take-back rebuilds as well, so the revived pawn stands at its place between d4 and a7,
  // where an ordinary take-back would have appended it.
  EXPECT_EQ(List(*this, ColorBlack), Squares({"e8", "d4", "d5", "a7", "h7"}));
  EXPECT_EQ(pos.hashkey, key);
  // The take-back clears the en passant square and does not bring back d6 = 43, which was set
  // before the capture. A caller that wants to generate the capture again must restore it itself.
  EXPECT_EQ(pos.epsquare, -1);
  EXPECT_EQ(BoardInconsistency(pos), "");
}

TEST_F(MakeMoveTest, CastlingRelocatesKingAndRook) {
  struct Case {
    const char* move;
    const char* rookFrom;
    const char* rookTo;
  };
  // Rook squares are white's and are flipped for black. The king's destination is read from the
  // move text, which is already mirrored, so it takes no flip.
  const Case cases[] = {{"e1g1", "h1", "f1"}, {"e1c1", "a1", "d1"}};
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    const int flip = black ? 56 : 0;
    for (const Case& c : cases) {
      test::SetPosition(pos, tree, game, mem, "w: Ke1 Ra1 Rh1 Pe2 b: Ke8 Ra8 Rh8 Pe7");
      const std::string move = black ? MirrorMove(c.move) : c.move;
      const int16_t kFrom = static_cast<int16_t>(Sq("e1") ^ flip);
      const int16_t kTo = static_cast<int16_t>(Sq(move.substr(2).c_str()));
      const int16_t rFrom = static_cast<int16_t>(Sq(c.rookFrom) ^ flip);
      const int16_t rTo = static_cast<int16_t>(Sq(c.rookTo) ^ flip);
      // Read before the move, because castling must keep the rook in its own slot and change just
      // the square stored there.
      const int16_t rookSlot = pos.Pindex[rFrom];
      const uint32_t key = pos.hashkey, bd = pos.hashbd;
      Played p = Play(*this, side, move);
      EXPECT_EQ(pos.board[kTo], PieceKing) << move;
      EXPECT_EQ(pos.board[rTo], PieceRook) << move;
      EXPECT_EQ(pos.color[kFrom], ColorNone) << move;
      EXPECT_EQ(pos.color[rFrom], ColorNone) << move;
      EXPECT_EQ(pos.PieceList[side][0], kTo) << move;
      EXPECT_EQ(pos.Pindex[kTo], 0) << move;
      EXPECT_EQ(pos.Pindex[rTo], rookSlot) << move;
      EXPECT_EQ(pos.PieceList[side][rookSlot], rTo) << move;
      EXPECT_EQ(pos.castld[side], 1) << move;
      EXPECT_EQ(pos.kingmoved[side], 0) << move;
      // Castling counts on the two home squares alone. The squares where king and rook arrive stay
      // at 0, unlike the destination of an ordinary move.
      EXPECT_EQ(pos.Mvboard[kFrom], 1) << move;
      EXPECT_EQ(pos.Mvboard[rFrom], 1) << move;
      EXPECT_EQ(pos.Mvboard[kTo], 0) << move;
      EXPECT_EQ(pos.Mvboard[rTo], 0) << move;
      // The record holds the king's two squares. The rook's move is implied by the destination and
      // MoveCastle.
      EXPECT_EQ(game.GameList[game.GameCnt].packedMove, PackMove(kFrom, kTo)) << move;
      EXPECT_EQ(game.GameList[game.GameCnt].takenPiece, PieceNone) << move;
      // Castling stores the mover's own colour as takenColor, where other moves that take nothing
      // store ColorNone. Code reading the record must look at takenPiece or the flags to learn
      // whether something was taken.
      EXPECT_EQ(game.GameList[game.GameCnt].takenColor, side) << move;
      EXPECT_EQ(game.GameList[game.GameCnt].moveFlags, MoveCastle) << move;
      EXPECT_EQ(pos.INCscore, 0) << move;
      EXPECT_EQ(BoardInconsistency(pos), "") << move;
      p.Unmake(*this);
      EXPECT_EQ(pos.board[kFrom], PieceKing) << move;
      EXPECT_EQ(pos.board[rFrom], PieceRook) << move;
      EXPECT_EQ(pos.color[kTo], ColorNone) << move;
      EXPECT_EQ(pos.color[rTo], ColorNone) << move;
      EXPECT_EQ(pos.castld[side], 0) << move;
      EXPECT_EQ(pos.Mvboard[kFrom], 0) << move;
      EXPECT_EQ(pos.Mvboard[rFrom], 0) << move;
      EXPECT_EQ(game.GameCnt, -1) << move;
      EXPECT_EQ(pos.hashkey, key) << move;
      EXPECT_EQ(pos.hashbd, bd) << move;
      EXPECT_EQ(BoardInconsistency(pos), "") << move;
    }
  }
}

// A position with the answers expected for castling to either side, 1 for allowed and 0 for
// refused.
struct CastleCase {
  const char* name;
  const char* position;  // white's; the mirror checks black's castling
  int16_t kingSide, queenSide;
};

class CastleTestModeTest : public boardtest::BoardTestWithParam<CastleCase> {};

TEST_P(CastleTestModeTest, AnswersAndChangesNothing) {
  const CastleCase& c = GetParam();
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const bool black = side == ColorBlack;
    test::SetPosition(pos, tree, game, mem, black ? test::MirrorPosition(c.position) : c.position);
    const int16_t k = black ? 60 : 4;
    // With a last argument of 0, castle just answers and must not move anything. The snapshot
    // covers placement, move counters and both keys, and is compared after both questions.
    const auto before = std::make_tuple(pos.board, pos.color, pos.Mvboard, pos.hashkey, pos.hashbd);
    EXPECT_EQ(castle(pos, side, k, static_cast<int16_t>(k + 2), 0), c.kingSide) << "side " << side;
    EXPECT_EQ(castle(pos, side, k, static_cast<int16_t>(k - 2), 0), c.queenSide) << "side " << side;
    EXPECT_EQ(std::make_tuple(pos.board, pos.color, pos.Mvboard, pos.hashkey, pos.hashbd), before);
  }
}

// The king's own square, the one he crosses and the one he lands on must not be attacked. An
// attack on h1 or b1 does no harm, since the king does not touch those squares. Between king and
// rook the squares must be empty, which on the queen side includes b1, for pieces of either
// colour. The home corner must hold a rook, not just some piece.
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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CastleTest, MvboardOnKingOrRookSquareForbids) {
  struct Case {
    const char* square;
    int16_t count;
    int16_t kingSide, queenSide;
  };
  // Any non-zero count on the king's or rook's home square forbids, a negative one too, so the
  // test is for zero and not for greater than zero. Counts on g1 and b1, which king and rook cross
  // or enter, do not matter.
  const Case cases[] = {{"e1", 1, 0, 0},  {"h1", 1, 0, 1}, {"a1", 1, 1, 0},
                        {"h1", -1, 0, 1}, {"g1", 3, 1, 1}, {"b1", 2, 1, 1}};
  for (const Case& c : cases) {
    test::SetPosition(pos, tree, game, mem, "w: Ke1 Ra1 Rh1 b: Ke8");
    pos.Mvboard[Sq(c.square)] = c.count;
    EXPECT_EQ(castle(pos, ColorWhite, 4, 6, 0), c.kingSide) << c.square << " " << c.count;
    EXPECT_EQ(castle(pos, ColorWhite, 4, 2, 0), c.queenSide) << c.square << " " << c.count;
  }
}

TEST_F(CastleTest, ARookThatMovedAndCameBackDoesNotCastle) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Ra1 Rh1 b: Ke8 Pa7");
  std::vector<Played> line;
  for (const auto& [side, move] : std::vector<std::pair<int16_t, const char*>>{
           {ColorWhite, "h1h3"}, {ColorBlack, "a7a6"}, {ColorWhite, "h3h1"}, {ColorBlack, "a6a5"}})
    line.push_back(Play(*this, side, move));
  // Leaving h1 counted once and coming back counted again. A return never brings the count to
  // zero, which is how a placement that looks untouched is told from one that is.
  EXPECT_EQ(pos.Mvboard[Sq("h1")], 2);
  EXPECT_EQ(castle(pos, ColorWhite, 4, 6, 0), 0);
  EXPECT_EQ(castle(pos, ColorWhite, 4, 2, 0), 1);
  // The generator starts writing at TrPnt[ply], so the start has to be set before the call. The
  // list must agree with what castle answered.
  tree.TrPnt[1] = 0;
  MoveList(pos, tree, mem, ColorWhite, 1);
  EXPECT_EQ(boardtest::FindMove(tree, 1, "e1g1"), nullptr);
  EXPECT_NE(boardtest::FindMove(tree, 1, "e1c1"), nullptr);
  // Taking the moves back gives the right back.
  for (auto it = line.rbegin(); it != line.rend(); ++it) it->Unmake(*this);
  EXPECT_EQ(pos.Mvboard[Sq("h1")], 0);
  EXPECT_EQ(castle(pos, ColorWhite, 4, 6, 0), 1);
}

TEST_F(CastleTest, ARookSquareWhereACaptureHappenedNeverCastles) {
  // The same final placement set up afresh castles; reached by Bxh1 Rxh1 it does not.
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rh1 b: Ke8");
  EXPECT_EQ(castle(pos, ColorWhite, 4, 6, 0), 1);
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rh1 Rh2 b: Ke8 Bg2");
  // The bishop's arrival and the rook's recapture each add 1 on h1, so the count is 2 although the
  // rook now there came from h2 and the king has not moved.
  Play(*this, ColorBlack, "g2h1");
  Play(*this, ColorWhite, "h2h1");
  ASSERT_EQ(pos.board[Sq("h1")], PieceRook);
  EXPECT_EQ(castle(pos, ColorWhite, 4, 6, 0), 0);
}

TEST_F(MakeMoveTest, HashSwitchedOffKeepsKeysExceptForEnPassant) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Rh1 Nb1 Pe5 b: Ke8 Pd7 Pa7");
  // With the flag off, MakeMove and UnmakeMove leave the keys alone for quiet moves, castling and
  // double pushes. Both have to obey it, or a move and its take-back would not cancel.
  pos.hashflag = 0;
  const uint32_t key = pos.hashkey, bd = pos.hashbd;
  for (const auto& [side, move] : std::vector<std::pair<int16_t, const char*>>{
           {ColorWhite, "b1c3"}, {ColorWhite, "e1g1"}, {ColorBlack, "a7a5"}}) {
    Played p = Play(*this, side, move);
    EXPECT_EQ(pos.hashkey, key) << move;
    EXPECT_EQ(pos.hashbd, bd) << move;
    p.Unmake(*this);
    EXPECT_EQ(pos.hashkey, key) << move;
  }
  Play(*this, ColorBlack, "d7d5");
  EXPECT_EQ(pos.hashkey, key);
  Played ep = Play(*this, ColorWhite, "e5d6");
  // The push d7d5 left the keys stale, so updating them for the capture alone could not match the
  // board. En passant computes them afresh from the placement whatever the flag says, and so does
  // its take-back.
  EXPECT_EQ(KeysOfBoard(*this), std::make_pair(pos.hashkey, pos.hashbd));
  EXPECT_NE(pos.hashkey, key);
  ep.Unmake(*this);
  EXPECT_EQ(KeysOfBoard(*this), std::make_pair(pos.hashkey, pos.hashbd));
  pos.hashflag = 1;
}

}  // namespace
}  // namespace quorvane
