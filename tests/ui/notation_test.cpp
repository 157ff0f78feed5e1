// Moves as text, and typed words checked, played and recorded.
#include "ui/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board/movetext.h"
#include "board/state.h"
#include "search/clock.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/display.h"
#include "ui/flags.h"

namespace quorvane {
namespace {

// Checks how moves are turned into text and how typed words are matched, played, recorded and
// charged to the clock. Prepare sets a known board, sides and clocks, and Play sends one word
// through VerifyMove and then hands the turn over. The tests read the outcome from the shared
// state s: board, mvstr strings, GameCnt, Game50, GameList and TimeControl. Several words in one
// test therefore build on each other, and a refused word has to leave s as the next one expects
// it.
class NotationTest : public ::testing::Test, protected test::ConsoleEngine {
 protected:
  void SetUp() override { Prepare(nullptr); }

  // Position text, or the starting position; white to move, the engine plays black.
  void Prepare(const char* position) {
    if (position) {
      test::SetPosition(s, position);
    } else {
      test::ResetEngine(s);
      test::QuietInterface(s);
    }
    s.TrPnt[1] = 0;
    s.TrPnt[2] = 0;
    s.time0 = CurrentTime();  // each typed move reads the clock
    s.opponent = ColorWhite;
    s.computer = ColorBlack;
    // Both arrays are indexed by colour. The tests compare against these exact numbers, for
    // instance 39 moves left after one charged move and still 300 and 40 after a refusal.
    s.TimeControl.clockSeconds = {300, 300};
    s.TimeControl.movesLeft = {40, 40};
  }

  // Plays a typed word for the side to move, as a force-mode game does.
  int16_t Play(const char* word, uint16_t* packed = nullptr) {
    uint16_t p = 0;
    const int16_t r = VerifyMove(s, word, 0, &p);
    if (packed) *packed = p;
    // Typed moves belong to s.opponent, so the sides swap only after an accepted word. After a
    // refusal the same side is still to move and a test can try another word at once.
    if (r) {
      s.computer = s.opponent;
      s.opponent = otherside[s.computer];
    }
    return r;
  }

  static int Sq(const char* name) { return test::SquareOf(name); }
};

TEST_F(NotationTest, AlgbrWritesTheThreeForms) {
  // The black men on c3, f3 and e5 make those targets captures, while a3 and e4 stay empty, so the
  // third form shows both its colon and its plain spelling.
  Prepare("w: Ke1 Nb1 Pe2 Pd4 b: Ke8 Nc3 Pf3 Pe5");
  struct Case {
    const char* from;
    const char* to;
    int16_t castle;
    const char *s1, *s2, *s3;
  } cases[] = {
      {"b1", "c3", 0, "b1c3", "nc3", "n:c3"},   // knight capture
      {"b1", "a3", 0, "b1a3", "na3", "nb1a3"},  // knight to an empty square
      {"e2", "f3", 0, "e2f3", "pf3", "e:f3"},   // pawn capture
      {"e2", "e4", 0, "e2e4", "pe4", "e4"},     // pawn push
      {"d4", "e5", 0, "d4e5", "pe5", "d:e5"},
      {"e1", "g1", MoveCastle, "e1g1", "O-O", "ke1g1"},
      {"e1", "c1", MoveCastle, "e1c1", "O-O-O", "ke1c1"},
      {"e1", "g1", 0, "e1g1", "kg1", "ke1g1"},
  };
  // The castle argument alone selects O-O or O-O-O: e1g1 with 0 gives kg1. No rook stands on the
  // board, so the text comes from the squares and the flag, not from a legality check.
  for (const Case& c : cases) {
    s.notation() =
        algbr(s.pos, static_cast<int16_t>(Sq(c.from)), static_cast<int16_t>(Sq(c.to)), c.castle);
    EXPECT_STREQ(s.mvstr1, c.s1) << c.from << c.to;
    EXPECT_STREQ(s.mvstr2, c.s2) << c.from << c.to;
    EXPECT_STREQ(s.mvstr3, c.s3) << c.from << c.to;
  }
}

TEST_F(NotationTest, EveryFormOfAMoveIsAccepted) {
  struct Case {
    const char* position;  // nullptr: the start
    const char* word;
    const char* from;
    const char* to;
  } cases[] = {
      {nullptr, "e2e4", "e2", "e4"},
      {nullptr, "g1f3", "g1", "f3"},
      {nullptr, "nf3", "g1", "f3"},
      {nullptr, "ng1f3", "g1", "f3"},
      {nullptr, "pe4", "e2", "e4"},
      {nullptr, "e4", "e2", "e4"},
      {"w: Ke1 Pe3 b: Ke8", "e4", "e3", "e4"},
      {"w: Ke1 Rh1 b: Ke8", "e1g1", "e1", "g1"},
      {"w: Ke1 Rh1 b: Ke8", "ke1g1", "e1", "g1"},
      {"w: Ke1 Nd4 b: Ke8 Pf3", "n:f3", "d4", "f3"},
      {"w: Ke1 Pe4 b: Ke8 Pd5", "e:d5", "e4", "d5"},
      {"w: Ke1 Pe7 b: Kh8", "e7e8", "e7", "e8"},
  };
  // Each case starts from a fresh board, which is why GameCnt is 0 after every accepted move. The
  // promotion has to stay the last case, because the queen check after the loop reads the board it
  // leaves behind.
  for (const Case& c : cases) {
    Prepare(c.position);
    uint16_t packed = 0;
    ASSERT_EQ(Play(c.word, &packed), 1) << c.word;
    EXPECT_EQ(packed, PackMove(Sq(c.from), Sq(c.to))) << c.word;
    EXPECT_EQ(s.GameCnt, 0) << c.word;
    EXPECT_EQ(s.pos.color[Sq(c.to)], ColorWhite) << c.word;
    EXPECT_EQ(s.pos.color[Sq(c.from)], ColorNone) << c.word;
  }
  // A promotion always makes a queen.
  EXPECT_EQ(s.pos.board[Sq("e8")], PieceQueen);
}

TEST_F(NotationTest, WordsThatAreNoMoveChangeNothing) {
  const char* words[] = {"E2e4", "o-o", "O-O", "e2e5", "e5", "nf6", "qd1d3", "", "e2e4x", "bd"};
  // The board is not reset between words. Since every word must be refused, each one meets the
  // starting position with white to move; one wrongly accepted would also upset the words after
  // it.
  for (const char* w : words) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play(w), 0) << w;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << w;
    EXPECT_EQ(s.GameCnt, -1) << w;
    EXPECT_EQ(s.pos.board[Sq("e2")], PiecePawn) << w;
  }
}

