// The board picture, the search report line, console messages and the help text.
#include "ui/display.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board/board.h"
#include "board/state.h"
#include "search/clock.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/commands.h"
#include "ui/flags.h"

namespace quorvane {
namespace {

// SetUp resets the engine state s, and a test then picks console (xboard_mode 0) or xboard (1)
// itself and compares the exact text written to stdout. TearDown puts back the two display flags
// changed here.
class DisplayTest : public ::testing::Test, protected test::ConsoleEngine {
 protected:
  void SetUp() override {
    test::ResetEngine(s);
    test::QuietInterface(s);
  }
  void TearDown() override {
    s.xboard_mode = 1;
    s.reverse = 0;
  }

  // googletest allows one stdout capture at a time, so f must not start a capture of its own.
  template <typename F>
  static std::string Captured(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
};

// White stands at the bottom in capitals, black at the top in small letters. A black pawn is o,
// not p, and a dash marks an empty square.
const char kStartPicture[] =
    "\n"
    " r n b q k b n r\n"
    " o o o o o o o o\n"
    " - - - - - - - -\n"
    " - - - - - - - -\n"
    " - - - - - - - -\n"
    " - - - - - - - -\n"
    " P P P P P P P P\n"
    " R N B Q K B N R\n"
    "\n";

TEST_F(DisplayTest, BoardPictureInBothOrientations) {
  s.xboard_mode = 0;
  EXPECT_EQ(Captured([&] { UpdateDisplay(s, 0, 0, 1, 0); }), kStartPicture);

  // The position is lopsided, so a mirrored board cannot pass for a turned one. With reverse set
  // the picture turns by 180 degrees: Kg1 goes from seventh place in the bottom row to second
  // place in the top row.
  test::SetPosition(s, "w: Kg1 Qd1 Pa2 b: Kb8 Nc6 Ph7");
  s.xboard_mode = 0;
  EXPECT_EQ(Captured([&] { UpdateDisplay(s, 0, 0, 1, 0); }),
            "\n"
            " - k - - - - - -\n"
            " - - - - - - - o\n"
            " - - n - - - - -\n"
            " - - - - - - - -\n"
            " - - - - - - - -\n"
            " - - - - - - - -\n"
            " P - - - - - - -\n"
            " - - - Q - - K -\n"
            "\n");
  s.reverse = 1;
  EXPECT_EQ(Captured([&] { UpdateDisplay(s, 0, 0, 1, 0); }),
            "\n"
            " - K - - Q - - -\n"
            " - - - - - - - P\n"
            " - - - - - - - -\n"
            " - - - - - - - -\n"
            " - - - - - - - -\n"
            " - - - - - n - -\n"
            " o - - - - - - -\n"
            " - - - - - - k -\n"
            "\n");
}

// The third argument asks for a redraw. Without it nothing is printed even at the console,
// although the squares 12 and 28 (e2 and e4) are passed.
TEST_F(DisplayTest, NoPictureWithoutRedrawOrUnderXboard) {
  s.xboard_mode = 0;
  EXPECT_EQ(Captured([&] { UpdateDisplay(s, 12, 28, 0, 1); }), "");
  s.xboard_mode = 1;
  EXPECT_EQ(Captured([&] { UpdateDisplay(s, 0, 0, 1, 0); }), "");
}

// Depth takes 2 columns, then come the mark character, score in 7, time in 5, nodes in 9, three
// spaces and the moves, each followed by a space. So -35 gets four spaces in front and 9998 three.
TEST_F(DisplayTest, ResultsLineFormat) {
  // Moves start at index 1 and a zero entry ends the line, here line[3].
  std::array<uint16_t, kMaxPly> line{};
  const int e2 = test::SquareOf("e2"), e4 = test::SquareOf("e4");
  const int e7 = test::SquareOf("e7"), e5 = test::SquareOf("e5");
  line[1] = PackMove(e2, e4);
  line[2] = PackMove(e7, e5);
  s.Sdepth = 4;
  s.et = 3;
  s.NodeCnt = 12345;
  for (int mode = 0; mode < 2; ++mode) {  // printed in both modes
    s.xboard_mode = mode;
    EXPECT_EQ(Captured([&] { ShowResults(s, -35, line.data(), '&'); }),
              " 4&    -35    3    12345   e2e4 e7e5 \n");
  }
  s.Sdepth = 12;
  s.et = 1234;
  s.NodeCnt = 98765432;
  // The zero now comes first, so no move is printed although line[2] still holds e7e5.
  line[1] = 0;
  EXPECT_EQ(Captured([&] { ShowResults(s, 9998, line.data(), '.'); }),
            "12.   9998 1234 98765432   \n");
  s.Sdepth = 0;
}

TEST_F(DisplayTest, ResultsShowAtMostTwentyMoves) {
  std::array<uint16_t, kMaxPly> line{};
  const int a1 = test::SquareOf("a1"), b1 = test::SquareOf("b1");
  // No entry from index 1 on is zero, so the limit of 20 moves alone must stop the printing.
  for (int i = 1; i < kMaxPly; ++i) line[i] = PackMove(i % 2 ? a1 : b1, i % 2 ? b1 : a1);
  s.Sdepth = 1;
  s.et = 0;
  s.NodeCnt = 0;
  std::string expected = " 1+      0    0        0   ";
  for (int i = 1; i <= 20; ++i) expected += i % 2 ? "a1b1 " : "b1a1 ";
  EXPECT_EQ(Captured([&] { ShowResults(s, 0, line.data(), '+'); }), expected + "\n");
  s.Sdepth = 0;
}

TEST_F(DisplayTest, MessagesOnlyAtTheConsole) {
  s.xboard_mode = 0;
  EXPECT_EQ(Captured([&] { ShowMessage(s, "Illegal Move!!"); }), "Illegal Move!!\n");
  s.xboard_mode = 1;
  EXPECT_EQ(Captured([&] { ShowMessage(s, "Illegal Move!!"); }), "");
  EXPECT_EQ(Captured([&] { ShowHelp(s); }), "");
}

const char kHelpHead[] =
    "\nCHESS command summary\n"
    "g1f3      move from g1 to f3\n"
    "nf3       move knight to f3\n"
    "o-o       castle king side\n"
    "o-o-o     castle queen side\n"
    "level nmoves minutes increment\n"
    "edit      edit board\n"
    "switch    sides with computer\n"
    "white     computer plays white\n"
    "black     computer plays black\n"
    "go        start engine search\n"
    "reverse   board display\n"
    "both      computer match\n"
    "random    randomize play\n"
    "undo      undo last move\n"
    "depth     set maximum search depth\n"
    "post      principle variation\n"
    "hint      suggest a move\n"
    "bd        redraw board\n"
    "force     enter game moves\n"
    "save      game to file\n"
    "get       game from file\n"
    "new       start new game\n"
    "quit      exit CHESS\n";

// The two cases differ in every setting, so optional lines are seen both ways: the easy and random
// lines appear when switched on and are left out otherwise, while the transposition line prints ON
// or OFF.
TEST_F(DisplayTest, HelpTextAndItsStatusLines) {
  s.xboard_mode = 0;
  struct Case {
    int16_t computer, easy, dither, hashflag, depth;
    int32_t level;
    const char* status;
  } cases[] = {
      {ColorBlack, 1, 0, 1, 29, 5,
       "Computer is BLACK\nResponse time: 5\nEasy mode ON\nMaximum Depth: 29\n"
       "Transposition table: ON\n"},
      {ColorWhite, 0, 6, 0, 3, 120,
       "Computer is WHITE\nResponse time: 120\nMaximum Depth: 3\nRandom ON\n\n"
       "Transposition table: OFF\n"},
  };
  for (const Case& c : cases) {
    s.computer = c.computer;
    s.easy = c.easy;
    s.dither = c.dither;
    s.pos.hashflag = c.hashflag;
    s.MaxSearchDepth = c.depth;
    s.Level = c.level;
    EXPECT_EQ(Captured([&] { ShowHelp(s); }), std::string(kHelpHead) + c.status);
  }
  // Back to the values of the first case, so those of the second do not outlast the test.
  s.computer = ColorBlack;
  s.easy = 1;
  s.dither = 0;
  s.pos.hashflag = 1;
  s.MaxSearchDepth = 29;
  s.Level = 5;
}

}  // namespace
}  // namespace quorvane
