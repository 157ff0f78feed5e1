// The UCI option Threads: its values, the classic search that keeps one thread node for node,
// and a strong search on four threads that answers the GUI while all of them run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_run.h"
#include "ui/referee.h"

namespace quorvane::test {
namespace {

// The word after "bestmove " in a line.
std::string MoveOf(const std::string& line) {
  std::istringstream in(line.substr(line.find("bestmove ") + 9));
  std::string m;
  in >> m;
  return m;
}

// Waits for the bestmove of the running search; "" when none comes.
std::string AwaitBestMove(EngineProcess& e, int timeout_seconds = 120) {
  std::string rest;
  if (!e.WaitFor("bestmove ", timeout_seconds) || !e.NextLine(&rest)) return "";
  return MoveOf("bestmove " + rest);
}

TEST(UciThreads, BadValuesAreNamedAndKeepTheOldNumber) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("option name Threads type spin default 1 min 1 max 256\n"));
  ASSERT_TRUE(e.WaitFor("uciok\n"));
  struct Case {
    const char* value;
    const char* answer;  // the info string, "" for none
  } cases[] = {
      {"0", "bad value for Threads: 0 (1 to 256); Threads stays 1"},
      {"-4", "bad value for Threads: -4 (1 to 256); Threads stays 1"},
      {"257", "bad value for Threads: 257 (1 to 256); Threads stays 1"},
      {"99999999999999999999",
       "bad value for Threads: 99999999999999999999 (1 to 256); Threads stays 1"},
      {"four", "bad value for Threads: four (1 to 256); Threads stays 1"},
      {"2.5", "bad value for Threads: 2.5 (1 to 256); Threads stays 1"},
      {"3", "the classic search uses one thread; Threads 3 applies to the strong search"},
      {"x", "bad value for Threads: x (1 to 256); Threads stays 3"},
      {"1", ""},
  };
  for (const Case& c : cases) {
    e.Send(std::string("setoption name Threads value ") + c.value);
    e.Send("isready");
    std::string line;
    ASSERT_TRUE(e.NextLine(&line)) << c.value;
    if (c.answer[0] == '\0') {
      EXPECT_EQ(line, "readyok") << c.value;
      continue;
    }
    EXPECT_EQ(line, std::string("info string ") + c.answer);
    ASSERT_TRUE(e.WaitFor("readyok\n"));
  }
  // The strong search takes them silently; switching back to the classic one says it again.
  e.Send("setoption name Threads value 2");
  e.Send("setoption name Search value Strong");
  e.Send("setoption name Threads value 5");
  e.Send("setoption name Search value Classic");
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok\n"));
  const std::string& out = e.output();
  EXPECT_NE(out.find("Threads 2 applies"), std::string::npos);
  EXPECT_EQ(out.find("Threads 5 applies"), out.rfind("Threads 5 applies"));
  EXPECT_NE(out.find("info string the classic search uses one thread; Threads 5 applies"),
            std::string::npos);
  // More threads than cores are taken, and said to be so.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores > 0 && cores < 256) {
    e.Send("setoption name Search value Strong");
    e.Send("setoption name Threads value 256");
    e.Send("isready");
    ASSERT_TRUE(e.WaitFor("readyok\n"));
    EXPECT_NE(e.output().find("info string Threads 256 is more than the " + std::to_string(cores) +
                              " cores of this machine"),
              std::string::npos);
  }
  e.Send("quit");
  EXPECT_EQ(e.Wait(30), 0);
}

// The reports of a search, without the figures that depend on the time.
std::string Reports(const std::string& threads) {
  EngineProcess e;
  if (!e.started()) return "not started";
  const std::vector<std::string> script = {"uci", "setoption name OwnBook value false",
                                           "setoption name Threads value " + threads,
                                           "position startpos moves e2e4 c7c5 g1f3", "go depth 6"};
  for (const std::string& line : script) e.Send(line);
  if (AwaitBestMove(e).empty()) return "no bestmove";
  e.Send("quit");
  e.Wait(30);
  std::istringstream in(e.output());
  std::string kept;
  const std::regex timed(" (nps|time) [0-9]+");
  for (std::string l; std::getline(in, l);) {
    // The iteration lines and the move; a currmove line comes only in a search that is slow.
    const bool iteration = l.rfind("info depth", 0) == 0 && l.find(" pv ") != std::string::npos;
    if (iteration || l.rfind("bestmove", 0) == 0) {
      kept += std::regex_replace(l, timed, "") + "\n";
    }
  }
  return kept;
}

TEST(UciThreads, TheClassicSearchStaysOnOneThreadNodeForNode) {
  const std::string one = Reports("1");
  EXPECT_NE(one.find("info depth 6 "), std::string::npos) << one;
  EXPECT_EQ(Reports("4"), one);
}

TEST(UciThreads, AStrongSearchOnFourThreadsAnswersAtOnce) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  for (const char* line :
       {"uci", "setoption name Search value Strong", "setoption name OwnBook value false",
        "setoption name Hash value 16", "setoption name Threads value 4", "isready"}) {
    e.Send(line);
  }
  ASSERT_TRUE(e.WaitFor("readyok\n"));
  Referee ref;
  ASSERT_TRUE(ref.Play("e2e4"));
  e.Send("position startpos moves e2e4");
  e.Send("go infinite");
  ASSERT_TRUE(e.WaitFor("info depth 6 "));
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok\n"));
  // Taken after the search: the helpers are not changed under it.
  e.Send("setoption name Threads value 2");
  EXPECT_EQ(e.output().find("bestmove"), std::string::npos);  // infinite: still searching
  const auto asked = std::chrono::steady_clock::now();
  e.Send("stop");
  const std::string best = AwaitBestMove(e, 30);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
  std::printf("bestmove %.1f ms after stop\n", ms);
  RecordProperty("stop_to_bestmove_ms", std::to_string(ms));
  EXPECT_TRUE(ref.Play(best)) << best;

  // The threads search again, to a depth and on the clock with pondering.
  e.Send("position startpos moves e2e4 " + best);
  e.Send("go depth 8");
  const std::string reply = AwaitBestMove(e);
  EXPECT_TRUE(ref.Play(reply)) << reply;
  e.Send("setoption name Threads value 3");
  e.Send("go ponder wtime 2000 btime 2000");
  ASSERT_TRUE(e.WaitFor("info depth 4 "));
  e.Send("ponderhit");
  EXPECT_FALSE(AwaitBestMove(e, 30).empty());

  // Quit in the middle of a search ends the program, helpers and all.
  e.Send("position startpos");
  e.Send("go infinite");
  ASSERT_TRUE(e.WaitFor("info depth 5 "));
  e.Send("quit");
  EXPECT_EQ(e.Wait(30), 0);
}

}  // namespace
}  // namespace quorvane::test
