// The board editor, take-back, the numeric prompts and the diagnostic dumps.
#include "ui/edit.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/invariants.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "files_fixture.h"
#include "search/clock.h"
#include "support/engine_run.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/flags.h"
#include "ui/input.h"

namespace quorvane::test {
namespace {

using Editor = TempDirTest;
using TakeBack = TempDirTest;
using Prompts = TempDirTest;
using Dumps = TempDirTest;

// Returns a copy of the piece array for a position given as text. The position in s is overwritten
// on the way, so a caller that goes on to edit must reset the play state first.
std::array<int16_t, 64> BoardOf(Search& s, const std::string& text) {
  SetPosition(s, text);
  return s.pos.board;
}
// Piece kinds and colours live in separate arrays, so a full comparison needs this one as well as
// BoardOf. It overwrites the position in s too.
std::array<int16_t, 64> ColorsOf(Search& s, const std::string& text) {
  SetPosition(s, text);
  return s.pos.color;
}

// Runs one whole editor session. The words must be queued on stdin before EditBoard starts,
// because it reads them from there until a full stop or the end of input.
void Edit(Console& s, const std::string& words) {
  FeedStdin(words);
  EditBoard(s);
}

// The starting position, which is also the expected result where an edit must change nothing.
const std::string kStart =
    "w: Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph2 "
    "b: Ra8 Nb8 Bc8 Qd8 Ke8 Bf8 Ng8 Rh8 Pa7 Pb7 Pc7 Pd7 Pe7 Pf7 Pg7 Ph7";

// A word is a piece letter, a file and a rank. # clears the board, c switches colour, x with a
// square empties it, and a full stop ends the edit; without # the edit works on the starting
// position. In the second case black gets Ke8 and Qd4, ce4 switches back to white, and so Pe4 is a
// white pawn. In the last, .a1 takes the black rook off a1 before the edit ends.
TEST_F(Editor, WordsPlaceAndRemovePieces) {
  struct Case {
    std::string words, expected;
  } cases[] = {
      {"# Ke1 Ra1 c Ke8 .", "w: Ke1 Ra1 b: Ke8"},
      {"# Ke1 c Ke8 Qd4 ce4 Pe4 .", "w: Ke1 Pe4 b: Ke8 Qd4"},  // ce4 switches and empties
      {"# Ke1 c c Qd4 c Ke8 .", "w: Ke1 Qd4 b: Ke8"},          // two c return to white
      {"# ke1 qd4 c ke8 nb8 .", "w: Ke1 Qd4 b: Ke8 Nb8"},      // either case
      {"xe2 xd7 .",
       "w: Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Pf2 Pg2 Ph2 "
       "b: Ra8 Nb8 Bc8 Qd8 Ke8 Bf8 Ng8 Rh8 Pa7 Pb7 Pc7 Pe7 Pf7 Pg7 Ph7"},
      {"Q Qz9 Q9e e4 .", kStart},  // no square in the second and third characters
      {"# Ke1\nc\n  Ke8\n\nNc6x .", "w: Ke1 b: Ke8 Nc6"},  // any white space; extra characters
      {"# Ke1 c Ke8 Rh1 Ra1 .a1", "w: Ke1 b: Ke8 Rh1"},    // a full stop with a square
  };
  for (const auto& c : cases) {
    // The expected arrays come first because building them replaces the position in s.
    // ResetPlayState then brings back the starting position for the edit itself.
    const auto wantBoard = BoardOf(s, c.expected);
    const auto wantColor = ColorsOf(s, c.expected);
    ResetPlayState();
    Edit(s, c.words);
    EXPECT_EQ(s.pos.board, wantBoard) << c.words;
    EXPECT_EQ(s.pos.color, wantColor) << c.words;
    EXPECT_EQ(BoardInconsistency(s.pos), "") << c.words;
  }
}

// A refused word is skipped and the edit goes on. Pa1 leaves the rook on a1 standing, and Kd4 is
// ignored while a white king is on e1; after xe1 the king may be placed on d1. The limit of 16 is
// checked against the side's own pieces, so Qd7 is refused although it would take a black pawn
// off, while Qe2 swaps one white piece for another and the count stays 16.
TEST_F(Editor, RefusesPlacementsThatCouldNeverBePlayed) {
  struct Case {
    std::string words, expected;
  } cases[] = {
      {"# Ke1 Ra1 Pa1 Ph8 c Ke8 Pa8 Pd1 .", "w: Ke1 Ra1 b: Ke8"},  // pawns on rank 1 or 8
      {"# Ke1 Kd4 c Ke8 Kd5 .", "w: Ke1 b: Ke8"},                  // a second king
      {"# Ke1 Ke1 xe1 Kd1 c Ke8 .", "w: Kd1 b: Ke8"},              // moving the one king
      {"Qe4 .", kStart},                                           // a 17th white piece
      {"Qd7 .", kStart},  // 17th even when it would take a black piece's square
      {"Qe2 .",           // replacing an own piece keeps 16
       "w: Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Qe2 Pf2 Pg2 Ph2 "
       "b: Ra8 Nb8 Bc8 Qd8 Ke8 Bf8 Ng8 Rh8 Pa7 Pb7 Pc7 Pd7 Pe7 Pf7 Pg7 Ph7"},
  };
  for (const auto& c : cases) {
    const auto wantBoard = BoardOf(s, c.expected);
    const auto wantColor = ColorsOf(s, c.expected);
    ResetPlayState();
    Edit(s, c.words);
    EXPECT_EQ(s.pos.board, wantBoard) << c.words;
    EXPECT_EQ(s.pos.color, wantColor) << c.words;
  }
}

// Two moves and some nonzero counters give the edit something to clear. A GameCnt of -1 means an
// empty game record. The material shows the sums: black's lone king counts 1200, so white's 1750
// is a king plus 550 for the rook.
TEST_F(Editor, NewPositionStartsAFreshRecord) {
  PlayMove(s, ColorWhite, "e2", "e4");
  PlayMove(s, ColorBlack, "e7", "e5");
  s.Game50 = 1;
  s.Sdepth = 4;
  s.pos.kingmoved = {3, 5};
  // Makes sure the move left a mark in Mvboard; otherwise the check for zeros after the edit would
  // prove nothing.
  ASSERT_NE(s.pos.Mvboard[SquareOf("e2")], 0);
  Edit(s, "# Ke1 Ra1 c Ke8 .");
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.Game50, 0);
  EXPECT_EQ(s.Sdepth, 0);
  EXPECT_EQ(s.pos.kingmoved, (std::array<int16_t, 2>{3, 5}));  // both kings at home
  EXPECT_EQ(s.pos.Mvboard, (std::array<int16_t, 64>{}));
  EXPECT_EQ(s.pos.mtl, (std::array<int16_t, 2>{1750, 1200}));
  EXPECT_EQ(BoardInconsistency(s.pos), "");
}

// White's entry comes first. Kd1 is off e1, so that entry becomes 10, while Ke8 leaves black's at
// 0.
TEST_F(Editor, KingsAwayFromHomeCannotCastle) {
  Edit(s, "# Kd1 c Ke8 .");
  EXPECT_EQ(s.pos.kingmoved, (std::array<int16_t, 2>{10, 0}));
  ResetPlayState();
  Edit(s, "# c Ke1 c Kd4 .");  // a king on e1 of either colour counts
  EXPECT_EQ(s.pos.kingmoved, (std::array<int16_t, 2>{0, 10}));
}

// The knights go out and back first, so the pieces stand as at the start but the game has a
// history. That history must not keep the edited position from castling.
TEST_F(Editor, EditedPositionCanCastle) {
  PlayMove(s, ColorWhite, "g1", "f3");
  PlayMove(s, ColorBlack, "g8", "f6");
  PlayMove(s, ColorWhite, "f3", "g1");
  PlayMove(s, ColorBlack, "f6", "g8");
  Edit(s, "# Ke1 Rh1 Ng1 c Ke8 Ra8 .");
  // Lists the target squares of the castling moves for one side. The list for ply 2 starts at
  // TrPnt[2], set to 0 here, and MoveList leaves its end in TrPnt[3].
  const auto castles = [&](int16_t side) {
    s.TrPnt[2] = 0;
    MoveList(s.pos, s.tree(), s.memory(), side, 2);
    std::vector<std::string> found;
    for (int i = s.TrPnt[2]; i < s.TrPnt[3]; ++i)
      if (s.Tree[i].moveFlags & MoveCastle) found.push_back(SquareName(s.Tree[i].toSq));
    return found;
  };
  EXPECT_TRUE(castles(ColorWhite).empty());  // g1 is taken
  EXPECT_EQ(castles(ColorBlack), std::vector<std::string>{"c8"});
  // There is no # here, so this edit continues from the position the first one left and just
  // clears the way between king and rook.
  Edit(s, "xg1 .");
  EXPECT_EQ(castles(ColorWhite), std::vector<std::string>{"g1"});
}

// A position needs both kings, and they may not both be in check. In the last case Rh8 attacks a8
// along the rank and Bb1 attacks e4 through c2 and d3. One king in check is accepted:
// WordsPlaceAndRemovePieces ends with a black rook on h1 facing Ke1 along an empty rank.
TEST_F(Editor, PositionNobodyCanPlayRestoresTheOldOne) {
  const char* cases[] = {
      "# Ke1 .",                // no black king
      "# c Ke8 .",              // no white king
      "# Ke1 c Ke8 Qe1 .",      // the white king taken off by a black queen
      "# Ke1 c Kd2 .",          // kings side by side: both in check
      "# Ke4 Rh8 c Ka8 Bb1 .",  // each king attacked
  };
  for (const char* words : cases) {
    ResetPlayState();
    PlayMove(s, ColorWhite, "e2", "e4");
    PlayMove(s, ColorBlack, "d7", "d5");
    PlayMove(s, ColorWhite, "e4", "d5");
    PlayMove(s, ColorBlack, "c7", "c5");
    // Nonzero values, so that a counter or king entry the refusal failed to restore would show up
    // in the comparison.
    s.Game50 = 2;
    s.Sdepth = 3;
    s.pos.kingmoved = {1, 0};
    const GameState before = CaptureGameState(s);
    s.xboard_mode = 0;
    testing::internal::CaptureStdout();
    Edit(s, words);
    const std::string out = testing::internal::GetCapturedStdout();
    s.xboard_mode = 1;
    EXPECT_EQ(FirstDifference(before, CaptureGameState(s)), "") << words;
    const std::string tail = "Illegal position\n";
    // Just the end of the output is compared, since the editor prints other text first. The min
    // keeps the offset at 0 when the output is shorter than the message; without it the unsigned
    // subtraction would wrap and substr would throw.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), tail.size())), tail) << words;
  }
  // Under xboard the refusal is silent.
  testing::internal::CaptureStdout();
  Edit(s, "# .");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Editor, ConsoleShowsTheEditorsHelp) {
  s.xboard_mode = 0;
  testing::internal::CaptureStdout();
  Edit(s, ".");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n.   exit to main\n#   clear board\nenter piece & location: \n"),
            std::string::npos)
      << out;
}

