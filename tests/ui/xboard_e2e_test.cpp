// The program under a graphical interface: the protocol replies, and whole games driven the
// way xboard drives an engine that announced our features, against a random opponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/types.h"
#include "engine/session.h"
#include "referee.h"
#include "support/engine_run.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/commands.h"
#include "ui/flags.h"
#include "ui/turn.h"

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

// Analysis under xboard with the strong search goes on after each line the interface sends (a
// move, undo, new, edit) until "exit"; mates are scored as xboard reads them (100000 + moves to
// mate, negative when mated). The classic search's analysis ends with the line that stops it.
TEST(XboardTest, StrongAnalysisGoesOnUntilExit) {
  EngineProcess e({"--search=strong"});
  ASSERT_TRUE(e.started());
  e.Send("xboard\nprotover 2\npost\nanalyze");
  ASSERT_TRUE(e.WaitFor("\n 1.", 30)) << e.output();
  for (const char* line : {"e2e4", "undo", "new", "edit\n#\nKb6\nRh1\nc\nKb8\n.", "h1h2"}) {
    e.Send(line);
    EXPECT_TRUE(e.WaitFor("\n 1.", 30)) << "no analysis after " << line << "\n" << e.output();
  }
  // Black, to move after the waiting move, is mated in two moves.
  ASSERT_TRUE(e.WaitFor("-100002 ", 30)) << e.output();
  e.Send("exit");
  e.Send("force\nh1h8\nbd");  // nothing is analysed after exit
  e.Send("quit");
  EXPECT_EQ(e.Wait(), 0);
  const std::string out = e.output();
  const size_t exitAt = out.rfind("-100002 ");
  EXPECT_EQ(out.find("\n 1.", exitAt), std::string::npos) << out.substr(exitAt);

  // White to move mates at once: +100001.
  EngineProcess mate({"--search=strong"});
  mate.Send("xboard\nprotover 2\npost\nforce\nedit\n#\nKb6\nRh1\nc\nKb8\n.\nanalyze");
  EXPECT_TRUE(mate.WaitFor(" 100001 ", 30)) << mate.output();
  mate.Send("quit");  // ends the program, analysing or not
  EXPECT_EQ(mate.Wait(), 0);

  // The classic search: the move ends the analysis, and its scores are its own.
  const EngineRun classic = RunEngine(
      "xboard\nprotover 2\npost\nforce\nedit\n#\nKb6\nRh1\nc\nKb8\n.\nanalyze\ne2e4\n"
      "exit\nquit\n");
  EXPECT_EQ(classic.status, 0);
  EXPECT_EQ(classic.output.find("100001"), std::string::npos) << classic.output;
}

// The strong search takes the interface's cores (and says so in its features); the classic
// one ignores the word, as any word that is no command, and its replies stay as they are.
TEST(XboardTest, CoresForTheStrongSearchOnly) {
  const std::string session =
      "xboard\nprotover 2\ncores 0\ncores -3\ncores 257\ncores\ncores two\ncores 3\n"
      "new\ndepth\n5\ne2e4\nquit\n";
  const EngineRun classic = RunEngine(session);
  EXPECT_EQ(classic.status, 0);
  const std::string classicOut = AfterStartup(classic.output);
  EXPECT_EQ(classicOut.rfind(kFeatures, 0), 0u) << classicOut;
  EXPECT_EQ(classicOut.find("cores"), std::string::npos) << classicOut;

  const EngineRun strong = RunEngine(session, {"--search=strong"});
  EXPECT_EQ(strong.status, 0);
  const std::string out = AfterStartup(strong.output);
  std::string features = kFeatures;
  features.insert(features.find("feature done=1"), "feature smp=1\n");
  // The strong search says so in its name.
  features.replace(features.find("QM\""), 3, "QM Strong\"");
  EXPECT_EQ(out.rfind(features, 0), 0u) << out;
  const std::string refusals =
      "Error (bad number of cores): cores 0\n"
      "Error (bad number of cores): cores -3\n"
      "Error (bad number of cores): cores 257\n"
      "Error (bad number of cores): cores\n"
      "Error (bad number of cores): cores two\n";
  EXPECT_EQ(out.find(refusals), features.size()) << out;
  EXPECT_EQ(out.find("cores 3"), std::string::npos) << out;
  // Three threads play the reply.
  EXPECT_NE(out.find("\nmove "), std::string::npos) << out;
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
std::string PlayGame(const std::string& level, int16_t engineColor, unsigned seed,
                     bool strong = false) {
  EngineProcess e(strong ? std::vector<std::string>{"--search=strong"}
                         : std::vector<std::string>{});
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
    bool strong;  // --search=strong
  } cases[] = {
      {"level 0 5 0", ColorWhite, 1, false},     {"level 40 5 0", ColorBlack, 2, false},
      {"level 0 0:20 0", ColorWhite, 3, false},  {"level 0 0:20 0", ColorBlack, 4, false},
      {"level 0 0:10 0.1", ColorWhite, 5, true}, {"level 40 5 0.5", ColorBlack, 6, true},
  };
  for (const Case& c : cases) {
    const std::string end = PlayGame(c.level, c.color, c.seed, c.strong);
    const bool fine = end == "engine mates" || end == "stalemate" || end == "resign" ||
                      end == "game is a draw" || end == "record full" || end == "opponent ends it";
    EXPECT_TRUE(fine) << c.level << (c.strong ? " strong" : "") << " seed " << c.seed << ": "
                      << end;
  }
}

