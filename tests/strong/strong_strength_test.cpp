// The weaker player (UCI_LimitStrength): more nodes and a narrower choice as the rating rises,
// a choice that never strays past its margin or away from a mate, and a move that is the best
// line most often and another one now and then.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "strong/score.h"
#include "strong/strength.h"

namespace quorvane::strong {
namespace {

TEST(StrongStrengthTest, LimitsGrowWithTheRatingAndHoldAtTheEnds) {
  StrengthLimit before = LimitForElo(kMinElo);
  EXPECT_GT(before.nodes, 0u);
  EXPECT_GT(before.marginCp, 0);
  for (int elo = kMinElo + 25; elo <= kMaxElo; elo += 25) {
    const StrengthLimit l = LimitForElo(elo);
    EXPECT_GT(l.nodes, before.nodes) << elo;
    EXPECT_LE(l.marginCp, before.marginCp) << elo;
    EXPECT_GT(l.spreadCp, 0) << elo;
    // Lines to choose among while a worse one may be chosen; one once none may.
    EXPECT_EQ(l.lines, l.marginCp > 0 ? 4 : 1) << elo;
    before = l;
  }
  EXPECT_EQ(LimitForElo(2400).marginCp, 0);  // from there on the best line is played
  EXPECT_EQ(LimitForElo(kMinElo - 500).nodes, LimitForElo(kMinElo).nodes);
  EXPECT_EQ(LimitForElo(kMaxElo + 500).nodes, LimitForElo(kMaxElo).nodes);
}

TEST(StrongStrengthTest, ChoicesStayWithinTheMarginAndNeverLeaveAMate) {
  std::mt19937 rng(12345);
  const StrengthLimit weak = LimitForElo(kMinElo);
  struct Case {
    std::vector<int> scores;  // best first
    int worst;                // the worst line that may be chosen
  } cases[] = {
      {{50, 40, 20, -200}, 2},  // the last is beyond the margin (200 at the bottom)
      {{50, 50, 50, 50}, 3},
      {{MateIn(3), 300, 250, 200}, 0},  // a mate found is played
      {{300, 250, -MateIn(6)}, 1},      // a line that runs into a mate is never chosen
      {{10}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    int most = 0;
    std::vector<int> seen(c.scores.size() + 1, 0);
    for (int i = 0; i < 2000; ++i) {
      const int k = ChooseLine(c.scores.data(), static_cast<int>(c.scores.size()), weak, rng);
      ASSERT_GE(k, 0);
      ASSERT_LE(k, c.worst) << c.scores.size();
      ++seen[k];
      most = std::max(most, k);
    }
    EXPECT_EQ(most, c.worst) << "every line within the margin is chosen now and then";
    if (c.worst > 0 && c.scores[0] > c.scores[1]) {
      EXPECT_GT(seen[0], seen[1]);
    }
  }
  // The top of the scale always plays the best line.
  const StrengthLimit top = LimitForElo(2450);
  const int scores[] = {50, 49, 48};
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ChooseLine(scores, 3, top, rng), 0);
}

}  // namespace
}  // namespace quorvane::strong
