// The PGN text of games played on the engine's board: notation, numbering, tags, results,
// where the game began, and a game state left exactly as it was by writing it.
#include "ui/pgn.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/invariants.h"
#include "board/movegen.h"
#include "board/state.h"
#include "files_fixture.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/edit.h"
#include "ui/game.h"
#include "ui/gamefile.h"

namespace quorvane::test {
namespace {

class Pgn : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    RememberNewGame(s);
  }

  // Plays coordinate moves from the position ("" for the standard start), first side first,
  // and leaves the next side to move as at the prompt.
  void PlayGame(const std::string& position, int16_t first, const std::vector<std::string>& moves) {
    if (!position.empty()) {
      SetPosition(s, position);
      RememberEditedStart(s);
    }
    int16_t side = first;
    for (const std::string& m : moves) {
      PlayMove(s, side, m.substr(0, 2), m.substr(2, 2));
      side = otherside[side];
    }
    s.opponent = side;
    s.computer = otherside[side];
  }
};

std::string MovetextOf(const std::string& pgn) {
  const size_t at = pgn.find("\n\n");
  return at == std::string::npos ? "" : pgn.substr(at + 2);
}

// The movetext with its line breaks as blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(Pgn, NotationOfEachKindOfMove) {
  struct Case {
    const char* what;
    const char* position;  // "" for the standard start
    int16_t first;
    const char* moves;
    const char* movetext;
  } cases[] = {
      {"file tells knights apart", "w: Ke1 Nb1 Nf3 b: Ke8", ColorWhite, "b1d2", "1. Nbd2 *\n"},
      {"rank tells rooks apart", "w: Kh1 Ra1 Ra5 b: Kh8", ColorWhite, "a1a3", "1. R1a3 *\n"},
      {"square tells queens apart", "w: Kh1 Qa1 Qa3 Qc1 b: Kg8", ColorWhite, "a1b2",
       "1. Qa1b2 *\n"},
      {"a pinned knight is no rival", "w: Ke1 Nb1 Ne2 b: Kh8 Re8", ColorWhite, "b1c3",
       "1. Nc3 *\n"},
      {"promotion taking with check", "w: Ke1 Pg7 b: Ka8 Rh8", ColorWhite, "g7h8",
       "1. gxh8=Q+ *\n"},
      {"black first, en passant", "w: Ke1 Pe5 b: Ke8 Pd7", ColorBlack, "d7d5 e5d6",
       "1... d5 2. exd6 *\n"},
      {"en passant out of check", "w: Ke1 Pe2 b: Kf5 Pd4", ColorWhite, "e2e4 d4e3",
       "1. e4+ dxe3 *\n"},
      {"castling both ways", "w: Ke1 Ra1 Rh1 b: Ke8 Ra8 Rh8", ColorWhite, "e1g1 e8c8",
       "1. O-O O-O-O *\n"},
      {"white mated", "", ColorWhite, "f2f3 e7e5 g2g4 d8h4", "1. f3 e5 2. g4 Qh4# 0-1\n"},
      {"black mated", "w: Kg6 Ra1 b: Kh8", ColorWhite, "a1a8", "1. Ra8# 1-0\n"},
      {"stalemate", "w: Kf7 Qg5 b: Kh8", ColorWhite, "g5g6", "1. Qg6 1/2-1/2\n"},
  };
  for (const Case& c : cases) {
    ResetPlayState();
    RememberNewGame(s);
    PlayGame(c.position, c.first, Words(c.moves));
    EXPECT_EQ(MovetextOf(GamePgn(s)), c.movetext) << c.what;
  }
}

TEST_F(Pgn, LongGamesWrapBelowEightyColumns) {
  std::vector<std::string> moves;
  std::string expected;
  for (int n = 1; n <= 40; ++n) {
    const bool out = n % 2 == 1;
    moves.push_back(out ? "g1f3" : "f3g1");
    moves.push_back(out ? "g8f6" : "f6g8");
    expected += std::to_string(n) + (out ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
  }
  PlayGame("", ColorWhite, moves);
  const auto lines = Lines(MovetextOf(GamePgn(s)));
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LT(line.size(), 80u) << line;
    EXPECT_FALSE(std::regex_search(line, std::regex("\\d\\.$"))) << "a number ends " << line;
    joined += line + " ";
  }
  EXPECT_EQ(joined, expected + "* ");
}