// A fractional increment ("level 0 0:10 0.1") counts whole seconds in the classic mode, as it
// always did; the strong search gets the fraction too: on its clock after each move and in
// its time target. The report of the level line is the same in both.
class XboardLevelTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    QuietInterface(s);
    s.beep = 0;
  }
  void TearDown() override { ChooseSearch(s, SearchKind::Classic); }
  // The level line's report.
  std::string Level(const std::string& line) {
    ::testing::internal::CaptureStdout();
    ExecuteCommand(s, "level", line.c_str());
    return ::testing::internal::GetCapturedStdout();
  }
  // The engine (white) moves at depth 2 on its own clock; returns what it gained on it beyond
  // the time it spent.
  int64_t ClockGain() {
    s.MaxSearchDepth = 2;
    s.computer = ColorWhite;
    s.opponent = ColorBlack;
    const int64_t before = s.TimeControl.clockMs[ColorWhite];
    ::testing::internal::CaptureStdout();
    EngineMove(s, ColorWhite, kPlayMove);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("move "), std::string::npos) << out;
    return s.TimeControl.clockMs[ColorWhite] - before + s.etMs;
  }
};

TEST_F(XboardLevelTest, OnlyTheStrongSearchGetsTheFractionOfAnIncrement) {
  struct Case {
    SearchKind search;
    const char* level;
    const char* report;
    int64_t gainMs;
  } cases[] = {
      {SearchKind::Classic, "level 0 0:10 0.1", "0 moves in 10 secs 0 increment", 0},
      {SearchKind::Strong, "level 0 0:10 0.1", "0 moves in 10 secs 0 increment", 100},
      {SearchKind::Classic, "level 40 5 0.5", "40 moves in 300 secs 0 increment", 0},
      {SearchKind::Strong, "level 40 5 0.5", "40 moves in 300 secs 0 increment", 500},
      {SearchKind::Classic, "level 0 1 2.25", "0 moves in 60 secs 2 increment", 2000},
      {SearchKind::Strong, "level 0 1 2.25", "0 moves in 60 secs 2 increment", 2250},
      {SearchKind::Strong, "level 0 1 2.0625", "0 moves in 60 secs 2 increment", 2062},
      {SearchKind::Strong, "level 0 1 3", "0 moves in 60 secs 3 increment", 3000},
      // No fraction for a negative increment, nor where no whole seconds stand before it.
      {SearchKind::Strong, "level 0 1 -0.5", "0 moves in 60 secs 0 increment", 0},
      {SearchKind::Strong, "level 0 1 .5", "0 moves in 60 secs 0 increment", 0},
  };
  for (const Case& c : cases) {
    ChooseSearch(s, c.search);
    ResetEngine(s);
    EXPECT_EQ(Level(c.level), std::string("time control = ") + c.report + "\n") << c.level;
    EXPECT_EQ(ClockGain(), c.gainMs) << c.level;
  }
}

TEST_F(XboardLevelTest, TheStrongSearchSpendsPartOfTheIncrement) {
  ChooseSearch(s, SearchKind::Strong);
  int32_t target[2] = {};
  const char* levels[2] = {"level 0 0:10 0", "level 0 0:10 0.1"};
  for (int i = 0; i < 2; ++i) {
    ResetEngine(s);
    Level(levels[i]);
    ClockGain();
    target[i] = s.ResponseTime;
  }
  EXPECT_GT(target[1], target[0]);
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

// Line 4 of a saved game: both clocks in seconds and both move counters.
std::string ClockLine(const std::string& saved) {
  size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i) at = saved.find('\n', at) + 1;
  return at == std::string::npos ? "" : saved.substr(at, saved.find('\n', at) - at);
}