TEST_F(Editor, EndOfInputEndsTheEdit) {
  Edit(s, "# Ke1 c Ke8");
  EXPECT_EQ(s.pos.board, BoardOf(s, "w: Ke1 b: Ke8"));
}

// The position as take-back must restore it (the piece lists may be in another order).
struct Content {
  std::array<int16_t, 64> board, color, Mvboard;
  std::array<std::array<int16_t, 8>, 2> PawnCnt;
  std::array<int16_t, 2> PieceCnt, mtl, pmtl, castld, kingmoved;
  uint32_t hashkey, hashbd;
  // A field added to Content must be added here and in Now as well, or take-back is no longer
  // checked for it.
  bool operator==(const Content& o) const {
    return board == o.board && color == o.color && Mvboard == o.Mvboard && PawnCnt == o.PawnCnt &&
           PieceCnt == o.PieceCnt && mtl == o.mtl && pmtl == o.pmtl && castld == o.castld &&
           kingmoved == o.kingmoved && hashkey == o.hashkey && hashbd == o.hashbd;
  }
};
// The values are matched to the fields by position. Neighbours such as board, color and Mvboard
// have the same type, so a swapped pair would still compile.
Content Now(const Position& p) {
  return {p.board, p.color,  p.Mvboard,   p.PawnCnt, p.PieceCnt, p.mtl,
          p.pmtl,  p.castld, p.kingmoved, p.hashkey, p.hashbd};
}

