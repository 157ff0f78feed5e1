// The program under a graphical interface: the protocol replies, and whole games driven the
// way xboard drives an engine that announced our features, against a random opponent.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/types.h"
#include "referee.h"
#include "support/engine_run.h"

namespace quorvane::test {
namespace {

const char kFeatures[] =
    "\nfeature colors=1\n"
    "feature myname=\"Quorvane 2.03 QM\"\n"
    "feature time=1\n"
    "feature pause=0\n"
    "feature sigint=0\n"
    "feature sigterm=0\n"
    "feature reuse=0\n"
    "feature analyze=1\n"
    "feature done=1\n";

// Everything after the start-up (banner, board and the one prompt before "xboard").
std::string AfterStartup(const std::string& out) {
  const std::string prompt = "\nYour move is? ";
  const size_t at = out.find(prompt);
  return at == std::string::npos ? out : out.substr(at + prompt.size());
}

TEST(XboardTest, ProtocolRepliesAndNoPrompts) {
  const EngineRun run = RunEngine(
      "xboard\nprotover 2\naccepted colors\nrejected pause\nhelp\nbd\nnew\nhint\n"
      "ping 4\ntime 100\notim 100\nnopost\nundo\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(AfterStartup(run.output), std::string(kFeatures) + "try a1a1\n");
}

TEST(XboardTest, LevelReports) {
  struct Case {
    const char* line;
    const char* report;
  } cases[] = {
      {"level 40 5 0", "time control = 40 moves in 300 secs 0 increment\n"},
      {"level 0 2 12", "time control = 0 moves in 120 secs 12 increment\n"},
      {"level 0 0:20 0", "time control = 0 moves in 20 secs 0 increment\n"},
      {"level 40 5:30 2", "time control = 40 moves in 330 secs 2 increment\n"},
      {"level 1 7 0", "time control = 1 moves in 7 secs 0 increment\n"},
      {"level 0 9999 9999", "time control = infinite [wb analysis mode]\n"},
      {"level 0 9999 5", "time control = 0 moves in 599940 secs 5 increment\n"},
      {"level 40", "time control = 40 moves in 0 secs 0 increment\n"},
      {"level", "time control = 0 moves in 0 secs 0 increment\n"},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"", "xboard\n"}) {  // reported in both modes
      const EngineRun run = RunEngine(std::string(mode) + c.line + "\nquit\n");
      EXPECT_NE(AfterStartup(run.output).find(c.report), std::string::npos) << c.line << "\n"
                                                                            << run.output;
    }
  }
}

TEST(XboardTest, IllegalMoveIsReported) {
  const EngineRun run = RunEngine("xboard\nforce\nf2f3\ne7e5\ng2g4\nd8h4\ne1f2\nnf3\ne2e4\nquit\n");
  // White is mated: each of its moves is refused; nf3 (the square is its own) is no move and
  // gets no answer.
  EXPECT_EQ(AfterStartup(run.output), "Illegal move kf2\nIllegal move pe4\n");
}

// Plays one whole game: the engine takes colour engineColor, the opponent plays seeded random
// legal moves. Returns how it ended.
std::string PlayGame(const std::string& level, int16_t engineColor, unsigned seed) {
  EngineProcess e;
  if (!e.started()) return "not started";
  Referee ref;
  std::mt19937 rng(seed);
  std::string moves;  // the game so far, for the failure message
  // xboard may speak before the banner is out.
  e.Send("xboard");
  e.Send("protover 2");
  if (!e.WaitFor("feature done=1\n")) return "no features";
  for (const char* f :
       {"colors", "myname", "time", "pause", "sigint", "sigterm", "reuse", "analyze", "done"}) {
    e.Send(std::string("accepted ") + f);
  }
  e.Send("new");
  e.Send("random");
  e.Send(level);
  e.Send("depth");  // keeps each move short
  e.Send("3");
  if (!e.WaitFor("depth= ")) return "no depth prompt";  // printed without a newline
  e.Send("post");
  e.Send("hard");
  e.Send("easy");
  e.Send("force");
  e.Send("computer");
  if (engineColor == ColorWhite) {
    e.Send("black");
    e.Send("time 2000");
    e.Send("otim 2000");
    e.Send("white");
    e.Send("go");
  } else {
    e.Send("time 2000");
    e.Send("otim 2000");
    const std::string first = ref.RandomMove(rng, true);
    ref.Play(first);
    moves += first + " ";
    e.Send(first);
    e.Send("black");
    e.Send("go");
  }
  for (;;) {
    // The engine's turn.
    std::string line;
    for (;;) {
      if (!e.NextLine(&line, 60)) {
        return ref.plies() > 290 ? "record full"
                                 : "engine went silent at ply " + std::to_string(ref.plies());
      }
      if (line.rfind("move ", 0) == 0) break;
      if (line == "resign" || line == "game is a draw") {
        e.Send("result 1/2-1/2 {over}");
        e.Send("quit");
        return e.Wait() == 0 ? line : "bad exit";
      }
      if (line.rfind("Illegal move", 0) == 0) return "engine refused " + line;
    }
    const std::string mv = line.substr(5);
    if (!ref.Play(mv)) return "illegal engine move " + mv + " after " + moves;
    moves += mv + " ";
    if (ref.LegalMoves().empty()) {
      const bool mate = ref.InCheck();
      e.Send(mate ? (engineColor == ColorWhite ? "result 1-0 {White mates}"
                                               : "result 0-1 {Black mates}")
                  : "result 1/2-1/2 {Stalemate}");
      e.Send("quit");
      if (e.Wait() != 0) return "bad exit";
      return mate ? "engine mates" : "stalemate";
    }
    // The opponent's turn.
    const std::string reply = ref.RandomMove(rng, true);
    ref.Play(reply);
    moves += reply + " ";
    e.Send("time 1900");
    e.Send("otim 1900");
    e.Send(reply);
    if (ref.LegalMoves().empty()) {
      e.Send(ref.InCheck() ? "result 0-1 {mated}" : "result 1/2-1/2 {Stalemate}");
      e.Send("quit");
      return e.Wait() == 0 ? "opponent ends it" : "bad exit";
    }
  }
}

TEST(XboardTest, WholeGamesToTheirEnd) {
  struct Case {
    const char* level;
    int16_t color;
    unsigned seed;
  } cases[] = {
      {"level 0 5 0", ColorWhite, 1},
      {"level 40 5 0", ColorBlack, 2},
      {"level 0 0:20 0", ColorWhite, 3},
      {"level 0 0:20 0", ColorBlack, 4},
  };
  for (const Case& c : cases) {
    const std::string end = PlayGame(c.level, c.color, c.seed);
    const bool fine = end == "engine mates" || end == "stalemate" || end == "resign" ||
                      end == "game is a draw" || end == "record full" || end == "opponent ends it";
    EXPECT_TRUE(fine) << c.level << " seed " << c.seed << ": " << end;
  }
}

TEST(XboardTest, AnalyzeReportsWithoutPlaying) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("xboard");
  e.Send("protover 2");
  ASSERT_TRUE(e.WaitFor("feature done=1\n"));
  e.Send("new");
  e.Send("force");
  e.Send("analyze");
  std::string line;
  ASSERT_TRUE(e.NextLine(&line, 60));  // a first report: the search runs
  EXPECT_EQ(line.rfind(" 1.", 0), 0u) << line;
  // "quit" is ignored while analysing, "exit" leaves the analysis; both stop the search.
  e.Send("quit");
  e.Send("exit");
  e.Send("hint");
  ASSERT_TRUE(e.WaitFor("try ", 60)) << e.output();
  // The position is still the interface's: white's move is accepted, and the engine answers
  // it for black.
  e.Send("e2e4");
  e.Send("black");
  e.Send("depth");
  e.Send("1");
  ASSERT_TRUE(e.WaitFor("depth= "));
  e.Send("go");
  ASSERT_TRUE(e.WaitFor("move ", 60));
  ASSERT_TRUE(e.NextLine(&line));
  Referee ref;
  ASSERT_TRUE(ref.Play("e2e4"));
  EXPECT_TRUE(ref.Play(line)) << line;
  EXPECT_EQ(e.output().find("Illegal move"), std::string::npos);
  e.Send("quit");
  EXPECT_EQ(e.Wait(), 0);
}

TEST(XboardTest, EndOfInputWhileAnalysingEndsTheProgram) {
  const EngineRun run = RunEngine("xboard\nanalyze\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(ReadRunFile(run, "chess.lst").empty());
}

}  // namespace
}  // namespace quorvane::test
