// The engine's turn as an interface meets it: draws it claims and analysis that gives way.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_run.h"

namespace quorvane {
namespace {

TEST(EnginePlay, RepeatedPositionIsClaimedAsADrawUnderXboard) {
  const std::string shuffle = "e2e4\ng8f6\ng1f3\nf6g8\nf3g1\ng8f6\ng1f3\nf6g8\nf3g1\n";
  const test::EngineRun run =
      test::RunEngine("xboard\nnew\nforce\n" + shuffle + "black\ngo\nquit\n", {}, {}, 60);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("\ngame is a draw\n1/2-1/2 {Draw by repetition}\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("\nmove "), std::string::npos) << run.output;
}

TEST(EnginePlay, XboardAnalysisGivesWayToInputAndPlaysNothing) {
  // The whole script is waiting from the start, so the analysis stops at once instead of
  // running for its very long time control.
  const test::EngineRun run = test::RunEngine("xboard\nnew\nanalyze\nexit\nquit\n", {}, {}, 60);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("\nmove "), std::string::npos) << run.output;
}

}  // namespace
}  // namespace quorvane
