// The search's signature as a program of its own, with no test framework: the bench positions
// searched to their fixed depths, a line each (naming a position whose count changed), then
// the total. Exits with 0 when every count is the position's own. CI runs its Windows build
// under Wine, so that every build is shown to search the same nodes.
#include <cstdio>
#include <exception>
#include <memory>

#include "search/bench_positions.h"

int main() {
  using namespace quorvane;
  using namespace quorvane::test;
  unsigned long total = 0;
  bool same = true;
  try {
    const auto engine = std::make_unique<Search>();  // large: kept off the stack
    for (const BenchPosition& p : kPositions) {
      SelectMove(*engine, Prepare(*engine, p), 1);
      const unsigned long nodes = engine->NodeCnt;
      std::printf("%-18s depth %2d  nodes %9lu", p.name, p.depth, nodes);
      if (nodes != p.nodes) {
        std::printf("  DIFFERENT: %lu before", p.nodes);
        same = false;
      }
      std::printf("\n");
      total += nodes;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane_signature: %s\n", e.what());
    return 2;
  }
  same = same && total == kSearchSignature;
  std::printf("total nodes %lu, signature %lu: %s\n", total, kSearchSignature,
              same ? "the same" : "DIFFERENT");
  return same ? 0 : 1;
}
