// The strong search's table: the same size again keeps it (nothing allocated, nothing lost), a
// new size frees the old table before it takes the new one, a cleared table reads empty, and
// entries come back as stored.
#include <gtest/gtest.h>

#include "strong/large_memory.h"
#include "strong/table.h"

namespace quorvane::strong {
namespace {

constexpr uint64_t kMb = 1024 * 1024;

TEST(StrongTable, ResizingAllocatesOnlyForANewSizeAndFreesTheOldTableFirst) {
  struct Step {
    int64_t megabytes;
    bool allocates;   // a new block is taken
    bool keepsEntry;  // the entry stored before is still there
  } steps[] = {
      {64, false, true},  // the size it has: nothing happens
      {64, false, true},  // again, as a GUI sends its options every game
      {32, true, false},  // smaller
      {32, false, true},  //
      {96, true, false},  // larger
      {0, true, false},   // below the least: 1 MB
      {1, false, true},   // which is that size
  };
  StrongTable table;
  ASSERT_TRUE(table.Resize(64));
  const uint64_t key = 0x9E3779B97F4A7C15ull;
  int64_t size = 64;
  for (const Step& step : steps) {
    table.Store(key, {0x1234, 55, 40, 7, kBoundExact});
    const LargeMemoryFigures before = LargeMemoryInUse();
    ResetLargeMemoryPeak();
    ASSERT_TRUE(table.Resize(step.megabytes)) << step.megabytes;
    const LargeMemoryFigures after = LargeMemoryInUse();
    const int64_t now = step.megabytes < 1 ? 1 : step.megabytes;
    EXPECT_EQ(table.Megabytes(), now);
    EXPECT_EQ(after.allocations - before.allocations, step.allocates ? 1u : 0u) << now;
    // Never the old table and the new one at once.
    EXPECT_LE(after.peak, before.inUse - static_cast<uint64_t>(size) * kMb +
                              static_cast<uint64_t>(std::max(size, now)) * kMb)
        << now;
    TableData d;
    EXPECT_EQ(table.Probe(key, &d), step.keepsEntry) << now;
    if (step.keepsEntry) {
      EXPECT_EQ(d.move, 0x1234);
      EXPECT_EQ(d.score, 55);
      EXPECT_EQ(d.eval, 40);
      EXPECT_EQ(d.depth, 7);
      EXPECT_EQ(d.bound, kBoundExact);
    }
    size = now;
  }
}

TEST(StrongTable, AClearedTableReadsEmptyAndFillsAgain) {
  StrongTable table;
  ASSERT_TRUE(table.Resize(8));
  for (uint64_t k = 1; k <= 1000; ++k)
    table.Store(k * 0x9E3779B97F4A7C15ull, {1, 2, 3, 4, kBoundLower});
  table.Clear();
  TableData d;
  int found = 0;
  for (uint64_t k = 1; k <= 1000; ++k) found += table.Probe(k * 0x9E3779B97F4A7C15ull, &d);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(table.Hashfull(), 0);
  table.Store(42, {9, 8, 7, 6, kBoundUpper});
  ASSERT_TRUE(table.Probe(42, &d));
  EXPECT_EQ(d.move, 9);
}

// A size the machine cannot give is refused: the search keeps a table of the old size.
TEST(StrongTable, ASizeBeyondReachKeepsTheOldSize) {
  StrongTable table;
  ASSERT_TRUE(table.Resize(16));
  const LargeMemoryFigures before = LargeMemoryInUse();
  EXPECT_FALSE(table.Resize(int64_t{1} << 40));  // a terabyte, beyond 2^32 buckets
  EXPECT_EQ(table.Megabytes(), 16);
  EXPECT_EQ(LargeMemoryInUse().allocations, before.allocations);
}

}  // namespace
}  // namespace quorvane::strong
