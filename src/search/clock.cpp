#include "search/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "board/state.h"

namespace quorvane {

int32_t CurrentTime() { return static_cast<int32_t>(std::time(nullptr)); }

int64_t CurrentTimeMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t ThinkingMs(const Clocks& clocks) {
  return std::max<int64_t>(CurrentTimeMs() - clocks.time0Ms, 0);
}

int64_t StopRuleElapsed(const Clocks& clocks) {
  return clocks.MsTiming ? ThinkingMs(clocks) : clocks.et;
}

bool ElapsedTime(Clocks& clocks, SearchStatistics& stats, int16_t Sdepth, int16_t mode) {
  bool up = false;
  const int32_t now = CurrentTime();
  clocks.et = now - clocks.time0;
  if (clocks.et < 0) clocks.et = 0;
  if (clocks.MsTiming && mode != kTurnBoundary) {
    // Every check, not once a second: the hard limit holds from the first iteration on.
    const int64_t spent = ThinkingMs(clocks);
    if (spent > clocks.HardLimitMs ||
        (spent > clocks.ResponseTime + clocks.ExtraTime && Sdepth > 1))
      up = true;
  }
  if (clocks.et <= clocks.et0 && mode != kTurnBoundary) {
    // No new second yet: look again in 500 nodes.
    stats.ETnodes += 500;
    return up;
  }
  // The first iteration always completes.
  if (!clocks.MsTiming && clocks.et > clocks.ResponseTime + clocks.ExtraTime && Sdepth > 1)
    up = true;
  clocks.et0 = clocks.et;
  if (mode == kTurnBoundary) {
    const int64_t nowMs = CurrentTimeMs();
    clocks.etMs = std::max<int64_t>(nowMs - clocks.time0Ms, 0);
    clocks.time0 = now;
    clocks.et0 = 0;
    clocks.time0Ms = nowMs;
  }
  // A turn that began before the first clock start can be long; keep the product in range.
  clocks.cputimer = clocks.et > INT32_MAX / 100 ? INT32_MAX : 100 * clocks.et;
  const int32_t spent = clocks.et + clocks.ft;
  clocks.evrate =
      spent > 0 ? static_cast<int32_t>(stats.NodeCnt / static_cast<uint32_t>(spent)) : 0;
  stats.ETnodes = stats.NodeCnt + 500;
  return up;
}

bool SetTimeControl(Clocks& clocks, TimeSettings& control, SearchStatistics& stats,
                    int16_t Sdepth) {
  if (control.TCflag != 0) {
    const int32_t full = 60 * control.TCminutes + control.TCseconds;
    clocks.TimeControl.movesLeft = {control.TCmoves, control.TCmoves};
    clocks.TimeControl.clockSeconds = {full, full};
    clocks.TimeControl.clockMs = {1000LL * full, 1000LL * full};
  } else {
    clocks.TimeControl.movesLeft = {0, 0};
    clocks.TimeControl.clockSeconds = {0, 0};
    clocks.TimeControl.clockMs = {0, 0};
    control.Level = control.TCminutes;
  }
  clocks.ft = 0;
  return ElapsedTime(clocks, stats, Sdepth, kTurnBoundary);
}

namespace {

// A loaded game may carry any clock, move count and operator time. Past a few years a target
// means "no limit" anyway; the bound keeps 10 x the target and the sums of the stop rules
// inside 32 bits.
int32_t Bounded(int64_t seconds) {
  constexpr int64_t kLimit = 100000000;
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, -kLimit, kLimit));
}

}  // namespace

void ComputeResponseTime(Clocks& clocks, const TimeSettings& control, int16_t side, int16_t mode,
                         bool continued, bool steady) {
  const int32_t m = clocks.TimeControl.movesLeft[side];
  const int32_t c = clocks.TimeControl.clockSeconds[side];
  if (control.TCflag == kTimePerMove) {
    clocks.ResponseTime = control.Level;
  } else if (control.TCflag == kMovesInMinutes) {
    // The counters can run below zero when moves are entered for both sides, and a loaded
    // game may carry any TCmoves: keep both divisors positive.
    int32_t left = m + 3;
    if (left < 1) left = 1;
    int32_t period = 2 * static_cast<int32_t>(control.TCmoves) + 1;
    if (period < 1) period = 1;
    const int64_t r = static_cast<int64_t>(c / left) - control.OperatorTime;
    clocks.ResponseTime = Bounded(r + (r * m) / period);
  } else {
    clocks.ResponseTime = Bounded(static_cast<int64_t>(c / 30) - control.OperatorTime);
  }
  if (mode == kPonder) clocks.ResponseTime = 999;
  if (continued && steady) {
    clocks.ResponseTime -= clocks.ft;
  } else if (clocks.ResponseTime < 1) {
    clocks.ResponseTime = 1;
  }
  clocks.ExtraTime = 0;
}

void SetClockSeconds(Clocks& clocks, int16_t side, int32_t seconds) {
  clocks.TimeControl.clockSeconds[side] = seconds;
  clocks.TimeControl.clockMs[side] = 1000LL * seconds;
}

void ChargeMs(Clocks& clocks, int16_t side, int64_t spentMs) {
  constexpr int64_t kLimitMs = 1000LL * 1000000000LL;
  const int64_t left =
      std::clamp<int64_t>(clocks.TimeControl.clockMs[side] - spentMs, -kLimitMs, kLimitMs);
  clocks.TimeControl.clockMs[side] = left;
  clocks.TimeControl.clockSeconds[side] = static_cast<int32_t>(left / 1000);
}

void ApplyReportedClocks(Clocks& clocks, int16_t side) {
  const int16_t sides[2] = {side, otherside[side]};
  int64_t* reports[2] = {&clocks.ReportedEngineCs, &clocks.ReportedOpponentCs};
  for (int i = 0; i < 2; ++i) {
    if (*reports[i] < 0) continue;
    clocks.TimeControl.clockMs[sides[i]] = 10 * *reports[i];
    clocks.TimeControl.clockSeconds[sides[i]] = static_cast<int32_t>(*reports[i] / 100);
    *reports[i] = -1;
  }
}

void ComputeMsTarget(Clocks& clocks, const TimeSettings& control, int16_t side) {
  const int64_t c = std::max<int64_t>(clocks.TimeControl.clockMs[side], 0);
  const int64_t op = 1000LL * control.OperatorTime;
  // Kept back from every move: the interface's own delays, and a share of the clock for
  // whatever a loaded machine adds.
  const int64_t reserve = kFlagMarginMs + c / 50;
  const int64_t avail = std::max<int64_t>(c - reserve, 0);
  int64_t target = 0;
  int64_t cap = 0;
  if (control.TCflag == kMovesInMinutes) {
    const int64_t moves = std::max<int64_t>(control.TCmoves, 1);
    const int64_t m = std::clamp<int64_t>(clocks.TimeControl.movesLeft[side], 1, moves);
    const int64_t r = c / (m + 3) - op;
    target = r + (r * m) / (2 * moves + 1);
    // The moves still to come in the period keep their share even after long extensions.
    cap = avail * 3 / (m + 3);
  } else {
    target = c / 30 - op;
    cap = avail / 8;  // a whole-game clock: never more than an eighth of what is left
  }
  clocks.HardLimitMs = std::max<int64_t>(cap, 1);
  clocks.ResponseTime = Bounded(std::clamp<int64_t>(target, 1, clocks.HardLimitMs));
  clocks.ExtraTime = 0;
}

}  // namespace quorvane
