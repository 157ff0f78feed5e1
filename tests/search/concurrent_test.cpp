// Two engine objects searching at once, each on a thread of its own, share nothing that
// changes: every search visits exactly the nodes it visits when the searches run one after
// the other.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_positions.h"

namespace quorvane::test {
namespace {

// The bench positions in the order given (a reversed order on the second engine keeps the two
// threads on different positions most of the time), searched on one engine object.
std::vector<uint32_t> SearchAll(bool reversed) {
  const auto engine = std::make_unique<Search>();
  const int n = static_cast<int>(std::size(kPositions));
  std::vector<uint32_t> nodes;
  for (int i = 0; i < n; ++i) {
    const BenchPosition& p = kPositions[reversed ? n - 1 - i : i];
    SelectMove(*engine, Prepare(*engine, p), 1);
    nodes.push_back(engine->NodeCnt);
  }
  return nodes;
}

TEST(ConcurrentSearch, TwoEnginesOnTwoThreadsSearchAsTheyDoOneAfterTheOther) {
  const std::vector<uint32_t> forward = SearchAll(false);
  const std::vector<uint32_t> backward = SearchAll(true);

  std::vector<uint32_t> first, second;
  std::thread a([&first] { first = SearchAll(false); });
  std::thread b([&second] { second = SearchAll(true); });
  a.join();
  b.join();

  EXPECT_EQ(first, forward);
  EXPECT_EQ(second, backward);
  // The searches are the bench's: together they are its signature.
  unsigned long total = 0;
  for (uint32_t n : first) total += n;
  EXPECT_EQ(total, kSearchSignature);
}

}  // namespace
}  // namespace quorvane::test