TEST_F(NotationTest, CastlingIsTypedAsTheKingsMove) {
  Prepare("w: Ke1 Rh1 Ra1 b: Ke8");
  // The letter form of castling only matches with a capital O, which typing never delivers.
  ASSERT_EQ(Play("e1c1"), 1);
  EXPECT_EQ(s.pos.board[Sq("c1")], PieceKing);
  EXPECT_EQ(s.pos.board[Sq("d1")], PieceRook);
  EXPECT_STREQ(s.mvstr1, "e1c1");
  EXPECT_STREQ(s.mvstr2, "kc1");  // the king's move, without the castling form
  // Game50 holds the record index of the last irreversible move, and castling counts as one.
  EXPECT_EQ(s.Game50, s.GameCnt);
}

// One refused word with the text expected in each mode. An ambiguous word prints nothing under
// xboard, and an illegal move is named there in its letter form, so d2f3 is reported as nf3.
struct Refusal {
  const char* name;
  const char* position;
  const char* word;
  const char* console;  // message at the console
  const char* xboard;   // message under xboard
};

class RefusalTest : public NotationTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, LeavesPositionRecordAndClocksAlone) {
  const Refusal& r = GetParam();
  for (int mode = 0; mode < 2; ++mode) {
    Prepare(r.position);
    s.xboard_mode = mode;
    const auto before = s.pos.board;
    testing::internal::CaptureStdout();
    // Starts at a nonzero value, so the later check for 0 proves that a refusal writes the output
    // and does not merely leave it alone.
    uint16_t packed = 1;
    EXPECT_EQ(VerifyMove(s, r.word, 0, &packed), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), mode ? r.xboard : r.console);
    EXPECT_EQ(packed, 0);
    EXPECT_EQ(s.pos.board, before);
    EXPECT_EQ(s.GameCnt, -1);
    EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 300);
    EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 40);
  }
  s.xboard_mode = 1;
}

// The bishop on b4 looks through c3 and d2 to e1, so a knight on d2 may not leave. The name of
// each case becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        // Two knights reach f3: ambiguous, even though one of them is pinned.
        Refusal{"ambiguous", "w: Ke1 Ng1 Nd2 b: Ke8 Bb4", "nf3", "Ambiguous Move!\n", ""},
        Refusal{"pinned_coordinates", "w: Ke1 Nd2 b: Ke8 Bb4", "d2f3", "Illegal Move!!\n",
                "Illegal move nf3\n"},
        Refusal{"pinned_letter", "w: Ke1 Nd2 b: Ke8 Bb4", "nf3", "Illegal Move!!\n",
                "Illegal move nf3\n"},
        Refusal{"king_into_check", "w: Ke1 b: Ke8 Rf8", "e1f1", "Illegal Move!!\n",
                "Illegal move kf1\n"},
        Refusal{"check_not_met", "w: Ke1 b: Ke8 Qe7", "e1e2", "Illegal Move!!\n",
                "Illegal move ke2\n"}),
    [](const ::testing::TestParamInfo<Refusal>& test) { return std::string(test.param.name); });

