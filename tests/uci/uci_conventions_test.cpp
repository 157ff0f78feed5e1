// The conventions GUIs and scripts rely on: a movetime searched whole, the sign of Contempt,
// no book in analysis, and the name that tells the two searches apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_run.h"
#include "uci/time_budget.h"

namespace quorvane::test {
namespace {

// The opening book that ships with the program.
std::string ShippedBook() {
  std::ifstream in(ShippedBookPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a UCI script, with the shipped book; each "go" but an infinite one is awaited before
// the next line.
std::string RunUci(const std::vector<std::string>& args, const std::string& script) {
  EngineProcess e(args, {{"quorvane.book", ShippedBook()}});
  if (!e.started()) return "not started";
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    e.Send(line);
    if (line.rfind("go", 0) == 0 && line.find("infinite") == std::string::npos) {
      if (!e.WaitFor("bestmove ", 120)) return e.output() + "\n(no bestmove)";
    }
    if (line == "stop" && !e.WaitFor("bestmove ", 30)) return e.output() + "\n(no bestmove)";
  }
  e.Send("quit");
  e.Wait();
  return e.output();
}

// The last "info depth" line's score.
std::string LastScore(const std::string& out) {
  const size_t at = out.rfind(" score ");
  if (at == std::string::npos) return "";
  std::istringstream in(out.substr(at + 7));
  std::string kind, value;
  in >> kind >> value;
  return kind + " " + value;
}

TEST(UciConventions, MoveTimeIsSearchedWholeAndTheOverheadIsForClocksOnly) {
  struct Case {
    uci::GoLimits go;
    int64_t overhead;
    int64_t hardMs;  // -1: not checked
    int64_t maxHardMs;
  } cases[] = {
      {{-1, 0, 0, 1000}, 30, 1000, 1000},
      {{-1, 0, 0, 300}, 5000, 300, 300},  // an overhead above it no longer makes it instant
      {{-1, 0, 0, 0}, 30, 1, 1},
      // A clock budget keeps the overhead off: a clock of 1 s with 5 s of overhead is spent at
      // once, as before.
      {{1000, 0, 0, -1}, 5000, -1, 1},
      {{60000, 0, 0, -1}, 30, -1, 60000 / 8},
  };
  for (const Case& c : cases) {
    const uci::Budget b = uci::ComputeBudget(c.go, c.overhead);
    if (c.hardMs >= 0) {
      EXPECT_EQ(b.hardMs, c.hardMs) << c.go.moveTime;
      EXPECT_EQ(b.targetMs, uci::kNoLimitMs) << "a movetime search runs to its hard limit";
    }
    EXPECT_LE(b.hardMs, c.maxHardMs) << c.go.time << " " << c.go.moveTime;
  }
}

// After Nf3 Nf6 Ng1 Ng8 twice, Nf3 repeats the start position a third time. A positive Contempt
// avoids the draw, a negative one takes it, whichever search plays.
TEST(UciConventions, PositiveContemptAvoidsDraws) {
  const std::string position =
      "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8\ngo depth 5\n";
  for (const char* search : {"Classic", "Strong"}) {
    const std::string setup = std::string("uci\nsetoption name Search value ") + search +
                              "\nsetoption name OwnBook value false\n";
    const std::string seeks = RunUci({}, setup + "setoption name Contempt value -100\n" + position);
    EXPECT_EQ(BestMove(seeks), "g1f3") << search << "\n" << seeks;
    EXPECT_EQ(LastScore(seeks), "cp 100") << search << "\n" << seeks;
    const std::string avoids = RunUci({}, setup + "setoption name Contempt value 100\n" + position);
    EXPECT_NE(BestMove(avoids), "g1f3") << search << "\n" << avoids;
    EXPECT_NE(BestMove(avoids), "") << search << "\n" << avoids;
    EXPECT_NE(LastScore(avoids), "cp -100") << search << "\n" << avoids;
  }
}

// From the start position the book answers a plain "go" at once; analysis wants a score.
TEST(UciConventions, NoBookInAnalysis) {
  struct Case {
    const char* script;
    bool book;
  } cases[] = {
      {"position startpos\ngo depth 3\n", true},
      {"position startpos\ngo infinite\nstop\n", false},
      {"setoption name UCI_AnalyseMode value true\nposition startpos\ngo depth 3\n", false},
      {"setoption name UCI_AnalyseMode value TRUE\nposition startpos moves e2e4\ngo depth 3\n",
       false},
      {"setoption name UCI_AnalyseMode value true\nsetoption name UCI_AnalyseMode value false\n"
       "position startpos\ngo depth 3\n",
       true},
      // A bad value changes nothing.
      {"setoption name UCI_AnalyseMode value yes\nposition startpos\ngo depth 3\n", true},
  };
  for (const Case& c : cases) {
    for (const char* search : {"Classic", "Strong"}) {
      const std::string out =
          RunUci({}, std::string("uci\nsetoption name Search value ") + search + "\n" + c.script);
      EXPECT_EQ(out.find("info string book move") != std::string::npos, c.book) << search << "\n"
                                                                                << c.script << "\n"
                                                                                << out;
      EXPECT_EQ(out.find("info depth") != std::string::npos, !c.book) << c.script << "\n" << out;
      EXPECT_NE(BestMove(out), "") << c.script;
      if (std::string(c.script).find("value yes") != std::string::npos) {
        EXPECT_NE(out.find("info string bad value for UCI_AnalyseMode: yes"), std::string::npos)
            << out;
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::test
