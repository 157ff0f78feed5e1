// The strong search's signature: the bench positions searched to a fixed depth visit exactly
// the same number of nodes, on every copy of the search this machine runs (baseline and
// x86-64-v3), so any unintended change to the strong search fails here.
#include <gtest/gtest.h>

#include <cstdio>

#include "strong_positions.h"
#include "support/code_paths.h"

namespace quorvane::test {
namespace {

TEST(StrongSignatureTest, BenchPositionsSearchTheSameNodes) {
  for (CodePath path : RunnableCodePaths()) {
    const CodePathGuard guard(path);
    unsigned long total = 0;
    for (const BenchPosition& p : kPositions) {
      const StrongRun r = RunStrong(p);
      std::printf("%-10s %-18s depth %2d  nodes %9lu\n", CodePathName(path), p.name, kStrongDepth,
                  static_cast<unsigned long>(r.nodes));
      total += r.nodes;
    }
    EXPECT_EQ(total, kStrongSignature)
        << CodePathName(path)
        << ": the strong search visits other nodes than before; if that is meant, change "
           "kStrongSignature in tests/strong/strong_positions.h and say why in the commit";
  }
}

TEST(StrongSignatureTest, SameSearchTwiceSameNodes) {
  const StrongRun a = RunStrong(kPositions[5], 8);
  const StrongRun b = RunStrong(kPositions[5], 8);
  EXPECT_EQ(a.nodes, b.nodes);
  EXPECT_EQ(a.move, b.move);
  EXPECT_EQ(a.score, b.score);
}

}  // namespace
}  // namespace quorvane::test