TEST_F(NotationTest, GoodTwinOfAnAmbiguousWordIsAccepted) {
  Prepare("w: Ke1 Ng1 Nd2 b: Ke8 Bb4");
  EXPECT_EQ(Play("d2f3"), 0);  // pinned
  ASSERT_EQ(Play("ng1f3"), 1);
  EXPECT_EQ(s.pos.board[Sq("f3")], PieceKnight);
}

TEST_F(NotationTest, EnPassantForms) {
  // e6 names both the push and the capture towards d6.
  Prepare("w: Ke1 Pe5 b: Ke8 Pd7 Rf8");
  // Prepare gives white the move, but here black has to push first to open the en passant chance.
  // Play then passes the turn to white.
  s.opponent = ColorBlack;
  s.computer = ColorWhite;
  ASSERT_EQ(Play("d7d5"), 1);
  testing::internal::CaptureStdout();
  // Console mode is needed for this one word, because the ambiguity message is not printed under
  // xboard.
  s.xboard_mode = 0;
  EXPECT_EQ(Play("e6"), 0);
  s.xboard_mode = 1;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ambiguous Move!\n");
  // The rook on f8 covers f1, so the king may not go there. If the refusal lost the en passant
  // square, the capture that follows would fail.
  EXPECT_EQ(Play("e1f1"), 0);  // refused: the capture in passing stays possible
  ASSERT_EQ(Play("e5d6"), 1);
  EXPECT_EQ(s.pos.board[Sq("d6")], PiecePawn);
  EXPECT_EQ(s.pos.color[Sq("d5")], ColorNone);  // the pawn taken in passing is gone
  // The push was record 0 and the capture is record 1, so the irreversible index moves to 1.
  EXPECT_EQ(s.Game50, 1);
}

TEST_F(NotationTest, PlayedMoveIsRecordedAndCharged) {
  Prepare(nullptr);
  // A marker that no record index can equal. If it survives the knight move, Game50 was not
  // written at all.
  s.Game50 = -5;
  ASSERT_EQ(Play("g1f3"), 1);
  EXPECT_STREQ(s.mvstr1, "g1f3");
  EXPECT_EQ(s.GameCnt, 0);
  EXPECT_EQ(s.Game50, -5);  // nothing irreversible: it stays where it was
  const GameRecord& rec = s.GameList[0];
  EXPECT_EQ(rec.packedMove, PackMove(Sq("g1"), Sq("f3")));
  EXPECT_EQ(rec.gameScore, 0);
  EXPECT_EQ(rec.searchDepth, 0);
  EXPECT_EQ(rec.nodeCount, 0u);
  EXPECT_EQ(rec.elapsed, static_cast<uint16_t>(s.et));
  EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 39);
  // Computed from s.et instead of a fixed number, because real time may pass between Prepare and
  // the move.
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 300 - s.et);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorBlack], 40);

  s.GameList[0].gameScore = 0;
  ASSERT_EQ(Play("e7e5"), 1);
  EXPECT_EQ(s.Game50, 1);  // a pawn move
  EXPECT_EQ(s.TimeControl.movesLeft[ColorBlack], 39);
}

TEST_F(NotationTest, PonderingMoveIsPlayedAndTakenBack) {
  Prepare(nullptr);
  const auto before = s.pos.board;
  const uint32_t key = s.pos.hashkey;
  uint16_t packed = 0;
  // With 1 as the third argument the move is made without charging the clock, and with 2 it is
  // taken back. VerifyMove is called directly because Play passes 0 and would swap the sides.
  ASSERT_EQ(VerifyMove(s, "e2e4", 1, &packed), 1);
  EXPECT_EQ(s.pos.board[Sq("e4")], PiecePawn);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 40);  // nothing charged
  EXPECT_EQ(VerifyMove(s, "e2e4", 2, &packed), 0);
  EXPECT_EQ(s.pos.board, before);
  EXPECT_EQ(s.pos.hashkey, key);
  EXPECT_EQ(s.GameCnt, -1);
}

TEST_F(NotationTest, FullRecordRefusesTypedMoves) {
  Prepare(nullptr);
  // GameCnt is the index of the last record, so this value leaves no room for another move.
  s.GameCnt = kMaxGameRecords - 1;
  s.Game50 = 0;
  s.xboard_mode = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Play("e2e4"), 0);
  EXPECT_EQ(Play("zz"), 0);  // a word that is no move says nothing
  // Both words ran under one capture, so this also proves that the second printed nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Game record full\n");
  s.xboard_mode = 1;
  EXPECT_EQ(s.GameCnt, kMaxGameRecords - 1);
  EXPECT_EQ(s.pos.board[Sq("e2")], PiecePawn);
  // The boundary from the other side: one slot is free, and e2e4 fills it.
  s.GameCnt = kMaxGameRecords - 2;
  EXPECT_EQ(Play("e2e4"), 1);
}

}  // namespace
}  // namespace quorvane
