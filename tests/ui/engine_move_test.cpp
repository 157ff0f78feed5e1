// The engine's turn: mates, draws, the stop rules and the cases where no move is made.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "search/search_fixture.h"
#include "support/engine_run.h"
#include "support/interface.h"
#include "ui/display.h"
#include "ui/flags.h"
#include "ui/notation.h"
#include "ui/turn.h"

namespace quorvane {
namespace {

using test::FrontEndTest;
using test::PlayMoves;
using test::RootEntry;
using test::SetPosition;

class SelectMoveTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    test::QuietInterface(s);
    s.beep = 0;
  }
  // Plays one engine move for side and returns everything it printed.
  std::string Think(int16_t side, int16_t mode = 1) {
    ::testing::internal::CaptureStdout();
    EngineMove(s, side, mode);
    return ::testing::internal::GetCapturedStdout();
  }
  std::string LastMove() const { return test::MoveText(s.GameList[s.GameCnt].packedMove); }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
  static bool EndsWith(const std::string& out, const std::string& text) {
    return out.size() >= text.size() &&
           out.compare(out.size() - text.size(), text.size(), text) == 0;
  }
};

TEST_F(SelectMoveTest, MateInOneScores9998AndEndsTheGame) {
  SetPosition(s, "w: Kg6 Ra1 b: Kg8");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 4;
  const std::string out = Think(ColorWhite);
  EXPECT_EQ(LastMove(), "a1a8");
  EXPECT_EQ(s.GameList[s.GameCnt].gameScore, 9998);
  EXPECT_EQ(s.Tree[0].moveScore, 9998);
  EXPECT_TRUE(s.Tree[0].moveFlags & MoveExact);
  EXPECT_TRUE(Has(out, "move a1a8\nQuorvane mates!\ncomputer mates\n")) << out;
  EXPECT_EQ(s.mate, 1);
  EXPECT_EQ(s.force, 1);
  EXPECT_EQ(s.hint, 0);
  // The final score stops the deepening after one iteration.
  EXPECT_EQ(s.GameList[s.GameCnt].searchDepth, 1);
  EXPECT_EQ(s.Sdepth, 0);
  EXPECT_EQ(s.player, ColorBlack);
}

TEST_F(SelectMoveTest, MateInAnalysisIsNotClaimedForTheComputer) {
  SetPosition(s, "w: Kg6 Ra1 b: Kg8");
  s.computer = ColorWhite;
  s.xboard_mode = 0;
  s.analyze_on = 1;
  s.MaxSearchDepth = 2;
  test::StdinPipe quiet("");
  const std::string out = Think(ColorWhite);
  EXPECT_TRUE(Has(out, "Quorvane mates!\n")) << out;
  EXPECT_FALSE(Has(out, "computer mates")) << out;
  EXPECT_FALSE(Has(out, "\nmove ")) << out;
}

TEST_F(SelectMoveTest, MateInTwoAnnouncesTheComingMate) {
  // 1. Kc7 Ka7 (forced) 2. Ra1#.
  SetPosition(s, "w: Kc6 Rh1 b: Ka8");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 5;
  const std::string out = Think(ColorWhite);
  const int16_t score = s.GameList[s.GameCnt].gameScore;
  EXPECT_EQ(score, 9996) << LastMove();
  EXPECT_TRUE(Has(out, "Quorvane will soon mate!\n")) << out;
  EXPECT_FALSE(Has(out, "Quorvane mates!")) << out;
  EXPECT_EQ(s.mate, 0);
  EXPECT_EQ(s.force, 0);
  // After the mating reply is played the engine finds the mate itself.
  PlayMoves(s, "a8a7", ColorBlack);
  Think(ColorWhite);
  EXPECT_EQ(s.GameList[s.GameCnt].gameScore, 9998) << LastMove();
}

TEST_F(SelectMoveTest, StalematingMoveScoresTheDrawScore) {
  // Black is stalemated unless the white king lets go: every bishop move is a draw.
  for (int16_t c : {0, 50}) {
    SetPosition(s, "w: Kc7 Be1 Pa6 b: Ka8 Pa7");
    s.computer = ColorWhite;
    s.contempt = c;
    s.MaxSearchDepth = 3;
    Think(ColorWhite);
    const MoveNode* draw = RootEntry(s, "e1d2");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->moveScore, c) << "contempt " << c;
    EXPECT_EQ(draw->moveFlags & (MoveDraw | MoveExact), MoveDraw | MoveExact);
    // A winning engine keeps out of it.
    EXPECT_NE(LastMove().substr(0, 2), "e1");
  }
}

