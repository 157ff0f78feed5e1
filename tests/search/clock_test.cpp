// Time controls, the per-move target and the periodic clock check.
#include <gtest/gtest.h>

#include "search_fixture.h"

namespace quorvane {
namespace {

using test::SearchTest;

struct TargetCase {
  const char* name;
  int16_t tcflag, tcmoves;
  int32_t level;
  int16_t movesLeft;
  int32_t clock;
  int16_t operatorTime;
  int16_t mode;
  bool continued, steady;
  int32_t ft;
  int32_t want;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

const TargetCase kTargetCases[] = {
    {"FixedLevel", 0, 0, 5, 0, 0, 0, 1, false, false, 0, 5},
    {"FortyInFiveFirstMove", 1, 40, 5, 40, 300, 0, 1, false, false, 0, 8},
    // r = 100 / 13 - 2 = 5; 5 + 50 / 81 = 5.
    {"ConventionalLessOperatorTime", 1, 40, 5, 10, 100, 2, 1, false, false, 0, 5},
    {"WholeGameIsAThirtieth", 2, 0, 5, 0, 600, 0, 1, false, false, 0, 20},
    {"WholeGameLessOperatorTime", 2, 0, 5, 0, 600, 3, 1, false, false, 0, 17},
    {"PonderingIs999", 0, 0, 5, 0, 0, 0, 2, false, false, 0, 999},
    {"NegativeClockRaisedToOne", 2, 0, 5, 0, -90, 0, 1, false, false, 0, 1},
    {"ZeroLevelRaisedToOne", 0, 0, 0, 0, 0, 0, 1, false, false, 0, 1},
    // A continued pondering search with a steady score is charged the pondering time,
    // with no lower limit.
    {"SteadyPonderChargesFt", 0, 0, 5, 0, 0, 0, 1, true, true, 7, -2},
    {"UnsteadyPonderKeepsTarget", 0, 0, 5, 0, 0, 0, 1, true, false, 7, 5},
    // Moves entered for both sides can push a counter below -3: the divisor stays positive.
    {"CounterFarBelowZero", 1, 40, 5, -5, 300, 0, 1, false, false, 0, 300 + (300 * -5) / 81},
};

class TargetTest : public SearchTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetTest, ComputesResponseTime) {
  const TargetCase& c = GetParam();
  s.TCflag = c.tcflag;
  s.TCmoves = c.tcmoves;
  s.Level = c.level;
  s.TimeControl.movesLeft[ColorBlack] = c.movesLeft;
  s.TimeControl.clockSeconds[ColorBlack] = c.clock;
  s.TimeControl.movesLeft[ColorWhite] = 99;  // the other side's figures play no part
  s.TimeControl.clockSeconds[ColorWhite] = 99999;
  s.OperatorTime = c.operatorTime;
  s.ft = c.ft;
  s.ExtraTime = 123;
  ComputeResponseTime(s.clocks(), s.control(), ColorBlack, c.mode, c.continued, c.steady);
  EXPECT_EQ(s.ResponseTime, c.want);
  EXPECT_EQ(s.ExtraTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SearchTest, SetTimeControlFillsBothClocks) {
  s.TCflag = 1;
  s.TCmoves = 40;
  s.TCminutes = 5;
  s.TCseconds = 0;
  s.ft = 9;
  SetTimeControl(s);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 40);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorBlack], 40);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 300);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorBlack], 300);
  EXPECT_EQ(s.ft, 0);
  ComputeResponseTime(s.clocks(), s.control(), ColorWhite, 1, false, false);
  EXPECT_EQ(s.ResponseTime, 8);

  // minutes:seconds: the seconds are added every time the clocks fill.
  s.TCseconds = 30;
  s.TimeControl.clockSeconds = {5, 7};
  SetTimeControl(s);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 330);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorBlack], 330);

  // The long analysis control fits.
  s.TCminutes = 57600;
  s.TCseconds = 0;
  SetTimeControl(s);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 3456000);
}

TEST_F(SearchTest, SetTimeControlWithoutControlSetsLevel) {
  s.TCflag = 0;
  s.TCminutes = 12;
  s.TimeControl.movesLeft = {3, 4};
  s.TimeControl.clockSeconds = {50, 60};
  SetTimeControl(s);
  EXPECT_EQ(s.Level, 12);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorWhite], 0);
  EXPECT_EQ(s.TimeControl.movesLeft[ColorBlack], 0);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 0);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorBlack], 0);
}