TEST(XboardTest, ClockReportsSetTheClocksAndBadOnesChangeNothing) {
  // The engine (black) thinks a moment at depth 2; its clock is the one xboard reported.
  const std::string session =
      "xboard\nprotover 2\nnew\nlevel 40 5 0\ndepth\n2\ntime 12345\notim 6789\n"
      "time\ntime -5\ntime 99999999999999999999\ntime 12x\notim abc\notim 1e5\ne2e4\n"
      "save\ng.sav\nquit\n";
  const EngineRun run = RunEngine(session);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("move "), std::string::npos) << run.output;
  EXPECT_EQ(ClockLine(ReadRunFile(run, "g.sav")), "67 123 39 39");
  // At the console the reports are not the engine's business: the clocks are its own.
  const EngineRun console = RunEngine(
      "level 40 5 0\ndepth\n2\ntime 12345\notim 6789\ne2e4\nsave\n"
      "g.sav\nquit\n");
  const std::string line = ClockLine(ReadRunFile(console, "g.sav"));
  EXPECT_EQ(line.substr(line.size() - 6), " 39 39") << line;
  EXPECT_GE(std::stoi(line), 290) << line;
}

// The square code of a saved game's line for sq (256 x piece + colour + 1).
int SavedSquare(const std::string& saved, const std::string& square) {
  std::istringstream in(saved);
  std::string line;
  for (int i = 0; i < 4 + SquareOf(square) + 1 && std::getline(in, line);) ++i;
  return std::stoi(line);
}

TEST(XboardTest, InterfacePromotionPieceIsMadeAndKeptByTakeBackSaveAndLoad) {
  const std::string setup = "new\nforce\nedit\n#\nKe1\nPa7\nc\nKh8\n.\n";
  const EngineRun run = RunEngine("xboard\nprotover 2\n" + setup +
                                  "a7a8n\nsave\nknight.sav\nundo\nsave\nundone.sav\n"
                                  // White to move again, still in force mode.
                                  "black\nforce\na7a8R\nsave\nrook.sav\nnew\nget\nrook.sav\n"
                                  "save\nloaded.sav\nquit\n");
  EXPECT_EQ(run.status, 0);
  const int whiteKnight = 256 * PieceKnight + 1, whitePawn = 256 * PiecePawn + 1;
  const int whiteRook = 256 * PieceRook + 1;
  EXPECT_EQ(SavedSquare(ReadRunFile(run, "knight.sav"), "a8"), whiteKnight);
  EXPECT_EQ(SavedSquare(ReadRunFile(run, "undone.sav"), "a7"), whitePawn);
  EXPECT_EQ(SavedSquare(ReadRunFile(run, "undone.sav"), "a8"), 0);
  EXPECT_EQ(SavedSquare(ReadRunFile(run, "rook.sav"), "a8"), whiteRook);
  EXPECT_EQ(ReadRunFile(run, "loaded.sav"), ReadRunFile(run, "rook.sav"));
  // The console keeps its rule: every promotion makes a queen.
  const EngineRun console = RunEngine(setup + "a7a8n\nsave\nconsole.sav\nquit\n");
  EXPECT_EQ(SavedSquare(ReadRunFile(console, "console.sav"), "a8"), 256 * PieceQueen + 1);
}