TEST_F(SelectMoveTest, DrawSeenFromTheOpponentCostsContempt) {
  // The same stalemate trick, but the engine plays black: at white's node the draw is
  // worth -contempt to white.
  SetPosition(s, "w: Kc7 Be1 Pa6 b: Ka8 Pa7");
  s.computer = ColorBlack;
  s.contempt = 30;
  s.MaxSearchDepth = 3;
  Think(ColorWhite);
  const MoveNode* draw = RootEntry(s, "e1d2");
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->moveScore, -30);
}

// Knight moves after 1. e4: the position with black to move recurs.
constexpr const char* kShuffleOnce = "e2e4 g8f6 g1f3 f6h5 f3g1 h5f6 g1f3 f6g8 f3g1";

TEST_F(SelectMoveTest, MoveIntoATwiceSeenPositionIsADraw) {
  // After the shuffle, ...Nf6 gives the position seen after moves 1 and 5 a third time.
  PlayMoves(s, kShuffleOnce, ColorWhite);
  s.Game50 = 0;
  s.MaxSearchDepth = 2;
  s.contempt = 40;
  s.computer = ColorBlack;
  Think(ColorBlack);
  const MoveNode* nf6 = RootEntry(s, "g8f6");
  ASSERT_NE(nf6, nullptr);
  EXPECT_EQ(nf6->moveScore, 40);
  EXPECT_TRUE(nf6->moveFlags & MoveDraw);
  // The root itself occurred only once before: the engine moves.
  EXPECT_EQ(s.GameCnt, 9);
}

TEST_F(SelectMoveTest, FiftyMovesWithoutProgressIsADrawForLegalMovesOnly) {
  // In check from the rook, with 100 quiet moves in the record: every legal reply is a draw,
  // but a move that leaves the king in check stays illegal and is never played.
  SetPosition(s, "w: Ke1 Qd1 b: Kh8 Re7");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 2;
  // Records that never cancel out, so no repetition is seen.
  for (int i = 0; i < 100; ++i) {
    s.GameList[i] = GameRecord{};
    s.GameList[i].packedMove = PackMove(0, 1);
  }
  s.GameCnt = 99;
  s.Game50 = 0;
  const std::string out = Think(ColorWhite);
  EXPECT_EQ(s.GameCnt, 100);
  EXPECT_FALSE(InCheck(s.pos, ColorWhite)) << LastMove();
  int draws = 0, illegal = 0;
  for (int i = s.TrPnt[1]; i < s.TrPnt[2]; ++i) {
    if (s.Tree[i].moveFlags & MoveDraw) {
      ++draws;
      EXPECT_EQ(s.Tree[i].moveScore, 0);
    } else {
      ++illegal;
      EXPECT_EQ(s.Tree[i].moveScore, -9999);
    }
  }
  EXPECT_GT(draws, 0);
  EXPECT_GT(illegal, 0);
  EXPECT_TRUE(s.Tree[0].moveFlags & MoveDraw);
  // Under an interface the claim comes with a result line it can check.
  EXPECT_TRUE(EndsWith(out, "\ngame is a draw\n1/2-1/2 {50 move rule}\n")) << out;
  EXPECT_EQ(s.force, 1);
}

// Quiet records that never cancel out, so no repetition is seen: the game has gone count
// plies past its last capture or pawn move.
void QuietRecords(Search& s, int count) {
  for (int i = 0; i <= count; ++i) {
    s.GameList[i] = GameRecord{};
    s.GameList[i].packedMove = PackMove(0, 1);
    s.GameList[i].takenColor = ColorNone;
  }
  s.GameCnt = static_cast<int16_t>(count);
  s.Game50 = 0;
}