TEST_F(SearchTest, ElapsedTimeTurnBoundaryRestartsTheClock) {
  s.NodeCnt = 4000;
  s.ft = 0;
  s.time0 = CurrentTime() - 10;
  ElapsedTime(s, 1);
  EXPECT_GE(s.et, 10);
  EXPECT_LE(s.et, 11);  // a second may tick over
  EXPECT_EQ(s.et0, 0);
  EXPECT_GE(s.time0, CurrentTime() - 1);
  EXPECT_EQ(s.cputimer, 100 * s.et);
  EXPECT_EQ(s.evrate, static_cast<int32_t>(4000 / s.et));
  EXPECT_EQ(s.ETnodes, 4500u);
}

TEST_F(SearchTest, ElapsedTimeWaitsForANewSecond) {
  s.time0 = CurrentTime() + 100;  // a clock that went backwards
  s.et0 = 0;
  s.NodeCnt = 700;
  s.ETnodes = 650;
  s.cputimer = 555;
  ElapsedTime(s, 0);
  EXPECT_EQ(s.et, 0);
  EXPECT_EQ(s.ETnodes, 1150u);  // only advanced by 500
  EXPECT_EQ(s.cputimer, 555);
  EXPECT_EQ(s.timeout, 0);
}

TEST_F(SearchTest, ElapsedTimeNeverStopsTheFirstIteration) {
  s.ResponseTime = 2;
  s.ExtraTime = 0;
  s.et0 = 0;
  s.time0 = CurrentTime() - 30;
  s.Sdepth = 1;
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 0);
  EXPECT_GE(s.et0, 30);

  s.Sdepth = 2;
  s.time0 = CurrentTime() - 40;
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 1);

  // Extra time is part of the allowance.
  s.timeout = 0;
  s.ExtraTime = 100;
  s.time0 = CurrentTime() - 60;
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 0);
}

TEST_F(SearchTest, RateCountsPonderingTimeAndIsZeroWithoutTime) {
  s.NodeCnt = 900;
  s.ft = 0;
  s.time0 = CurrentTime() + 5;
  ElapsedTime(s, 1);
  EXPECT_EQ(s.evrate, 0);
  s.ft = 3;
  s.time0 = CurrentTime() + 5;
  ElapsedTime(s, 1);
  EXPECT_EQ(s.evrate, 300);
}

// The millisecond target under an interface's clock: the target, and a hard limit that
// always leaves the moves still to come (and a margin) their time.
struct MsCase {
  const char* name;
  int16_t tcflag, tcmoves, movesLeft;
  int64_t clockMs;
  int64_t wantTarget, wantHard;
};

void PrintTo(const MsCase& c, std::ostream* os) { *os << c.name; }

const MsCase kMsCases[] = {
    // r = 60000 / 43 = 1395; 1395 + 1395 * 40 / 81 = 2083. Reserve 50 + 1200: 58750 * 3 / 43.
    {"FortyInAMinuteFirstMove", 1, 40, 40, 60000, 2083, 4098},
    // The last move of the period: about a quarter of the clock, at most three quarters of
    // what the reserve leaves.
    {"LastMoveOfThePeriod", 1, 40, 1, 1150, 290, 807},
    // A counter that ran out of step is taken as the next move of a period.
    {"CounterBeyondThePeriod", 1, 40, 90, 60000, 2083, 4098},
    {"CounterBelowOne", 1, 40, -3, 1150, 290, 807},
    // Two minutes for the game: a thirtieth, never more than an eighth of what is left.
    {"WholeGame", 2, 0, 0, 120000, 4000, 14693},
    {"WholeGameAlmostOut", 2, 0, 0, 300, 10, 30},
    // Nothing left: the move is still made, as fast as it can be.
    {"FlagAboutToFall", 2, 0, 0, 20, 1, 1},
    {"ClockBelowZero", 1, 40, 5, -500, 1, 1},
};

class MsTargetTest : public SearchTest, public ::testing::WithParamInterface<MsCase> {};

