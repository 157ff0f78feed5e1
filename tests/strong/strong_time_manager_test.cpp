// The strong search's time manager: a search whose best move changes or whose score falls gets
// more time than a settled one, no soft decision reaches past the hard limit, and a fixed or
// unlimited time is never cut short between iterations.
#include <gtest/gtest.h>

#include <cstdint>

#include "strong/time_manager.h"

namespace quorvane {
namespace {

using strong::TimeManager;
using strong::TurnBudget;

struct Situation {
  const char* name;
  double changes;  // best-move changes, decayed
  int drop;        // centipawns lost over the last iterations
};

// The first whole millisecond after which another iteration is not started.
int64_t StopPoint(const TimeManager& tm, const Situation& s, int64_t limit) {
  for (int64_t ms = 0; ms <= limit; ++ms) {
    if (tm.EnoughAfterIteration(ms, s.changes, s.drop)) return ms;
  }
  return limit + 1;
}

TEST(StrongTimeManager, MoreTimeWhenTheSearchIsUnsettledAndNeverPastTheHardLimit) {
  TimeManager tm;
  tm.Start(TurnBudget{400, 1300, false});
  const Situation settled{"settled", 0.0, 0};
  const Situation kinds[] = {
      {"best move changing", 2.0, 0},
      {"score falling", 0.0, 80},
      {"both at once", 3.0, 200},
  };
  const int64_t base = StopPoint(tm, settled, 1300);
  EXPECT_GT(base, 0);
  EXPECT_LT(base, 1300);
  for (const Situation& s : kinds) {
    SCOPED_TRACE(s.name);
    const int64_t stop = StopPoint(tm, s, 1300);
    EXPECT_GT(stop, base);
    EXPECT_LE(stop, 1300) << "the soft decision must come before the hard limit";
  }
  // Out-of-range inputs are clamped, not extrapolated.
  EXPECT_LE(StopPoint(tm, {"absurd", 1e9, 1000000}, 1300), 1300);
  EXPECT_GT(StopPoint(tm, {"absurd settled", 0.0, -1000000}, 1300), 0);
}

TEST(StrongTimeManager, FixedAndUnlimitedTimesAreNotCutBetweenIterations) {
  TimeManager fixed;
  fixed.Start(TurnBudget{1000, 1000, false});  // a time per move: used whole
  TimeManager unlimited;
  unlimited.Start(TurnBudget{0, 0, true});
  for (int64_t ms : {0, 500, 999, 5000}) {
    EXPECT_FALSE(fixed.EnoughAfterIteration(ms, 0.0, 0)) << ms;
    EXPECT_FALSE(unlimited.EnoughAfterIteration(ms, 0.0, 0)) << ms;
    EXPECT_FALSE(unlimited.HardLimitReached(ms)) << ms;
  }
  EXPECT_FALSE(fixed.HardLimitReached(999));
  EXPECT_TRUE(fixed.HardLimitReached(1000));
}

TEST(StrongTimeManager, ARenewedBudgetCountsFromItsStart) {
  TimeManager tm;
  tm.Start(TurnBudget{0, 0, true});  // pondering
  tm.Renew(300, 900, 5000);          // the pondered move was played at 5 s
  EXPECT_FALSE(tm.Unlimited());
  EXPECT_FALSE(tm.HardLimitReached(5899));
  EXPECT_TRUE(tm.HardLimitReached(5900));
  const Situation settled{"settled", 0.0, 0};
  const int64_t stop = StopPoint(tm, settled, 6000);
  EXPECT_GT(stop, 5000);
  EXPECT_LT(stop, 5900);
}

}  // namespace
}  // namespace quorvane
