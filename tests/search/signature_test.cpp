// The search's signature: the bench positions searched to their fixed depths must visit
// exactly the same number of nodes, each its own, so any unintended change to the search fails
// here and names the positions it changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_positions.h"
#include "search_fixture.h"
#include "support/code_paths.h"

namespace quorvane::test {
namespace {

// What a position's search ends with: the nodes, the score and the principal variation.
struct Outcome {
  unsigned long nodes;
  int score;
  std::string line;
  bool operator==(const Outcome& o) const {
    return nodes == o.nodes && score == o.score && line == o.line;
  }
};

std::vector<Outcome> SearchBenchPositions() {
  test::Engine engine;
  Search& s = engine.s;
  std::vector<Outcome> out;
  for (const BenchPosition& p : kPositions) {
    const int16_t side = Prepare(s, p);
    ::testing::internal::CaptureStdout();
    SelectMove(s, side, 1);
    ::testing::internal::GetCapturedStdout();
    out.push_back({s.NodeCnt, s.GameList[s.GameCnt].gameScore, LineText(s.PrVar.data())});
  }
  return out;
}

// The x86-64-v3 build of the hot code searches exactly as the baseline one: the same nodes,
// scores and lines on every bench position (where the machine runs it).
TEST(SignatureTest, BothCodePathsSearchAlike) {
  if (!MachineHasV3()) GTEST_SKIP() << "this processor runs the baseline code only";
  std::vector<Outcome> results[2];
  for (CodePath path : {CodePath::kBaseline, CodePath::kV3}) {
    test::CodePathGuard guard(path);
    results[path == CodePath::kV3] = SearchBenchPositions();
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  for (size_t i = 0; i < results[0].size(); ++i) {
    EXPECT_TRUE(results[0][i] == results[1][i])
        << kPositions[i].name << ": baseline " << results[0][i].nodes << " nodes, score "
        << results[0][i].score << ", " << results[0][i].line << "; x86-64-v3 "
        << results[1][i].nodes << " nodes, score " << results[1][i].score << ", "
        << results[1][i].line;
  }
}

TEST(SignatureTest, BenchPositionsSearchTheSameNodes) {
  test::Engine engine;
  Search& s = engine.s;
  unsigned long total = 0;
  for (const BenchPosition& p : kPositions) {
    const int16_t side = Prepare(s, p);
    ::testing::internal::CaptureStdout();
    SelectMove(s, side, 1);
    ::testing::internal::GetCapturedStdout();
    std::printf("%-18s depth %2d  nodes %9lu\n", p.name, p.depth,
                static_cast<unsigned long>(s.NodeCnt));
    EXPECT_EQ(s.NodeCnt, p.nodes)
        << p.name
        << " searches other nodes than before; if that is meant, change its count in "
           "tests/search/bench_positions.h and say why in the commit";
    total += s.NodeCnt;
  }
  EXPECT_EQ(total, kSearchSignature);
}

}  // namespace
}  // namespace quorvane::test
