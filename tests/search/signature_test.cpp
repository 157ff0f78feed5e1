// The search's signature: the bench positions searched to their fixed depths must visit
// exactly the same number of nodes, each its own, so any unintended change to the search fails
// here and names the positions it changed.
#include <gtest/gtest.h>

#include <cstdio>

#include "bench_positions.h"

namespace quorvane::test {
namespace {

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