TEST_F(Pgn, TagsNameTheEnginesSideAndTheStart) {
  const auto standard = Lines(GamePgn(s));
  ASSERT_EQ(standard.size(), 9u);
  EXPECT_EQ(standard[0], "[Event \"Casual game\"]");
  EXPECT_EQ(standard[1], "[Site \"?\"]");
  EXPECT_TRUE(std::regex_match(standard[2], std::regex("\\[Date \"\\d{4}\\.\\d\\d\\.\\d\\d\"\\]")))
      << standard[2];
  EXPECT_EQ(standard[3], "[Round \"-\"]");
  EXPECT_EQ(standard[4], "[White \"Player\"]");
  EXPECT_EQ(standard[5], "[Black \"Quorvane 2.03 QM\"]");
  EXPECT_EQ(standard[6], "[Result \"*\"]");
  EXPECT_EQ(standard[7], "");
  EXPECT_EQ(standard[8], "*");

  // The engine as white moved first from the start, as after "white" and "go".
  PlayGame("", ColorWhite, {"e2e4"});
  const auto engineWhite = Lines(GamePgn(s));
  ASSERT_EQ(engineWhite.size(), 9u);
  EXPECT_EQ(engineWhite[4], "[White \"Quorvane 2.03 QM\"]");
  EXPECT_EQ(engineWhite[5], "[Black \"Player\"]");
  EXPECT_EQ(engineWhite[8], "1. e4 *");

  // Black first from the standard position (the engine as black told to "go") needs the FEN.
  ResetPlayState();
  PlayGame("", ColorBlack, {"e7e5"});
  const auto blackFirst = Lines(GamePgn(s));
  ASSERT_EQ(blackFirst.size(), 11u);
  EXPECT_EQ(blackFirst[7], "[SetUp \"1\"]");
  EXPECT_EQ(blackFirst[8], "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]");
  EXPECT_EQ(blackFirst[10], "1... e5 *");

  PlayGame("w: Ke1 Ra1 b: Ke8", ColorWhite, {});
  const auto edited = Lines(GamePgn(s));
  ASSERT_EQ(edited.size(), 11u);
  EXPECT_EQ(edited[7], "[SetUp \"1\"]");
  EXPECT_EQ(edited[8], "[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1\"]");
}

TEST_F(Pgn, FiftyMovesAfterTheLastPawnMoveIsADraw) {
  std::vector<std::string> moves = {"e2e4"};
  const char* cycle[] = {"g8f6", "g1f3", "f6g8", "f3g1"};
  for (int i = 0; i < 99; ++i) moves.push_back(cycle[i % 4]);
  PlayGame("", ColorWhite, moves);
  EXPECT_NE(GamePgn(s).find("[Result \"*\"]"), std::string::npos);
  PlayGame("", s.opponent, {cycle[99 % 4]});
  const std::string pgn = GamePgn(s);
  EXPECT_NE(pgn.find("[Result \"1/2-1/2\"]"), std::string::npos);
  const std::string text = OneLine(MovetextOf(pgn));
  EXPECT_EQ(text.substr(text.size() - 20), "Ng8 51. Ng1 1/2-1/2 ") << pgn;
}

// What GameState leaves out and a replay could still disturb: the tree, the whole record with
// the search line behind the game, and the scratch state of make and generate.
struct Scratch {
  std::vector<std::array<int, 5>> tree;
  std::array<int16_t, kMaxPly> trpnt;
  std::vector<std::array<long, 8>> list;
  std::array<int16_t, 64> svalue, pindex;
  std::array<int16_t, 2> hasQueen, emtl;
  std::array<int, 9> singles;

  bool operator==(const Scratch& o) const {
    return tree == o.tree && trpnt == o.trpnt && list == o.list && svalue == o.svalue &&
           pindex == o.pindex && hasQueen == o.hasQueen && emtl == o.emtl && singles == o.singles;
  }
};

Scratch CaptureScratch(const Search& s) {
  Scratch scratch;
  for (const MoveNode& n : s.Tree) {
    scratch.tree.push_back({n.fromSq, n.toSq, n.moveScore, n.replyMove, n.moveFlags});
  }
  for (const GameRecord& r : s.GameList) {
    scratch.list.push_back({r.packedMove, r.gameScore, r.searchDepth, r.elapsed, r.takenPiece,
                            r.takenColor, static_cast<long>(r.nodeCount), r.moveFlags});
  }
  scratch.trpnt = s.TrPnt;
  scratch.svalue = s.pos.svalue;
  scratch.pindex = s.pos.Pindex;
  scratch.hasQueen = s.pos.HasQueen;
  scratch.emtl = s.pos.emtl;
  scratch.singles = {s.pos.TOsquare, s.pos.INCscore, s.Swag0, s.Swag1, s.Swag2,
                     s.Swag3,        s.Swag4,        0,       0};
  return scratch;
}