TEST_F(SelectMoveTest, AtTheFiftyMoveMarkOnlyReversibleMovesAreDraws) {
  // 99 quiet plies: the next reversible move makes it 100 and is the draw, but a capture or
  // a pawn move starts the count afresh and is played as an ordinary move.
  struct Case {
    const char* position;
    const char* best;  // "" for any reversible move
    bool drawn;
  } cases[] = {
      {"w: Kg1 Ra1 b: Kg8 Qa8", "a1a8", false},  // the rook takes the queen
      {"w: Kg1 Pe6 b: Ka1", "e6e7", false},      // the pawn runs
      {"w: Kg1 Ra1 b: Kg8", "", true},           // only reversible moves: the draw
  };
  for (const Case& c : cases) {
    SetPosition(s, c.position);
    QuietRecords(s, 99);
    s.computer = ColorWhite;
    s.force = s.mate = 0;
    s.MaxSearchDepth = 3;
    const std::string out = Think(ColorWhite);
    ASSERT_EQ(s.GameCnt, 100) << c.position;
    if (*c.best != '\0') {
      EXPECT_EQ(LastMove(), c.best) << c.position;
    }
    EXPECT_EQ(Has(out, "game is a draw"), c.drawn) << c.position << "\n" << out;
    EXPECT_EQ(s.force, c.drawn ? 1 : 0) << c.position;
    EXPECT_EQ((s.Tree[0].moveFlags & MoveDraw) != 0, c.drawn) << c.position;
  }
}

// The white king triangulates (a1 b1 b2 a1) while the black king steps between e5 and d5:
// the placement of the start returns with black to move, and later again with white to move.
constexpr const char* kTriangulation =
    "h7h6 a1b1 e5d5 b1b2 d5e5 b2a1 e5d5 a1b1 d5e5 b1b2 e5d5 b2a1";

TEST_F(SelectMoveTest, PlacementSeenWithTheOtherSideToMoveIsNoDrawByTheRules) {
  // After h6 the start placement stands with white to move, after move 5 with black to move.
  // Black, far behind, steps back to e5: the search counts that placement twice and scores
  // it as a draw, but by the rules nothing has repeated three times, so the move is played
  // and the game goes on.
  SetPosition(s, "w: Ka1 Qh3 b: Ke5 Ph7");
  PlayMoves(s, kTriangulation, ColorBlack);
  s.Game50 = 0;
  s.computer = ColorBlack;
  s.MaxSearchDepth = 3;
  const std::string out = Think(ColorBlack);
  EXPECT_EQ(LastMove(), "d5e5");
  EXPECT_TRUE(s.Tree[0].moveFlags & MoveDraw);
  EXPECT_FALSE(Has(out, "game is a draw")) << out;
  EXPECT_FALSE(Has(out, "1/2-1/2")) << out;
  EXPECT_EQ(s.force, 0);
  EXPECT_EQ(s.mate, 0);

  // White to move at the start placement, seen twice before (once with black to move): the
  // root is no repetition by the rules, so it is searched and a move is played.
  s.computer = ColorWhite;
  const int16_t before = s.GameCnt;
  const std::string again = Think(ColorWhite);
  EXPECT_EQ(s.GameCnt, before + 1) << again;
  EXPECT_GT(s.NodeCnt, 0u);
  EXPECT_FALSE(Has(again, "game is a draw")) << again;
  EXPECT_EQ(s.force, 0);
}

TEST_F(SelectMoveTest, MoveThatRepeatsAPositionThreeTimesIsAnnounced) {
  // After the shuffle, ...Nf6 brings back the position after moves 1 and 5 with white to
  // move, the same rights: a third time, so the draw is claimed.
  PlayMoves(s, kShuffleOnce, ColorWhite);
  s.Game50 = 0;
  s.MaxSearchDepth = 2;
  s.contempt = 40;  // the engine likes a draw
  s.computer = ColorBlack;
  const std::string out = Think(ColorBlack);
  ASSERT_EQ(LastMove(), "g8f6");
  EXPECT_TRUE(EndsWith(out, "move g8f6\ngame is a draw\n1/2-1/2 {Draw by repetition}\n")) << out;
  EXPECT_EQ(s.force, 1);
}

TEST_F(SelectMoveTest, OnlyOneMoveThatDoesNotLoseStopsAtOnce) {
  // In check from the knight; the king's flight is covered, so axb3 is the one legal move.
  SetPosition(s, "w: Ka1 Pa2 Pb2 b: Ke8 Nb3 Bh7");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 6;
  Think(ColorWhite);
  EXPECT_EQ(LastMove(), "a2b3");
  EXPECT_EQ(s.GameList[s.GameCnt].searchDepth, 1);
  EXPECT_LT(s.Tree[1].moveScore, -9000);
}