// The cases cover moves that change more than a from and a to square: captures, castling,
// promotion and en passant. The en passant cases play the double step first through before,
// because the capture is possible just after it.
TEST_F(TakeBack, RestoresThePositionBeforeTheMove) {
  struct Move {
    int16_t side;
    const char *from, *to;
  };
  struct Case {
    const char* name;
    std::string position;
    std::vector<Move> before;
    Move move;
  } cases[] = {
      {"knight takes", "w: Ke1 Nc3 b: Ke8 Pd5", {}, {ColorWhite, "c3", "d5"}},
      {"pawn takes", "w: Ke1 Pe4 b: Ke8 Pd5", {}, {ColorWhite, "e4", "d5"}},
      {"king steps", "w: Ke1 b: Ke8", {}, {ColorWhite, "e1", "e2"}},
      {"king takes", "w: Ke1 b: Ke8 Nd2", {}, {ColorWhite, "e1", "d2"}},
      {"white castles short", "w: Ke1 Rh1 b: Ke8", {}, {ColorWhite, "e1", "g1"}},
      {"black castles long", "w: Ke1 b: Ke8 Ra8", {}, {ColorBlack, "e8", "c8"}},
      {"promotion", "w: Ke1 Pb7 b: Kh8", {}, {ColorWhite, "b7", "b8"}},
      {"promotion taking", "w: Ke1 Pb7 b: Kh8 Ra8", {}, {ColorWhite, "b7", "a8"}},
      {"black promotion taking", "w: Kh1 Nd1 b: Ke8 Pc2", {}, {ColorBlack, "c2", "d1"}},
      {"white en passant",
       "w: Ke1 Pe5 b: Ke8 Pd7",
       {{ColorBlack, "d7", "d5"}},
       {ColorWhite, "e5", "d6"}},
      {"black en passant",
       "w: Ke1 Pe2 b: Ke8 Pd4",
       {{ColorWhite, "e2", "e4"}},
       {ColorBlack, "d4", "e3"}},
  };
  for (const auto& c : cases) {
    SetPosition(s, c.position);
    for (const auto& m : c.before) PlayMove(s, m.side, m.from, m.to);
    s.TCflag = 1;
    // Both sides start at 10. After the move and its take-back the mover must stand at 11 and the
    // other side still at 10.
    s.TimeControl.movesLeft = {10, 10};
    const Content before = Now(s.pos);
    const int16_t count = s.GameCnt;
    PlayMove(s, c.move.side, c.move.from, c.move.to);
    // Proves that the move changed the position; if it had not, the comparison after Undo would
    // pass without testing anything.
    ASSERT_FALSE(before == Now(s.pos)) << c.name;
    // Set by hand so that the zeros expected below can come from Undo alone.
    s.mate = 1;
    s.Sdepth = 3;
    Undo(s);
    EXPECT_TRUE(before == Now(s.pos)) << c.name;
    EXPECT_EQ(BoardInconsistency(s.pos), "") << c.name;
    EXPECT_EQ(s.GameCnt, count) << c.name;
    EXPECT_EQ(s.mate, 0) << c.name;
    EXPECT_EQ(s.Sdepth, 0) << c.name;
    EXPECT_EQ(s.TimeControl.movesLeft[c.move.side], 11) << c.name;
    EXPECT_EQ(s.TimeControl.movesLeft[otherside[c.move.side]], 10) << c.name;
    s.TCflag = 0;
  }
}

