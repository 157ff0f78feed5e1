// "bench" as engine testers run it: its node counts are the searches' signatures, the same on
// every run and in both front ends, with the two last lines they read; bad arguments are named
// and nothing is searched.
#include "engine/bench.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "search/bench_positions.h"
#include "strong/strong_positions.h"
#include "support/engine_run.h"

namespace quorvane::test {
namespace {

std::vector<std::string> BenchLines(const BenchSettings& settings) {
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(RunBench(
      settings, [&](const std::string& line) { lines.push_back(line); }, &error))
      << error;
  return lines;
}

// The figure after "Nodes searched: " in the output; "" when there is none.
std::string NodesSearched(const std::string& output) {
  const std::string key = "Nodes searched: ";
  const size_t at = output.find(key);
  if (at == std::string::npos) return "";
  return output.substr(at + key.size(), output.find('\n', at) - at - key.size());
}

TEST(BenchTest, CountsAreTheSearchesSignatures) {
  const std::vector<std::string> strong = BenchLines(BenchSettings{});
  ASSERT_GE(strong.size(), 32u);
  EXPECT_EQ(strong.size(), 40u + 4u);  // a line a position, a blank one, the summary, two figures
  EXPECT_EQ(strong[strong.size() - 2], "Nodes searched: " + std::to_string(kStrongBenchSignature))
      << "the strong search visits other nodes than before; if that is meant, change "
         "kStrongBenchSignature in tests/strong/strong_positions.h with kStrongSignature";
  EXPECT_EQ(strong.back().rfind("Nodes/second: ", 0), 0u) << strong.back();

  BenchSettings classic;
  classic.search = SearchKind::Classic;
  const std::vector<std::string> lines = BenchLines(classic);
  ASSERT_EQ(lines.size(), std::size(kPositions) + 4u);
  // Each position is the classic signature's, searched to its own depth to its own count.
  for (size_t i = 0; i < std::size(kPositions); ++i) {
    std::istringstream in(lines[i]);
    std::string word, nodes;
    while (in >> word && word != "nodes") {
    }
    in >> nodes;
    EXPECT_EQ(nodes, std::to_string(kPositions[i].nodes)) << kPositions[i].name << ": " << lines[i];
  }
  EXPECT_EQ(lines[lines.size() - 2], "Nodes searched: " + std::to_string(kSearchSignature));
}

TEST(BenchTest, CommandLineAndUciRepeatTheSameSearches) {
  // Shallow, so quick; the position lines hold no time, so they are compared whole.
  const auto positions = [](const std::string& output) {
    std::string kept;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("position ", 0) == 0 || line.rfind("Nodes searched", 0) == 0) {
        kept += line + "\n";
      }
    }
    return kept;
  };
  struct Case {
    std::vector<std::string> line;
    size_t positions;
  } cases[] = {{{"bench", "6"}, 40}, {{"bench", "classic", "4"}, 10}};
  for (const Case& c : cases) {
    const std::vector<std::string>& line = c.line;
    const EngineRun first = RunEngine("", line);
    const EngineRun second = RunEngine("", line);
    std::string command = "uci\n";
    for (const std::string& w : line) command += w + " ";
    const EngineRun uci = RunEngine(command + "\nquit\n");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(ReadRunFile(first, "stderr.txt"), "");
    const std::string expected = positions(first.output);
    EXPECT_NE(NodesSearched(first.output), "") << first.output;
    size_t lines = 0;
    for (size_t at = 0; (at = expected.find("position ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, c.positions) << expected;
    EXPECT_EQ(positions(second.output), expected);
    EXPECT_EQ(positions(uci.output), expected) << uci.output;
    // A tool, not a game: no game listing.
    EXPECT_EQ(ReadRunFile(first, "chess.lst"), "");
  }
}

TEST(BenchTest, BadArgumentsAreNamedAndNothingIsSearched) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"x"}, "\"x\": not a depth (a whole number from 1 to 28)"},
      {{"0"}, "\"0\": not a depth"},
      {{"29"}, "\"29\": not a depth"},
      {{"-3"}, "\"-3\": not a depth"},
      {{"classic", "30"}, "\"30\": not a depth (a whole number from 1 to 29)"},
      {{"classic", "classic"}, "\"classic\": not a depth"},
      {{"5", "0"}, "\"0\": not a number of threads (a whole number from 1 to 256)"},
      {{"5", "257"}, "\"257\": not a number of threads"},
      {{"classic", "5", "2"}, "\"2\": the classic search runs on one thread"},
      {{"5", "1", "0"}, "\"0\": not a hash size in MB (a whole number from 1 to"},
      {{"5", "1", "99999999"}, "\"99999999\": not a hash size in MB"},
      {{"5", "1", "16", "9"}, "\"9\": too many arguments"},
      {{"5", "1.5"}, "\"1.5\": not a number of threads"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> line = {"bench"};
    line.insert(line.end(), c.args.begin(), c.args.end());
    const EngineRun run = RunEngine("", line);
    const std::string shown = c.args[0] + " ... " + c.args.back();
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.output, "") << shown;
    EXPECT_NE(ReadRunFile(run, "stderr.txt").find(std::string("quorvane bench: ") + c.message),
              std::string::npos)
        << shown << "\n"
        << ReadRunFile(run, "stderr.txt");
  }
  // In UCI mode the refusal is an info string, and the session goes on.
  const EngineRun uci = RunEngine("uci\nbench 5 0\nisready\nquit\n");
  EXPECT_NE(uci.output.find("info string bench: \"0\": not a number of threads"), std::string::npos)
      << uci.output;
  EXPECT_EQ(NodesSearched(uci.output), "");
  EXPECT_NE(uci.output.find("readyok"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::test