TEST_F(SelectMoveTest, SingleRootMoveIsPlayedAfterOneIteration) {
  // Ka1-b2 is the only move the generator finds.
  SetPosition(s, "w: Ka1 Bb1 Pa2 Pc2 b: Kh8 Na3 Rc3");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 6;
  s.TrPnt[1] = 0;
  MoveList(s.pos, s.tree(), s.memory(), ColorWhite, 1);
  ASSERT_EQ(s.TrPnt[2] - s.TrPnt[1], 1);
  s.Tree[1].moveScore = 500;  // left over from an earlier search: must not be read
  s.Tree[1].moveFlags = 0;
  Think(ColorWhite);
  EXPECT_EQ(LastMove(), "a1b2");
  EXPECT_EQ(s.GameList[s.GameCnt].searchDepth, 1);
}

TEST_F(SelectMoveTest, NoScoredRootMovePlaysTheFirstLegalOne) {
  // No iteration runs: the first root move in list order that is legal is played, score 0.
  SetPosition(s, "w: Ka1 Pa2 Pb2 b: Ke8 Nb3 Bh7");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 0;
  const std::string out = Think(ColorWhite);
  EXPECT_EQ(LastMove(), "a2b3");
  EXPECT_EQ(s.GameList[s.GameCnt].gameScore, 0);
  EXPECT_EQ(out, "move a2b3\n");
  EXPECT_EQ(s.mate, 0);
  EXPECT_EQ(s.force, 0);
}

TEST_F(SelectMoveTest, KingThatCanBeTakenIsNeverTaken) {
  // A set-up position with the side not to move in check: the root search returns at once,
  // and the engine plays a legal move that leaves both kings on the board.
  SetPosition(s, "w: Ke1 Pa2 b: Ke8 Re2");
  s.computer = ColorBlack;
  s.MaxSearchDepth = 3;
  Think(ColorBlack);
  ASSERT_EQ(s.GameCnt, 0);
  EXPECT_NE(LastMove(), "e2e1");
  EXPECT_EQ(s.pos.board[s.pos.PieceList[ColorWhite][0]], PieceKing);
  EXPECT_EQ(s.pos.color[s.pos.PieceList[ColorWhite][0]], ColorWhite);
}

TEST_F(SelectMoveTest, RootSeenTwiceIsADrawWithoutAMove) {
  PlayMoves(s, "e2e4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1", ColorWhite);
  s.Game50 = 0;
  const GameRecord before = s.GameList[s.GameCnt];
  const std::string out = Think(ColorBlack);
  EXPECT_TRUE(EndsWith(out, "\ngame is a draw\n1/2-1/2 {Draw by repetition}\n")) << out;
  EXPECT_EQ(s.GameCnt, 8);
  EXPECT_EQ(s.GameList[s.GameCnt].gameScore, before.gameScore);
  EXPECT_EQ(s.GameList[s.GameCnt].nodeCount, before.nodeCount);
  EXPECT_EQ(s.mate, 1);
  EXPECT_EQ(s.force, 1);
  EXPECT_EQ(s.mvstr1[0], '\0');
}

TEST_F(SelectMoveTest, StalemateIsADrawNotAResignation) {
  // White's only generated move, Kb2, walks into the black king and pawn.
  SetPosition(s, "w: Ka1 Bb1 Pa2 Pc2 b: Ka3 Pc3");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 4;
  const std::string out = Think(ColorWhite);
  EXPECT_TRUE(EndsWith(out, "\ngame is a draw\n")) << out;
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.mate, 1);
  EXPECT_EQ(s.force, 1);
}

TEST_F(SelectMoveTest, BookIsDroppedEvenWithoutAnyRootMove) {
  // Every black unit is walled in by its own men or a white pawn: not one move is
  // generated. The book still has its say, finds nothing and is gone for the game.
  SetPosition(s, "w: Ka1 Pe6 Pf5 Ph5 b: Kh8 Rg8 Bf8 Bg7 Ph7 Ph6 Pf6 Pe7");
  ASSERT_TRUE(ReadBookFile(s.book(), test::ShippedBookPath().c_str()));
  ASSERT_NE(s.Book, nullptr);
  s.computer = ColorBlack;
  s.MaxSearchDepth = 4;
  const std::string out = Think(ColorBlack);
  EXPECT_EQ(s.TrPnt[2], s.TrPnt[1]);
  EXPECT_EQ(s.Book, nullptr);
  EXPECT_EQ(out, "game is a draw\n");
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.mate, 1);
}