// Eleven half-moves with four captures and a castling. On d5 and f3 a piece that has just captured
// is captured in turn, so the pieces come back correctly only if the record is undone strictly
// from the last move to the first.
TEST_F(TakeBack, WholeGameBackToTheStart) {
  const Content start = Now(s.pos);
  PlayMove(s, ColorWhite, "e2", "e4");
  PlayMove(s, ColorBlack, "d7", "d5");
  PlayMove(s, ColorWhite, "e4", "d5");
  PlayMove(s, ColorBlack, "g8", "f6");
  PlayMove(s, ColorWhite, "g1", "f3");
  PlayMove(s, ColorBlack, "f6", "d5");
  PlayMove(s, ColorWhite, "f1", "e2");
  PlayMove(s, ColorBlack, "c8", "g4");
  PlayMove(s, ColorWhite, "e1", "g1");
  PlayMove(s, ColorBlack, "g4", "f3");
  PlayMove(s, ColorWhite, "e2", "f3");
  // The count must equal the number of PlayMove calls above.
  for (int i = 0; i < 11; ++i) Undo(s);
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_TRUE(start == Now(s.pos));
  EXPECT_EQ(BoardInconsistency(s.pos), "");
}

// Depth is held to 1 through 29 and contempt to -9000 through 9000. A number too long for any
// integer type still ends at the limit, 12abc counts as 12, and input without a leading number, or
// none at all, keeps the old value. Each case starts from depth 10 and contempt 7, so a change to
// the wrong setting shows.
TEST_F(Prompts, DepthAndContemptClampAndLeaveEachOtherAlone) {
  struct Case {
    bool depth;
    std::string input;
    int16_t maxDepth, contempt;
  } cases[] = {
      {true, "5\n", 5, 7},
      {true, "0\n", 1, 7},
      {true, "-3\n", 1, 7},
      {true, "100\n", 29, 7},
      {true, "99999999999999999999\n", 29, 7},
      {true, "12abc\n", 12, 7},
      {true, "abc\n", 10, 7},
      {true, "", 10, 7},
      {false, "5\n", 10, 5},
      {false, "-20000\n", 10, -9000},
      {false, "9001\n", 10, 9000},
      {false, "x\n", 10, 7},
      {false, "", 10, 7},
  };
  for (const auto& c : cases) {
    s.MaxSearchDepth = 10;
    s.contempt = 7;
    FeedStdin(c.input);
    testing::internal::CaptureStdout();
    if (c.depth) {
      SetDepthCommand(s);
    } else {
      SetContemptCommand(s);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.depth ? "depth= " : "contempt= ");
    EXPECT_EQ(s.MaxSearchDepth, c.maxDepth) << c.input;
    EXPECT_EQ(s.contempt, c.contempt) << c.input;
  }
}