// Writes the game twice and expects the same text and the state it found, to the last field;
// returns the text.
std::string ExpectUntouched(Console& s, const char* what) {
  const GameState game = CaptureGameState(s);
  const Scratch scratch = CaptureScratch(s);
  const std::string first = GamePgn(s);
  EXPECT_EQ(FirstDifference(game, CaptureGameState(s)), "") << what;
  EXPECT_TRUE(scratch == CaptureScratch(s)) << what;
  EXPECT_EQ(BoardInconsistency(s.pos), "") << what;
  EXPECT_EQ(GamePgn(s), first) << what;
  return first;
}

TEST_F(Pgn, WritingLeavesTheGameExactlyAsItWas) {
  // Castling, en passant (whose make and unmake renumber the piece lists), a promotion,
  // and an en passant square open at the end.
  PlayGame("", ColorWhite,
           {"e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "b8c6", "f6g7", "c8d7", "g7h8", "e7e6", "f1c4",
            "f8d6", "g1e2", "d8h4", "e1g1", "e8c8", "d2d3", "g8h6", "a2a4"});
  // A search's leftovers: the root list at ply 1, a line behind the game, scratch values.
  s.TrPnt[1] = 0;
  MoveList(s.pos, s.tree(), s.memory(), s.opponent, 1);
  for (int i = 1; i <= 4; ++i) {
    s.GameList[s.GameCnt + i] = GameRecord{uint16_t(i), 7, 7, 7, 7, 7, 7, 7};
  }
  for (int sq = 0; sq < 64; ++sq) s.pos.svalue[sq] = static_cast<int16_t>(sq * 3 - 50);
  s.pos.TOsquare = 11;
  s.pos.INCscore = -40;
  s.pos.emtl = {1234, 567};
  ASSERT_GE(s.pos.epsquare, 0);
  const std::string pgn = ExpectUntouched(s, "a game in progress");
  EXPECT_NE(pgn.find("3. exf6 Nc6 4. fxg7 Bd7 5. gxh8=Q e6"), std::string::npos) << pgn;

  s.pos.hashflag = 0;  // keys are not kept while the table is off
  ExpectUntouched(s, "table off");
  s.pos.hashflag = 1;

  // A board the records do not lead to, then a record that is no move where it stands:
  // either way only the position can be written.
  const auto before = s.pos.board;
  s.pos.board[SquareOf("a7")] = PieceNone;
  s.pos.color[SquareOf("a7")] = ColorNone;
  InitializeStats(s.pos);
  EXPECT_NE(ExpectUntouched(s, "a board the records do not lead to")
                .find("{The moves before this position cannot be recovered}"),
            std::string::npos);
  s.pos.board = before;
  s.pos.color[SquareOf("a7")] = ColorBlack;
  InitializeStats(s.pos);
  s.GameList[3].packedMove = PackMove(SquareOf("a2"), SquareOf("a3"));
  EXPECT_NE(ExpectUntouched(s, "records that do not replay")
                .find("{The moves before this position cannot be recovered}"),
            std::string::npos);
}

TEST_F(Pgn, LoadedGameTakenBackAndPlayedOn) {
  const std::vector<std::string> moves = {"e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "b8c6",
                                          "f6g7", "c8d7", "g7h8", "e7e6", "f1c4", "f8d6",
                                          "g1e2", "d8h4", "e1g1", "e8c8"};
  PlayGame("", ColorWhite, moves);
  const std::string played = MovetextOf(GamePgn(s));
  ASSERT_TRUE(SaveGameTo(s, "g.sav"));

  ResetPlayState();
  RememberNewGame(s);
  ASSERT_TRUE(LoadGameFrom(s, "g.sav"));
  const std::string loaded = GamePgn(s);
  EXPECT_NE(loaded.find("[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]"),
            std::string::npos)
      << loaded;
  EXPECT_EQ(MovetextOf(loaded), played);

  // Two moves back and another two played: the same start, the new moves.
  Undo(s);
  Undo(s);
  PlayGame("", ColorWhite, {"b1c3", "h7h6"});
  EXPECT_EQ(OneLine(MovetextOf(GamePgn(s))),
            "1. e4 d5 2. e5 f5 3. exf6 Nc6 4. fxg7 Bd7 5. gxh8=Q e6 6. Bc4 Bd6 7. Ne2 Qh4 8. Nbc3 "
            "h6 * ");
}

}  // namespace
}  // namespace quorvane::test
