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
  TCflag = c.tcflag;
  TCmoves = c.tcmoves;
  Level = c.level;
  TimeControl.movesLeft[ColorBlack] = c.movesLeft;
  TimeControl.clockSeconds[ColorBlack] = c.clock;
  TimeControl.movesLeft[ColorWhite] = 99;  // the other side's figures play no part
  TimeControl.clockSeconds[ColorWhite] = 99999;
  OperatorTime = c.operatorTime;
  ft = c.ft;
  ExtraTime = 123;
  ComputeResponseTime(ColorBlack, c.mode, c.continued, c.steady);
  EXPECT_EQ(ResponseTime, c.want);
  EXPECT_EQ(ExtraTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, SetTimeControlFillsBothClocks) {
  TCflag = 1;
  TCmoves = 40;
  TCminutes = 5;
  TCseconds = 0;
  ft = 9;
  SetTimeControl();
  EXPECT_EQ(TimeControl.movesLeft[ColorWhite], 40);
  EXPECT_EQ(TimeControl.movesLeft[ColorBlack], 40);
  EXPECT_EQ(TimeControl.clockSeconds[ColorWhite], 300);
  EXPECT_EQ(TimeControl.clockSeconds[ColorBlack], 300);
  EXPECT_EQ(ft, 0);
  ComputeResponseTime(ColorWhite, 1, false, false);
  EXPECT_EQ(ResponseTime, 8);

  // minutes:seconds: the seconds are added every time the clocks fill.
  TCseconds = 30;
  TimeControl.clockSeconds = {5, 7};
  SetTimeControl();
  EXPECT_EQ(TimeControl.clockSeconds[ColorWhite], 330);
  EXPECT_EQ(TimeControl.clockSeconds[ColorBlack], 330);

  // The long analysis control fits.
  TCminutes = 57600;
  TCseconds = 0;
  SetTimeControl();
  EXPECT_EQ(TimeControl.clockSeconds[ColorWhite], 3456000);
}

TEST_F(SearchTest, SetTimeControlWithoutControlSetsLevel) {
  TCflag = 0;
  TCminutes = 12;
  TimeControl.movesLeft = {3, 4};
  TimeControl.clockSeconds = {50, 60};
  SetTimeControl();
  EXPECT_EQ(Level, 12);
  EXPECT_EQ(TimeControl.movesLeft[ColorWhite], 0);
  EXPECT_EQ(TimeControl.movesLeft[ColorBlack], 0);
  EXPECT_EQ(TimeControl.clockSeconds[ColorWhite], 0);
  EXPECT_EQ(TimeControl.clockSeconds[ColorBlack], 0);
}

TEST_F(SearchTest, ElapsedTimeTurnBoundaryRestartsTheClock) {
  NodeCnt = 4000;
  ft = 0;
  time0 = CurrentTime() - 10;
  ElapsedTime(1);
  EXPECT_GE(et, 10);
  EXPECT_LE(et, 11);  // a second may tick over
  EXPECT_EQ(et0, 0);
  EXPECT_GE(time0, CurrentTime() - 1);
  EXPECT_EQ(cputimer, 100 * et);
  EXPECT_EQ(evrate, static_cast<int32_t>(4000 / et));
  EXPECT_EQ(ETnodes, 4500u);
}

TEST_F(SearchTest, ElapsedTimeWaitsForANewSecond) {
  time0 = CurrentTime() + 100;  // a clock that went backwards
  et0 = 0;
  NodeCnt = 700;
  ETnodes = 650;
  cputimer = 555;
  ElapsedTime(0);
  EXPECT_EQ(et, 0);
  EXPECT_EQ(ETnodes, 1150u);  // only advanced by 500
  EXPECT_EQ(cputimer, 555);
  EXPECT_EQ(timeout, 0);
}

TEST_F(SearchTest, ElapsedTimeNeverStopsTheFirstIteration) {
  ResponseTime = 2;
  ExtraTime = 0;
  et0 = 0;
  time0 = CurrentTime() - 30;
  Sdepth = 1;
  ElapsedTime(0);
  EXPECT_EQ(timeout, 0);
  EXPECT_GE(et0, 30);

  Sdepth = 2;
  time0 = CurrentTime() - 40;
  ElapsedTime(0);
  EXPECT_EQ(timeout, 1);

  // Extra time is part of the allowance.
  timeout = 0;
  ExtraTime = 100;
  time0 = CurrentTime() - 60;
  ElapsedTime(0);
  EXPECT_EQ(timeout, 0);
}