// Cuts text into cells of four characters, the width of one printed square; a shorter rest at the
// end is dropped.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> f;
  for (size_t i = 0; i + 4 <= text.size(); i += 4) f.push_back(text.substr(i, 4));
  return f;
}

TEST_F(Dumps, SquareValuesOfTheStartingPosition) {
  testing::internal::CaptureStdout();
  ShowPositionValues(s);
  const std::string out = testing::internal::GetCapturedStdout();
  // Read before ScorePosition runs on the same s.eval, so it is the value ShowPositionValues
  // worked with.
  const int16_t knight = s.eval.Mknight[ColorWhite][SquareOf("b1")];
  int16_t score = 0;
  score = ScorePosition(s.eval, s.pos, s.opponent, s.dither);

  const auto lines = Lines(out);
  ASSERT_EQ(lines.size(), 10u) << out;
  // A cell is a right-aligned number, or a dash for an empty square, with one space after it.
  const std::regex field("( *-?[0-9]+|  -) ");
  std::string emptyRank;
  for (int i = 0; i < 8; ++i) emptyRank += "  - ";
  for (int r = 0; r < 8; ++r) {
    ASSERT_EQ(lines[r].size(), 32u) << lines[r];
    for (const auto& x : Fields(lines[r])) EXPECT_TRUE(std::regex_match(x, field)) << x;
    if (r >= 2 && r <= 5) {
      EXPECT_EQ(lines[r], emptyRank);
    }
  }
  // Eight bytes are just enough for the longest int16_t, -32768, with its space and the closing
  // zero.
  char b1[8];
  std::snprintf(b1, sizeof b1, "%3d ", knight);
  EXPECT_EQ(Fields(lines[0])[1], b1);
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "Score= " + std::to_string(score));
  EXPECT_EQ(out.back(), '\n');
}

