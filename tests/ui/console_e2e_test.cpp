// The program as a person meets it at the console: banner, board, prompts, typed moves in all
// their forms, messages, bad input, the end of input and the keyboard interrupt.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "referee.h"
#include "support/engine_run.h"

namespace quorvane::test {
namespace {

const char kBanner[] =
    "\n"
    "Quorvane 2.03 QM by the Quorvane developers, November 2009\n"
    "xboard protocol support by the Quorvane developers  11-26-2009\n"
    "\n"
    "This version works via a winboard\n"
    "protocol compatible chess interface.\n"
    "type 'exit' or 'quit' to terminate.\n"
    "\n";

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

const char kPrompt[] = "\nYour move is? ";

constexpr size_t kPictureSize = 1 + 8 * 17;

bool IsPictureAt(const std::string& out, size_t at) {
  if (at + kPictureSize > out.size() || out[at] != '\n') return false;
  for (size_t line = 0; line < 8; ++line) {
    const size_t start = at + 1 + line * 17;
    for (size_t k = 0; k < 16; k += 2) {
      if (out[start + k] != ' ' || out[start + k + 1] == ' ' || out[start + k + 1] == '\n') {
        return false;
      }
    }
    if (out[start + 16] != '\n') return false;
  }
  return true;
}

// The last board picture of a transcript: its leading newline and its eight lines; empty when
// there is none.
std::string LastPicture(const std::string& out) {
  for (size_t at = out.size(); at-- > 0;) {
    if (IsPictureAt(out, at)) return out.substr(at, kPictureSize);
  }
  return {};
}

// A saved game with the engine as white to move, the pieces given as (square, code) pairs,
// and quiet plies since the last capture or pawn move (records that never repeat).
std::string SavedGameAtTheMark(const std::map<int, int>& pieces, int quietPlies) {
  std::string text = "1 2 0\n0 0 10 10\n0 0\n0 0 0 0\n";
  for (int sq = 0; sq < 64; ++sq) {
    const auto it = pieces.find(sq);
    text += std::to_string(it == pieces.end() ? 0 : it->second) + "\n";
  }
  for (int i = 0; i <= quietPlies; ++i) text += "1 0 0 0 0 0 0\n";
  return text;
}

TEST(ConsoleTest, AtTheFiftyMoveMarkACaptureOrPawnMoveIsPlayedNotClaimed) {
  constexpr int kWhite = 1, kBlack = 2;
  auto code = [](int piece, int colour) { return 256 * piece + colour; };
  struct Case {
    std::map<int, int> pieces;
    const char* move;  // expected, "" for any
    bool claimed;
  } cases[] = {
      // The rook takes the queen: a capture starts the count afresh.
      {{{6, code(6, kWhite)}, {0, code(4, kWhite)}, {62, code(6, kBlack)}, {56, code(5, kBlack)}},
       "a1a8",
       false},
      // The pawn runs.
      {{{6, code(6, kWhite)}, {44, code(1, kWhite)}, {0, code(6, kBlack)}}, "e6e7", false},
      // Only reversible moves: the hundredth quiet ply draws, and the engine says so.
      {{{6, code(6, kWhite)}, {0, code(4, kWhite)}, {62, code(6, kBlack)}}, "", true},
  };
  for (const Case& c : cases) {
    const EngineRun run = RunEngine("get\nmark.sav\ndepth\n3\ngo\nquit\n", {},
                                    {{"mark.sav", SavedGameAtTheMark(c.pieces, 99)}});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> moves = ConsoleMoves(run.output);
    ASSERT_EQ(moves.size(), 1u) << run.output;
    if (*c.move != '\0') {
      EXPECT_EQ(moves[0], c.move);
    }
    EXPECT_EQ(run.output.find("game is a draw") != std::string::npos, c.claimed) << run.output;
  }
}

TEST(ConsoleTest, StartsWithBannerAndBoardThenPrompts) {
  for (const char* input : {"quit\n", "exit\n", ""}) {  // the end of input is a quit too
    const EngineRun run = RunEngine(input);
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.output, std::string(kBanner) + kStartPicture + kPrompt) << input;
    EXPECT_FALSE(ReadRunFile(run, "chess.lst").empty()) << "listing written on " << input;
  }
}

TEST(ConsoleTest, CommandLineTimeSettingsShowInHelp) {
  struct Case {
    std::vector<std::string> args;
    const char* response;
  } cases[] = {
      {{}, "Response time: 5\n"},
      {{"0"}, "Response time: 5\n"},
      {{"17"}, "Response time: 17\n"},
      {{"abc"}, "Response time: 5\n"},
      {{"1", "9"}, "Response time: 9\n"},  // one move per period: seconds per move
      {{"3", "4", "5"}, "Response time: 5\n"},
  };
  for (const Case& c : cases) {
    const EngineRun run = RunEngine("help\n", c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find(c.response), std::string::npos)
        << (c.args.empty() ? "" : c.args[0]) << "\n"
        << run.output;
  }
}

TEST(ConsoleTest, ConventionalControlFromTheCommandLine) {
  const EngineRun run = RunEngine("depth\n1\ne2e4\nquit\n", {"40", "5"});
  EXPECT_EQ(run.status, 0);
  // The engine's first move: 40 moves left of 40, 300 seconds on its clock.
  EXPECT_NE(run.output.find("\nMove# 1    Target= 8    Clock: 300\n"), std::string::npos)
      << run.output;
}

// Self-play ("both") ends with the game: after a side resigns or is mated the other side
// does not go on moving alone, and the game can be taken up again by hand.
TEST(ConsoleTest, SelfPlayEndsWhenASideResigns) {
  // Black, a bare king against queen and rook, resigns once it sees the mate.
  const EngineRun run = RunEngine("depth\n3\nedit\n#\nKe1\nQd1\nRa1\nc\nKe8\n.\nboth\nbd\nquit\n");
  EXPECT_EQ(run.status, 0);
  const size_t resign = run.output.find("resign\n");
  ASSERT_NE(resign, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("My move is: ", resign), std::string::npos) << run.output;
  // The board after the resignation: black's king still on the board, nothing captured it.
  EXPECT_NE(LastPicture(run.output).find('k'), std::string::npos) << run.output;
}

TEST(ConsoleTest, ShortGameAgainstTheEngine) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("depth");
  e.Send("2");
  Referee ref;
  std::mt19937 rng(7);
  for (int turn = 0; turn < 5; ++turn) {
    const std::string mine = ref.RandomMove(rng, true);
    ASSERT_TRUE(ref.Play(mine));
    e.Send(mine);
    ASSERT_TRUE(e.WaitFor("\nMove# ")) << e.output();
    ASSERT_TRUE(e.WaitFor("My move is: ")) << e.output();
    std::string reply;
    ASSERT_TRUE(e.NextLine(&reply));
    ASSERT_TRUE(ref.Play(reply)) << "engine played " << reply;
    ASSERT_TRUE(e.WaitFor(kPrompt));
  }
  e.Send("quit");
  EXPECT_EQ(e.Wait(), 0);
  EXPECT_NE(e.output().find("depth= "), std::string::npos);
}

