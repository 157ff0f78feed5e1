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

}  // namespace
}  // namespace quorvane