TEST_P(MsTargetTest, TargetAndHardLimit) {
  const MsCase& c = GetParam();
  s.TCflag = c.tcflag;
  s.TCmoves = c.tcmoves;
  s.TimeControl.movesLeft[ColorWhite] = c.movesLeft;
  s.TimeControl.clockMs[ColorWhite] = c.clockMs;
  s.TimeControl.clockMs[ColorBlack] = 999999;  // the other side's clock plays no part
  s.ExtraTime = 77;
  ComputeMsTarget(s.clocks(), s.control(), ColorWhite);
  EXPECT_EQ(s.ResponseTime, c.wantTarget);
  EXPECT_EQ(s.HardLimitMs, c.wantHard);
  EXPECT_EQ(s.ExtraTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, MsTargetTest, ::testing::ValuesIn(kMsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Whatever the search does within its hard limit, the flag never falls: every move of a
// period spends its whole hard limit plus a delay the interface adds. A whole-game clock
// without increment shrinks by an eighth at most each move, so it lasts a long game even so.
TEST_F(SearchTest, SpendingEveryHardLimitNeverLosesOnTime) {
  struct Control {
    int16_t tcflag, tcmoves;
    int64_t clockMs, incrementMs;
    int moves;
    int64_t delayMs;  // the interface's own latency, charged to us
  } controls[] = {
      {1, 40, 60000, 0, 40, 20},   // 40 moves in a minute, one period
      {1, 40, 120000, 0, 40, 20},  // 40 moves in 2 minutes
      {1, 2, 3000, 0, 2, 20},      // two moves in 3 seconds
      {2, 0, 120000, 0, 50, 20},   // 2 minutes for the game: 50 moves all at the limit
      {2, 0, 60000, 1000, 300, 20},
      {2, 0, 1000, 10, 300, 5},  // a second for the game, 10 ms increment
  };
  for (const Control& c : controls) {
    s.TCflag = c.tcflag;
    s.TCmoves = c.tcmoves;
    int64_t clock = c.clockMs;
    for (int k = 0; k < c.moves; ++k) {
      s.TimeControl.movesLeft[ColorWhite] = static_cast<int16_t>(c.tcmoves - k);
      s.TimeControl.clockMs[ColorWhite] = clock;
      ComputeMsTarget(s.clocks(), s.control(), ColorWhite);
      ASSERT_LE(s.ResponseTime, s.HardLimitMs);
      clock -= s.HardLimitMs + c.delayMs;
      ASSERT_GT(clock, 0) << "control " << c.tcflag << "/" << c.clockMs << " move " << k;
      clock += c.incrementMs;
    }
  }
}

TEST_F(SearchTest, MillisecondTimingStopsAtTheHardLimitFromTheFirstIteration) {
  s.MsTiming = true;
  s.ResponseTime = 1000;
  s.ExtraTime = 0;
  s.HardLimitMs = 5000;
  s.Sdepth = 1;
  s.time0Ms = CurrentTimeMs() - 2000;  // past the target, but the first iteration goes on
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 0);
  s.Sdepth = 2;
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 1);

  s.timeout = 0;
  s.Sdepth = 1;
  s.time0Ms = CurrentTimeMs() - 6000;  // past the hard limit: even the first iteration stops
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 1);

  // Whole seconds no longer decide: a 1-second target means a second, not up to two.
  s.timeout = 0;
  s.Sdepth = 3;
  s.time0 = CurrentTime();
  s.et0 = 0;
  s.time0Ms = CurrentTimeMs() - 1200;
  ElapsedTime(s, 0);
  EXPECT_EQ(s.timeout, 1);
  EXPECT_GE(StopRuleElapsed(s.clocks()), 1200);
}

TEST_F(SearchTest, ReportedClocksGoToTheEngineAndItsOpponent) {
  s.TimeControl.clockSeconds = {10, 20};
  s.TimeControl.clockMs = {10000, 20000};
  s.ReportedEngineCs = 12345;
  s.ReportedOpponentCs = 678;
  ApplyReportedClocks(s.clocks(), ColorBlack);
  EXPECT_EQ(s.TimeControl.clockMs[ColorBlack], 123450);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorBlack], 123);
  EXPECT_EQ(s.TimeControl.clockMs[ColorWhite], 6780);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 6);
  EXPECT_EQ(s.ReportedEngineCs, -1);  // used once
  EXPECT_EQ(s.ReportedOpponentCs, -1);
  ApplyReportedClocks(s.clocks(), ColorWhite);  // nothing new: nothing changes
  EXPECT_EQ(s.TimeControl.clockMs[ColorWhite], 6780);
  ChargeMs(s.clocks(), ColorWhite, 1781);
  EXPECT_EQ(s.TimeControl.clockMs[ColorWhite], 4999);
  EXPECT_EQ(s.TimeControl.clockSeconds[ColorWhite], 4);
}

}  // namespace
}  // namespace quorvane