// Force mode: every word is typed for the side to move and the engine stays silent, so the
// board picture shows what each form of input did.
TEST(ConsoleTest, EveryNotationOfATypedMove) {
  const char* input =
      "force\n"
      "E2e4\n"  // coordinates, first letter in capitals
      "e5\n"    // pawn: file of origin and target rank
      "Nf3\n"   // piece letter and target
      "nc6\n"
      "bb5\n"
      "a6\n"
      "b:c6\n"  // capture
      "d:c6\n"  // pawn capture
      "o-o\n"   // no castling form is a move
      "O-O\n"
      "E2E4\n"   // neither a move nor a command
      "ke1g1\n"  // castling as the king's long move
      "qe7\n"
      "Rf1e1\n"
      "bg4\n"
      "d2d3\n"
      "h6\n"
      "nd2\n"  // both knights reach d2
      "nb1d2\n"
      "g7g5\n"
      "b2b4\n"
      "g5g4\n"  // blocked by the bishop: no move, ignored
      "f7f5\n"
      "b4b5\n"
      "a6b5\n"
      "c2c4\n"
      "b5c4\n"
      "a2a4\n"
      "c4c3\n"
      "a4a5\n"
      "c3c2\n"
      "a5a6\n"
      "c2d1q\n"  // promotion letter dropped; a capture
      "bd\n"
      "quit\n";
  const EngineRun run = RunEngine(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(CountOf(run.output, "Ambiguous Move!\n"), 1);
  EXPECT_EQ(run.output.find("My move is"), std::string::npos);
  EXPECT_EQ(LastPicture(run.output),
            "\n"
            " r - - - k b n r\n"
            " - o o - q - - -\n"
            " P - o - - - - o\n"
            " - - - - o o o -\n"
            " - - - - P - b -\n"
            " - - - P - N - -\n"
            " - - - N - P P P\n"
            " R - B q R - K -\n")
      << run.output;
}

TEST(ConsoleTest, MoveIntoCheckIsRefused) {
  // Fool's mate position, then the white king tries to step into the queen's line.
  const EngineRun run = RunEngine("force\nf2f3\ne7e5\ng2g4\nd8h4\ne1f2\nbd\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("Illegal Move!!\n"), std::string::npos);
  EXPECT_EQ(LastPicture(run.output),
            "\n"
            " r n b - k b n r\n"
            " o o o o - o o o\n"
            " - - - - - - - -\n"
            " - - - - o - - -\n"
            " - - - - - - P q\n"
            " - - - - - P - -\n"
            " P P P P P - - P\n"
            " R N B Q K B N R\n");
}

TEST(ConsoleTest, ReverseShowsTheBoardFromBlacksSide) {
  const EngineRun run = RunEngine("force\ne2e4\nreverse\nquit\n");
  EXPECT_EQ(LastPicture(run.output),
            "\n"
            " R N B K Q B N R\n"
            " P P P - P P P P\n"
            " - - - - - - - -\n"
            " - - - P - - - -\n"
            " - - - - - - - -\n"
            " - - - - - - - -\n"
            " o o o o o o o o\n"
            " r n b k q b n r\n");
}

TEST(ConsoleTest, BadInputChangesNothing) {
  std::string input;
  input += std::string(5000, 'x') + "\n";  // far too long: one bad line, ignored
  input += "\x01\x02\xff\xfe garbage \x7f\t\r\n";
  input += std::string("e2\0e4\n", 6);  // a NUL ends the line
  input += "\n   \n\t\n";
  input += "level\nlevel abc\nlevel 40\nlevel -5 -5 -5\nlevel 99999999999999999999 1 1\n";
  input += "undo\nremove\nhint\nE2E4\ne2e5\ne9e4\nz\n?\nzero\nlist\nbook\n";
  input += "depth\nnot-a-number\ncontempt\n5\n";
  input += "force\nbd\nquit\n";
  const EngineRun run = RunEngine(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(LastPicture(run.output), std::string(kStartPicture).substr(0, kPictureSize));
  EXPECT_EQ(run.output.find("My move is"), std::string::npos);
  EXPECT_NE(run.output.find("try a1a1\n"), std::string::npos);
  EXPECT_NE(run.output.find("time control = 40 moves in 0 secs 0 increment\n"), std::string::npos);
}

// A line is read to its end, however long, and handled as one line: one that does not fit
// the reader's 255 characters is refused whole, as a line of junk is, whatever it holds.
TEST(ConsoleTest, LongLineIsOneBadLine) {
  const char kAfterE4[] =
      "\n"
      " r n b q k b n r\n"
      " o o o o o o o o\n"
      " - - - - - - - -\n"
      " - - - - - - - -\n"
      " - - - - P - - -\n"
      " - - - - - - - -\n"
      " P P P P - P P P\n"
      " R N B Q K B N R\n";
  const struct {
    std::string line;
    bool played;
  } cases[] = {
      {std::string(251, ' ') + "e2e4", true},        // 255 characters: it fits
      {std::string(251, ' ') + "e2e4\r", true},      // a CRLF line end is no part of the line
      {std::string(252, ' ') + "e2e4", false},       // 256
      {std::string(255, 'a') + " e2e4", false},      // once read as two lines, the second e2e4
      {std::string(1 << 20, 'x') + " e2e4", false},  // a megabyte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line.size()) + " characters");
    const EngineRun run = RunEngine("force\n" + c.line + "\nbd\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(LastPicture(run.output), c.played
                                           ? std::string(kAfterE4)
                                           : std::string(kStartPicture).substr(0, kPictureSize));
    EXPECT_EQ(CountOf(run.output, kPrompt), 4);  // force, the line, bd, quit: one prompt each
  }
}

TEST(ConsoleTest, PromptAtEndOfInputAfterAPrompt) {
  // A prompt that finds the end of input leaves its value; the program then ends normally.
  for (const char* input : {"depth\n", "depth", "contempt\n", "edit\n", "get\n", "save\n"}) {
    const EngineRun run = RunEngine(input);
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_FALSE(ReadRunFile(run, "chess.lst").empty()) << input;
  }
}

TEST(ConsoleTest, EngineMovesAfterWhiteAndGoOrSwitch) {
  Referee ref;
  const EngineRun run = RunEngine("depth\n1\nwhite\ngo\nquit\n");
  std::vector<std::string> moves = ConsoleMoves(run.output);
  ASSERT_EQ(moves.size(), 1u) << run.output;
  EXPECT_TRUE(ref.Play(moves[0]));

  Referee ref2;
  const EngineRun sw = RunEngine("depth\n1\nswitch\nquit\n");
  moves = ConsoleMoves(sw.output);
  ASSERT_EQ(moves.size(), 1u) << sw.output;
  EXPECT_TRUE(ref2.Play(moves[0]));

  // In force mode "go" does not make the engine move.
  const EngineRun forced = RunEngine("depth\n1\nforce\ngo\ngo\nquit\n");
  EXPECT_TRUE(ConsoleMoves(forced.output).empty());
}

TEST(ConsoleTest, AnalyzeAtTheConsolePlaysAndReadsOn) {
  Referee ref;
  const EngineRun run = RunEngine("depth\n2\nanalyze\nquit\nexit\ne7e5\nbd\nexit\n");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> moves = ConsoleMoves(run.output);
  ASSERT_EQ(moves.size(), 1u) << run.output;
  ASSERT_TRUE(ref.Play(moves[0]));
  ASSERT_TRUE(ref.Play("e7e5"));
  // The reply typed after the analysis is black's: its pawn stands on e5.
  const std::string pic = LastPicture(run.output);
  ASSERT_FALSE(pic.empty());
  EXPECT_EQ(pic.substr(1 + 3 * 17, 17), " - - - - o - - -\n") << pic;
}

TEST(ConsoleTest, InterruptWhileWaitingEndsTheProgram) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  ASSERT_TRUE(e.WaitFor(kPrompt));
  e.Interrupt();
  EXPECT_EQ(e.Wait(), 0);
  std::ifstream lst(e.dir() + "/chess.lst");
  EXPECT_TRUE(lst.good());
}

TEST(ConsoleTest, InterruptStopsTheSearchThenEndsTheProgram) {
  EngineProcess e({"1000"});  // far longer than any test may wait
  ASSERT_TRUE(e.started());
  ASSERT_TRUE(e.WaitFor(kPrompt));
  e.Send("white");
  e.Send("go");
  ASSERT_TRUE(e.WaitFor("Move# 1"));
  std::string line;
  ASSERT_TRUE(e.NextLine(&line));  // the rest of the header
  ASSERT_TRUE(e.NextLine(&line));  // the first finished iteration
  e.Interrupt();
  ASSERT_TRUE(e.WaitFor("My move is: ", 60));
  ASSERT_TRUE(e.NextLine(&line, 10));
  Referee ref;
  EXPECT_TRUE(ref.Play(line)) << line;
  ASSERT_TRUE(e.WaitFor(kPrompt, 10));
  e.Interrupt();
  EXPECT_EQ(e.Wait(), 0);
}

TEST(ConsoleTest, PonderingGivesWayToTheUsersMove) {
  EngineProcess e({"1"});
  ASSERT_TRUE(e.started());
  ASSERT_TRUE(e.WaitFor(kPrompt));
  Referee ref;
  e.Send("hard");
  std::mt19937 rng(3);
  for (int turn = 0; turn < 3; ++turn) {
    // After its first move the engine ponders (up to 999 seconds) before it prompts again;
    // the line sent meanwhile must end that at once.
    const std::string mine = ref.RandomMove(rng, true);
    ASSERT_TRUE(ref.Play(mine));
    e.Send(mine);
    ASSERT_TRUE(e.WaitFor("My move is: ", 60)) << e.output();
    std::string reply;
    ASSERT_TRUE(e.NextLine(&reply, 10));
    ASSERT_TRUE(ref.Play(reply)) << reply;
  }
  e.Send("quit");
  EXPECT_EQ(e.Wait(60), 0);
  EXPECT_NE(e.output().find("Target= 999"), std::string::npos) << "it never pondered";
}

TEST(ConsoleTest, SelfPlayRunsToTheEndOfTheGame) {
  const EngineRun run = RunEngine("depth\n2\nboth\n");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> moves = ConsoleMoves(run.output);
  ASSERT_FALSE(moves.empty());
  Referee ref;
  for (const std::string& m : moves) {
    if (m.empty()) break;  // no move: the game is over
    ASSERT_TRUE(ref.Play(m)) << "ply " << ref.plies() << ": " << m;
  }
  const bool ended = run.output.find("mates!") != std::string::npos ||
                     run.output.find("game is a draw") != std::string::npos ||
                     run.output.find("resign") != std::string::npos || ref.plies() > 290;
  EXPECT_TRUE(ended) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  EXPECT_FALSE(ReadRunFile(run, "chess.lst").empty());
}

}  // namespace
}  // namespace quorvane::test