// The word is a colour letter and a piece letter. The dump is one run of 64 cells of 4 characters,
// so the score must start at offset 256 once the prompt is cut off. The board must be the same
// afterwards.
TEST_F(Dumps, DebugScoresOnePieceOnEverySquare) {
  s.xboard_mode = 0;
  const auto boardBefore = s.pos.board;
  const auto colorBefore = s.pos.color;
  FeedStdin("wn\n");
  testing::internal::CaptureStdout();
  DebugValues(s);
  std::string out = testing::internal::GetCapturedStdout();
  const std::string prompt = "Enter piece: \n";
  ASSERT_EQ(out.substr(0, prompt.size()), prompt);
  out = out.substr(prompt.size());
  const size_t at = out.find("Score= ");
  ASSERT_EQ(at, 64u * 4) << out;
  EXPECT_EQ(out.find('\n'), std::string::npos);  // no line breaks at all
  char b1[8];
  std::snprintf(b1, sizeof b1, "%3d ", s.eval.Mknight[ColorWhite][SquareOf("b1")]);
  EXPECT_EQ(Fields(out)[1], b1);
  EXPECT_EQ(s.pos.board, boardBefore);
  EXPECT_EQ(s.pos.color, colorBefore);

  FeedStdin("wz\n");  // no such piece: nothing to score
  testing::internal::CaptureStdout();
  DebugValues(s);
  out = testing::internal::GetCapturedStdout().substr(prompt.size());
  std::string zeros;
  for (int i = 0; i < 64; ++i) zeros += "  0 ";
  EXPECT_EQ(out.substr(0, zeros.size()), zeros);

  s.xboard_mode = 1;  // ignored under xboard: nothing read, nothing printed
  FeedStdin("wn\n");
  testing::internal::CaptureStdout();
  DebugValues(s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  char word[8];
  // The word is still waiting on stdin, which shows that DebugValues took no input.
  ASSERT_TRUE(ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "wn");
}

TEST_F(Dumps, DebugScoresEveryPieceLetterOnEverySquare) {
  // A pawn has no value on the first or last rank (it can never stand there): those squares
  // print 0, and nothing reads outside a table (the sanitizer builds check that).
  s.xboard_mode = 0;
  const std::string prompt = "Enter piece: \n";
  // The last two words have an unknown piece letter and none at all. For b, word[1] is the closing
  // zero of the string, so reading it is within bounds.
  for (const char* word : {"wp", "bp", "wn", "bn", "wb", "bb", "wr", "br", "wq", "bq", "wk", "bk",
                           "WP", "bP", "w?", "b"}) {
    FeedStdin(std::string(word) + "\n");
    testing::internal::CaptureStdout();
    DebugValues(s);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.substr(0, prompt.size()), prompt) << word;
    out = out.substr(prompt.size());
    ASSERT_EQ(out.find("Score= "), 64u * 4) << word << ": " << out;
    const std::vector<std::string> fields = Fields(out.substr(0, 64 * 4));
    ASSERT_EQ(fields.size(), 64u) << word;
    const bool pawn = word[1] == 'p' || word[1] == 'P';
    // The four corners a1, h1, a8 and h8 stand for the first and last ranks.
    for (int sq : {0, 7, 56, 63}) {
      if (pawn || word[1] == '?' || word[1] == '\0') {
        EXPECT_EQ(fields[sq], "  0 ") << word << sq;
      }
    }
    if (pawn) {
      // Without this a dump of nothing but zeros would pass for a pawn.
      EXPECT_NE(fields[SquareOf("e4")], "  0 ") << word;
    }
  }
}

// The count is fixed, but the rate depends on the machine, so it need only be above zero.
TEST_F(Dumps, TestCountsGeneratedMoves) {
  testing::internal::CaptureStdout();
  TestSpeed(s);
  const std::string out = testing::internal::GetCapturedStdout();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, std::regex("cnt= 200000  rate= ([0-9]+)\n"))) << out;
  EXPECT_GT(std::stol(m[1]), 0);
}

// A saved game has four lines, then one per square from a1 to h8; with no moves recorded that
// makes 68. A square's number is the piece times 256 plus 1 for white or 2 for black: the white
// king on e1 is 6 * 256 + 1 = 1537, the rook on h1 4 * 256 + 1 = 1025.
TEST(EditEndToEnd, EditedPositionIsSaved) {
  const auto run = RunEngine("xboard\nforce\nedit\n#\nKe1\nRh1\nc\nKe8\n.\nsave\ne.sav\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> lines;
  std::istringstream in(ReadRunFile(run, "e.sav"));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 68u);
  for (int sq = 0; sq < 64; ++sq) {
    const char* want = sq == 4 ? "1537" : sq == 7 ? "1025" : sq == 60 ? "1538" : "0";
    EXPECT_EQ(lines[4 + sq], want) << SquareName(sq);
  }
}

// The edit has no black king and is refused, so the game with its two moves must be back for
// remove to undo them. The pawns then stand on e2 (256 + 1 = 257) and e7 (256 + 2 = 258).
TEST(EditEndToEnd, RefusedEditAndRemoveAtTheConsole) {
  const auto run = RunEngine("force\ne2e4\ne7e5\nedit\n#\nKe1\n.\nremove\nsave\nr.sav\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Illegal position\n"), std::string::npos) << run.output;
  std::istringstream in(ReadRunFile(run, "r.sav"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 68u);  // both moves taken back
  EXPECT_EQ(lines[4 + SquareOf("e2")], "257");
  EXPECT_EQ(lines[4 + SquareOf("e7")], "258");
}

// The prompts must take 3 and -5 themselves, before the command reader sees them. They print no
// line break, so the two appear side by side when nothing else is written in between.
TEST(EditEndToEnd, DepthPromptThroughTheCommandReader) {
  const auto run = RunEngine("xboard\ndepth\n3\ncontempt\n-5\nquit\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("depth= contempt= "), std::string::npos) << run.output;
}

}  // namespace
}  // namespace quorvane::test
