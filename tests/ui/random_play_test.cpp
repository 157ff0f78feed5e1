// "random" play without a book: the evaluation's noise comes from the unseeded rand()
// sequence, drawn from the engine's own generator of it. The keys took its first
// kHashCodeDraws values when they were drawn at start-up; they are made by the compiler now,
// and the program still skips those values, so a noisy game goes exactly as it always did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/keys.h"
#include "search/search_fixture.h"
#include "support/engine_run.h"
#include "support/interface.h"

namespace quorvane::test {
namespace {

// The engine's reply to e2e4 searched in this process, to depth 5 with the noise on, its
// draws starting at value skipped + 1 of the unseeded sequence: the nodes and the move.
std::string NoisyReplyInProcess(int skipped) {
  Engine engine;
  Search& s = engine.s;
  ResetEngine(s);
  ResetSearchState(s);
  PlayMoves(s, "e2e4", ColorWhite);
  s.computer = ColorBlack;
  s.opponent = ColorWhite;
  s.MaxSearchDepth = 5;
  s.dither = 6;
  s.eval.noise = GlibcRand(1);  // glibc's unseeded state
  for (int i = 0; i < skipped; ++i) s.eval.noise.Next();
  SelectMove(s, ColorBlack, 1);
  return "Nodes= " + std::to_string(s.NodeCnt) + " reply " +
         MoveText(s.GameList[s.GameCnt].packedMove);
}

// The same reply from the program, at the console with an empty book.
std::string NoisyReplyOfTheProgram() {
  const EngineRun run = RunEngine("random\ndepth\n5\ne2e4\nquit\n");
  EXPECT_EQ(run.status, 0);
  const size_t nodes = run.output.find("Nodes= ");
  const size_t move = run.output.find("My move is: ");
  if (nodes == std::string::npos || move == std::string::npos) return run.output;
  const size_t nodesEnd = run.output.find(' ', nodes + 7);
  return run.output.substr(nodes, nodesEnd - nodes) + " reply " + run.output.substr(move + 12, 4);
}

TEST(RandomPlayTest, NoiseWithoutABookBeginsAfterTheValuesTheKeysOnceTook) {
  const std::string program = NoisyReplyOfTheProgram();
  EXPECT_EQ(program, NoisyReplyInProcess(kHashCodeDraws));
  // The place in the sequence shows: noise from its start searches other nodes.
  EXPECT_NE(program, NoisyReplyInProcess(0));
}

}  // namespace
}  // namespace quorvane::test
