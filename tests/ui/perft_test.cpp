// perft as engine authors run it, on the command line and in UCI mode: each root move's count
// and "Nodes searched: N" from any position; bad depths and positions are named and nothing
// is counted.
#include "engine/perft.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace quorvane::test {
namespace {

// Runs the real program and compares its perft output with known counts. Each test starts it
// through RunEngine, with command-line words or with a UCI script on standard input, and then
// reads the output and, for command-line runs, the exit status. NodesSearched and MoveLines pick
// the total and the root move lines out of that text. Refused command-line arguments must instead
// leave standard output empty and put their message on standard error.
std::string NodesSearched(const std::string& output) {
  const std::string key = "\nNodes searched: ";
  const size_t at = output.find(key);
  if (at == std::string::npos) return "";
  // The key begins with a newline, so the search for the end of the line starts one past it. For
  // "\nNodes searched: 8902\n" at is 0, the key has 17 characters and the next newline is at 21,
  // which leaves 4 characters: 8902.
  return output.substr(at + key.size(), output.find('\n', at + 1) - at - key.size());
}

int MoveLines(const std::string& output) {
  // The optional letter lets the four promotions on one square count as four lines. The total's
  // own line does not fit the pattern.
  const std::regex line("^[a-h][1-8][a-h][1-8][nbrq]?: [0-9]+$");
  std::istringstream in(output);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += std::regex_match(l, line);
  return n;
}

TEST(PerftTest, CommandLineCountsFromTheStartOrAFen) {
  struct Case {
    std::vector<std::string> args;
    const char* nodes;
    int moves;
  } cases[] = {
      {{"perft", "3"}, "8902", 20},
      {{"perft", "2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
       "2039",
       48},
      // The FEN's fields as separate words, and Chess960 castling letters.
      {{"perft", "3", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR", "w", "HFhf", "-", "2",
        "9"},
       "12189",
       21},
      {{"perft", "1", "8/1P3k2/8/8/8/8/5Kp1/8 w - - 0 1"}, "11", 11},  // four promotions
  };
  // At depth 1 the total equals the number of root moves. In the last case the king on f2 has 7,
  // since the g2 pawn covers f1, and the b7 pawn adds 4 promotions, making 11.
  for (const Case& c : cases) {
    const EngineRun run = RunEngine("", c.args);
    EXPECT_EQ(run.status, 0) << c.args[1];
    EXPECT_EQ(NodesSearched(run.output), c.nodes) << run.output;
    EXPECT_EQ(MoveLines(run.output), c.moves) << run.output;
  }
}

TEST(PerftTest, UciCountsFromThePositionGiven) {
  const EngineRun run = RunEngine(
      "uci\nposition startpos moves e2e4 e7e5 g1f3\ngo perft 3\nisready\n"
      "position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3\ngo perft 2\n"
      "go perft 0\ngo perft x\ngo perft\ngo perft 2 3\nquit\n");
  const std::string& out = run.output;
  const size_t first = out.find("Nodes searched: ");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("\nNodes searched: 23193\n"), std::string::npos) << out;  // 1.e4 e5 2.Nf3
  // Only the second position can print this line; in the first black is to move.
  EXPECT_NE(out.find("\ne5f6: "), std::string::npos) << out;                   // en passant
  EXPECT_NE(out.find("\nNodes searched: 707\n"), std::string::npos) << out;
  EXPECT_NE(out.find("readyok"), std::string::npos);
  EXPECT_EQ(out.find("bestmove"), std::string::npos) << "perft searches nothing";
  size_t refusals = 0;
  for (size_t at = out.find("info string malformed go perft"); at != std::string::npos;
       at = out.find("info string malformed go perft", at + 1)) {
    ++refusals;
  }
  // One each for depth 0, the word x, the absent depth and the extra number after 2.
  EXPECT_EQ(refusals, 4u) << out;
}

TEST(PerftTest, BadArgumentsAreNamedAndNothingIsCounted) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"perft"}, "quorvane perft: a depth is needed (a whole number from 1 to 10)"},
      {{"perft", "0"}, "quorvane perft: \"0\": not a depth (a whole number from 1 to 10)"},
      {{"perft", "11"}, "\"11\": not a depth"},
      {{"perft", "x"}, "\"x\": not a depth"},
      {{"perft", "-2"}, "\"-2\": not a depth"},
      {{"perft", "2", "8/8/8/8 w - - 0 1"}, "\"8/8/8/8 w - - 0 1\": not a position"},
      {{"perft", "2", "4k3/8/8/8/8/8/8/4K3 w K - 0 1"}, "not a position (castling K"},
  };
  // Depths 0 and 11 lie just outside the range of 1 to 10. The last position claims white castling
  // with no rook on h1.
  for (const Case& c : cases) {
    const EngineRun run = RunEngine("", c.args);
    EXPECT_EQ(run.status, 2) << c.args.back();
    EXPECT_EQ(run.output, "") << c.args.back();
    EXPECT_NE(ReadRunFile(run, "stderr.txt").find(c.message), std::string::npos)
        << c.args.back() << "\n"
        << ReadRunFile(run, "stderr.txt");
  }
}

}  // namespace
}  // namespace quorvane::test