TEST_F(SearchTest, RateCountsPonderingTimeAndIsZeroWithoutTime) {
  NodeCnt = 900;
  ft = 0;
  time0 = CurrentTime() + 5;
  ElapsedTime(1);
  EXPECT_EQ(evrate, 0);
  ft = 3;
  time0 = CurrentTime() + 5;
  ElapsedTime(1);
  EXPECT_EQ(evrate, 300);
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
  TCflag = c.tcflag;
  TCmoves = c.tcmoves;
  TimeControl.movesLeft[ColorWhite] = c.movesLeft;
  TimeControl.clockMs[ColorWhite] = c.clockMs;
  TimeControl.clockMs[ColorBlack] = 999999;  // the other side's clock plays no part
  ExtraTime = 77;
  ComputeMsTarget(ColorWhite);
  EXPECT_EQ(ResponseTime, c.wantTarget);
  EXPECT_EQ(HardLimitMs, c.wantHard);
  EXPECT_EQ(ExtraTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, MsTargetTest, ::testing::ValuesIn(kMsCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    TCflag = c.tcflag;
    TCmoves = c.tcmoves;
    int64_t clock = c.clockMs;
    for (int k = 0; k < c.moves; ++k) {
      TimeControl.movesLeft[ColorWhite] = static_cast<int16_t>(c.tcmoves - k);
      TimeControl.clockMs[ColorWhite] = clock;
      ComputeMsTarget(ColorWhite);
      ASSERT_LE(ResponseTime, HardLimitMs);
      clock -= HardLimitMs + c.delayMs;
      ASSERT_GT(clock, 0) << "control " << c.tcflag << "/" << c.clockMs << " move " << k;
      clock += c.incrementMs;
    }
  }
}

TEST_F(SearchTest, MillisecondTimingStopsAtTheHardLimitFromTheFirstIteration) {
  MsTiming = true;
  ResponseTime = 1000;
  ExtraTime = 0;
  HardLimitMs = 5000;
  Sdepth = 1;
  time0Ms = CurrentTimeMs() - 2000;  // past the target, but the first iteration goes on
  ElapsedTime(0);
  EXPECT_EQ(timeout, 0);
  Sdepth = 2;
  ElapsedTime(0);
  EXPECT_EQ(timeout, 1);

  timeout = 0;
  Sdepth = 1;
  time0Ms = CurrentTimeMs() - 6000;  // past the hard limit: even the first iteration stops
  ElapsedTime(0);
  EXPECT_EQ(timeout, 1);

  // Whole seconds no longer decide: a 1-second target means a second, not up to two.
  timeout = 0;
  Sdepth = 3;
  time0 = CurrentTime();
  et0 = 0;
  time0Ms = CurrentTimeMs() - 1200;
  ElapsedTime(0);
  EXPECT_EQ(timeout, 1);
  EXPECT_GE(StopRuleElapsed(), 1200);
}

TEST_F(SearchTest, ReportedClocksGoToTheEngineAndItsOpponent) {
  TimeControl.clockSeconds = {10, 20};
  TimeControl.clockMs = {10000, 20000};
  ReportedEngineCs = 12345;
  ReportedOpponentCs = 678;
  ApplyReportedClocks(ColorBlack);
  EXPECT_EQ(TimeControl.clockMs[ColorBlack], 123450);
  EXPECT_EQ(TimeControl.clockSeconds[ColorBlack], 123);
  EXPECT_EQ(TimeControl.clockMs[ColorWhite], 6780);
  EXPECT_EQ(TimeControl.clockSeconds[ColorWhite], 6);
  EXPECT_EQ(ReportedEngineCs, -1);  // used once
  EXPECT_EQ(ReportedOpponentCs, -1);
  ApplyReportedClocks(ColorWhite);  // nothing new: nothing changes
  EXPECT_EQ(TimeControl.clockMs[ColorWhite], 6780);
  ChargeMs(ColorWhite, 1781);
  EXPECT_EQ(TimeControl.clockMs[ColorWhite], 4999);
  EXPECT_EQ(TimeControl.clockSeconds[ColorWhite], 4);
}

}  // namespace
}  // namespace quorvane