TEST_F(SelectMoveTest, MatedEngineResignsWithoutAMove) {
  SetPosition(s, "w: Kh1 Pg2 Ph2 b: Ke8 Ra1");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 4;
  const std::string out = Think(ColorWhite);
  EXPECT_TRUE(EndsWith(out, "\nresign\n")) << out;
  EXPECT_FALSE(Has(out, "move")) << out;
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.mate, 1);
  EXPECT_EQ(s.force, 1);
  EXPECT_EQ(s.hint, 0);
}

TEST_F(SelectMoveTest, ConsoleModePrintsTargetStatisticsAndMove) {
  s.xboard_mode = 0;
  s.Level = 7;
  s.MaxSearchDepth = 1;
  PlayMoves(s, "e2e4", ColorWhite);
  const std::string out = Think(ColorBlack);
  EXPECT_EQ(out.rfind("\nMove# 1    Target= 7    Clock: 0\n", 0), 0u) << out;
  EXPECT_TRUE(Has(out, "Nodes= ")) << out;
  EXPECT_TRUE(Has(out, "CPU= 00:")) << out;
  EXPECT_TRUE(Has(out, "My move is: " + LastMove() + "\n\n")) << out;
  EXPECT_FALSE(Has(out, "move " + LastMove() + "\n"));
}

TEST_F(SelectMoveTest, EngineMoveIsRecorded) {
  s.MaxSearchDepth = 3;
  s.computer = ColorWhite;
  s.TCflag = 1;
  s.TCmoves = 40;
  s.TCminutes = 5;
  SetTimeControl(s);
  s.increment = 4;
  Think(ColorWhite);
  ASSERT_EQ(s.GameCnt, 0);
  const GameRecord& rec = s.GameList[0];
  EXPECT_EQ(rec.searchDepth, 3);
  EXPECT_EQ(rec.nodeCount, s.NodeCnt);
  EXPECT_EQ(rec.gameScore, s.Tree[0].moveScore);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 39);
  // Under an interface's clock the move is charged in milliseconds.
  EXPECT_EQ(s.TimeControl.clockMs[ColorWhite], 304000 - s.etMs);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], s.TimeControl.clockMs[ColorWhite] / 1000);
  EXPECT_EQ(s.hint, s.PrVar[2]);
  EXPECT_NE(s.hint, 0);
  EXPECT_EQ(s.player, ColorBlack);
}

TEST_F(SelectMoveTest, LastMoveOfThePeriodRefillsTheClocks) {
  s.MaxSearchDepth = 1;
  s.computer = ColorWhite;
  s.TCflag = 1;
  s.TCmoves = 40;
  s.TCminutes = 5;
  SetTimeControl(s);
  s.TimeControl.movesLeft = {1, 1};
  s.TimeControl.clockSeconds = {12, 200};
  Think(ColorWhite);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 40);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorBlack], 40);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 300);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorBlack], 300);
}

TEST_F(SelectMoveTest, PonderingPlaysNothingAndKeepsTheDepth) {
  s.MaxSearchDepth = 3;
  const uint32_t key = s.pos.hashkey;
  test::StdinPipe quiet("");
  const std::string out = Think(ColorWhite, 2);
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.pos.hashkey, key);
  EXPECT_EQ(s.Sdepth, 3);
  EXPECT_EQ(out.find("move"), std::string::npos);
}

TEST_F(SelectMoveTest, XboardAnalysisReportsButDoesNotPlay) {
  s.MaxSearchDepth = 3;
  s.analyze_on = 1;
  const uint32_t key = s.pos.hashkey;
  test::StdinPipe quiet("");
  const std::string out = Think(ColorWhite);
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.pos.hashkey, key);
  EXPECT_EQ(s.Sdepth, 0);
  EXPECT_EQ(out.find("move"), std::string::npos);
  EXPECT_NE(out.find(" 3.  "), std::string::npos) << out;
}

TEST_F(SelectMoveTest, LosingBadlyResignsAfterMoving) {
  SetPosition(s, "w: Kh1 Pa2 b: Kf2 Qd4 Rc8 Rb8");
  s.computer = ColorWhite;
  s.MaxSearchDepth = 2;
  const std::string out = Think(ColorWhite);
  EXPECT_EQ(s.GameCnt, 0);
  EXPECT_LT(s.GameList[0].gameScore, -1500);
  EXPECT_EQ(out.substr(out.size() - 7), "resign\n") << out;
  EXPECT_EQ(out.find("move "), std::string::npos) << out;
  EXPECT_EQ(s.force, 1);
}

}  // namespace
}  // namespace quorvane
