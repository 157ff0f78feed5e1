// Two strong engines, each on an engine object of its own and a thread of its own, share
// nothing that changes: every search visits exactly the nodes it visits when the searches run
// one after the other. (A search per thread needs this of the strong engine.)
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "strong_positions.h"

namespace quorvane::test {
namespace {

constexpr int kDepth = 8;

// The bench positions in the order given, or reversed (so the two threads are on different
// positions most of the time), each searched by a fresh strong engine on one engine object.
std::vector<uint64_t> SearchAll(bool reversed) {
  const auto s = std::make_unique<Search>();
  const int n = static_cast<int>(std::size(kPositions));
  std::vector<uint64_t> nodes;
  for (int i = 0; i < n; ++i) {
    nodes.push_back(RunStrong(*s, kPositions[reversed ? n - 1 - i : i], kDepth).nodes);
  }
  return nodes;
}

TEST(StrongConcurrentSearch, TwoEnginesOnTwoThreadsSearchAsTheyDoOneAfterTheOther) {
  const std::vector<uint64_t> forward = SearchAll(false);
  const std::vector<uint64_t> backward = SearchAll(true);

  std::vector<uint64_t> first, second;
  std::thread a([&first] { first = SearchAll(false); });
  std::thread b([&second] { second = SearchAll(true); });
  a.join();
  b.join();

  EXPECT_EQ(first, forward);
  EXPECT_EQ(second, backward);
  EXPECT_EQ(std::vector<uint64_t>(forward.rbegin(), forward.rend()), backward);
}

}  // namespace
}  // namespace quorvane::test