// After a take-back in force mode (as an interface takes moves back) the side whose move was
// taken back enters the next move. Outside force mode the colours stay: at the console the
// engine that answered with black plays black again after "undo" and "go".
TEST(XboardTest, TakeBackLeavesTheTurnToTheSideThatMovedBack) {
  const struct {
    const char* session;
    const char* movetext;          // how the game's PGN begins
    const char* absent = nullptr;  // what the PGN must not hold
  } cases[] = {
      {"xboard\nforce\ne2e4\ne7e5\nundo\ne7e6\nd2d4\n", "\n1. e4 e6 2. d4 *\n"},
      {"xboard\nforce\ne2e4\ne7e5\ng1f3\nremove\ne7e6\nd2d4\n", "\n1. e4 e6 2. d4 *\n"},
      {"xboard\nforce\ne2e4\nundo\nundo\nd2d4\ne7e6\n", "\n1. d4 e6 *\n"},
      {"xboard\nforce\ne2e4\ne7e5\nundo\nundo\ne7e6\nd2d4\n", "\n1. d4 *\n"},
      // The engine's reply taken back, and asked for again: a black move, no second white one.
      {"depth\n1\ne2e4\nundo\ngo\n", "\n1. e4 ", "2. "},
      {"depth\n1\ne2e4\nundo\nundo\nd2d4\n", "\n1. d4 ", "2. "},
      {"depth\n1\ne2e4\nremove\nd2d4\n", "\n1. d4 ", "2. "},
      // In force mode at the console too, the turn follows the take-back.
      {"force\ne2e4\ne7e5\nundo\ne7e6\n", "\n1. e4 e6 *"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.session);
    const EngineRun run = RunEngine(std::string(c.session) + "pgn game.pgn\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.find("llegal"), std::string::npos) << run.output;
    const std::string pgn = ReadRunFile(run, "game.pgn");
    EXPECT_NE(pgn.find(std::string("]\n") + c.movetext), std::string::npos) << pgn;
    if (c.absent != nullptr) {
      EXPECT_EQ(pgn.find(c.absent), std::string::npos) << pgn;
    }
  }
}

// A long game: quiet random moves for both sides (a pawn move whenever the count since the
// last one grows long), never one that ends the game.
std::vector<std::string> LongGame(int plies, unsigned seed) {
  Referee ref;
  std::mt19937 rng(seed);
  std::vector<std::string> moves;
  int quiet = 0;
  while (static_cast<int>(moves.size()) < plies) {
    std::vector<std::string> all = ref.LegalMoves();
    std::vector<std::string> calm, pawns;
    for (const std::string& m : all) {
      const int from = SquareOf(m.substr(0, 2)), to = SquareOf(m.substr(2, 2));
      if (ref.position().color[to] != ColorNone) continue;  // no captures: the armies stay on
      (ref.position().board[from] == PiecePawn ? pawns : calm).push_back(m);
    }
    const std::vector<std::string>& pool = (quiet > 40 && !pawns.empty()) ? pawns : calm;
    if (pool.empty()) return {};
    const std::string m = pool[rng() % pool.size()];
    quiet = ref.position().board[SquareOf(m.substr(0, 2))] == PiecePawn ? 0 : quiet + 1;
    ref.Play(m);
    if (ref.LegalMoves().empty()) return {};  // mate or stalemate: try another seed
    moves.push_back(m);
  }
  return moves;
}

TEST(XboardTest, LongGamePlaysOnSavesAndReloads) {
  std::vector<std::string> game;
  for (unsigned seed = 1; game.empty() && seed < 50; ++seed) game = LongGame(400, seed);
  ASSERT_EQ(game.size(), 400u);
  std::string input = "xboard\nprotover 2\nnew\nforce\n";
  for (const std::string& m : game) input += m + "\n";
  input += "white\ndepth\n2\ngo\nsave\nlong.sav\nnew\nget\nlong.sav\nsave\nagain.sav\nquit\n";
  const EngineRun run = RunEngine(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("Illegal move"), std::string::npos);
  EXPECT_EQ(run.output.find("Error"), std::string::npos);
  const size_t at = run.output.find("\nmove ");
  ASSERT_NE(at, std::string::npos) << run.output.substr(run.output.size() - 500);
  // The engine's move is legal after the 400 plies, and the reloaded game is the same.
  Referee ref;
  for (const std::string& m : game) ASSERT_TRUE(ref.Play(m));
  const std::string reply = run.output.substr(at + 6, run.output.find('\n', at + 1) - at - 6);
  EXPECT_TRUE(ref.Play(reply)) << reply;
  const std::string saved = ReadRunFile(run, "long.sav");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 68 + 401);
  EXPECT_EQ(ReadRunFile(run, "again.sav"), saved);
}

TEST(XboardTest, RecordHoldsAnyLegalGameThenRefusesClearly) {
  // Knight moves there and back, up to what the record holds, then one more.
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string input = "xboard\nprotover 2\nnew\nforce\n";
  for (int i = 0; i <= kMaxGamePlies; ++i) input += std::string(cycle[i % 4]) + "\n";
  input += "quit\n";
  const EngineRun run = RunEngine(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(kMaxGamePlies, 12000);  // longer than the fifty-move rule lets any game last
  const std::string out = AfterStartup(run.output);
  EXPECT_EQ(CountOf(out, "Error"), 1) << out.substr(0, 2000);
  EXPECT_NE(out.find("Error (game record full): g1f3\n"), std::string::npos);
}

TEST(XboardTest, EndOfInputWhileAnalysingEndsTheProgram) {
  const EngineRun run = RunEngine("xboard\nanalyze\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(ReadRunFile(run, "chess.lst").empty());
}

}  // namespace
}  // namespace quorvane::test
