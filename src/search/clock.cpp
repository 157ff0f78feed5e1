#include "search/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "board/globals.h"
#include "board/state.h"

namespace quorvane {

TimeSettings timeSettings;
Clocks clocks;

int32_t CurrentTime() { return static_cast<int32_t>(std::time(nullptr)); }

int64_t CurrentTimeMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t ThinkingMs() { return std::max<int64_t>(CurrentTimeMs() - time0Ms, 0); }

int64_t StopRuleElapsed() { return MsTiming ? ThinkingMs() : et; }

void ElapsedTime(int16_t mode) {
  const int32_t now = CurrentTime();
  et = now - time0;
  if (et < 0) et = 0;
  if (MsTiming && mode != kTurnBoundary) {
    // Every check, not once a second: the hard limit holds from the first iteration on.
    const int64_t spent = ThinkingMs();
    if (spent > HardLimitMs || (spent > ResponseTime + ExtraTime && Sdepth > 1)) timeout = 1;
  }
  if (et <= et0 && mode != kTurnBoundary) {
    // No new second yet: look again in 500 nodes.
    ETnodes += 500;
    return;
  }
  // The first iteration always completes.
  if (!MsTiming && et > ResponseTime + ExtraTime && Sdepth > 1) timeout = 1;
  et0 = et;
  if (mode == kTurnBoundary) {
    const int64_t nowMs = CurrentTimeMs();
    etMs = std::max<int64_t>(nowMs - time0Ms, 0);
    time0 = now;
    et0 = 0;
    time0Ms = nowMs;
  }
  // A turn that began before the first clock start can be long; keep the product in range.
  cputimer = et > INT32_MAX / 100 ? INT32_MAX : 100 * et;
  const int32_t spent = et + ft;
  evrate = spent > 0 ? static_cast<int32_t>(NodeCnt / static_cast<uint32_t>(spent)) : 0;
  ETnodes = NodeCnt + 500;
}

void SetTimeControl() {
  if (TCflag != 0) {
    const int32_t full = 60 * TCminutes + TCseconds;
    TimeControl.movesLeft = {TCmoves, TCmoves};
    TimeControl.clockSeconds = {full, full};
    TimeControl.clockMs = {1000LL * full, 1000LL * full};
  } else {
    TimeControl.movesLeft = {0, 0};
    TimeControl.clockSeconds = {0, 0};
    TimeControl.clockMs = {0, 0};
    Level = TCminutes;
  }
  ft = 0;
  ElapsedTime(kTurnBoundary);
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

void ComputeResponseTime(int16_t side, int16_t mode, bool continued, bool steady) {
  const int32_t m = TimeControl.movesLeft[side];
  const int32_t c = TimeControl.clockSeconds[side];
  if (TCflag == kTimePerMove) {
    ResponseTime = Level;
  } else if (TCflag == kMovesInMinutes) {
    // The counters can run below zero when moves are entered for both sides, and a loaded
    // game may carry any TCmoves: keep both divisors positive.
    int32_t left = m + 3;
    if (left < 1) left = 1;
    int32_t period = 2 * static_cast<int32_t>(TCmoves) + 1;
    if (period < 1) period = 1;
    const int64_t r = static_cast<int64_t>(c / left) - OperatorTime;
    ResponseTime = Bounded(r + (r * m) / period);
  } else {
    ResponseTime = Bounded(static_cast<int64_t>(c / 30) - OperatorTime);
  }
  if (mode == kPonder) ResponseTime = 999;
  if (continued && steady) {
    ResponseTime -= ft;
  } else if (ResponseTime < 1) {
    ResponseTime = 1;
  }
  ExtraTime = 0;
}

void SetClockSeconds(int16_t side, int32_t seconds) {
  TimeControl.clockSeconds[side] = seconds;
  TimeControl.clockMs[side] = 1000LL * seconds;
}

void ChargeMs(int16_t side, int64_t spentMs) {
  constexpr int64_t kLimitMs = 1000LL * 1000000000LL;
  const int64_t left =
      std::clamp<int64_t>(TimeControl.clockMs[side] - spentMs, -kLimitMs, kLimitMs);
  TimeControl.clockMs[side] = left;
  TimeControl.clockSeconds[side] = static_cast<int32_t>(left / 1000);
}

void ApplyReportedClocks(int16_t side) {
  const int16_t sides[2] = {side, otherside[side]};
  int64_t* reports[2] = {&ReportedEngineCs, &ReportedOpponentCs};
  for (int i = 0; i < 2; ++i) {
    if (*reports[i] < 0) continue;
    TimeControl.clockMs[sides[i]] = 10 * *reports[i];
    TimeControl.clockSeconds[sides[i]] = static_cast<int32_t>(*reports[i] / 100);
    *reports[i] = -1;
  }
}

void ComputeMsTarget(int16_t side) {
  const int64_t c = std::max<int64_t>(TimeControl.clockMs[side], 0);
  const int64_t op = 1000LL * OperatorTime;
  // Kept back from every move: the interface's own delays, and a share of the clock for
  // whatever a loaded machine adds.
  const int64_t reserve = kFlagMarginMs + c / 50;
  const int64_t avail = std::max<int64_t>(c - reserve, 0);
  int64_t target = 0;
  int64_t cap = 0;
  if (TCflag == kMovesInMinutes) {
    const int64_t moves = std::max<int64_t>(TCmoves, 1);
    const int64_t m = std::clamp<int64_t>(TimeControl.movesLeft[side], 1, moves);
    const int64_t r = c / (m + 3) - op;
    target = r + (r * m) / (2 * moves + 1);
    // The moves still to come in the period keep their share even after long extensions.
    cap = avail * 3 / (m + 3);
  } else {
    target = c / 30 - op;
    cap = avail / 8;  // a whole-game clock: never more than an eighth of what is left
  }
  HardLimitMs = std::max<int64_t>(cap, 1);
  ResponseTime = Bounded(std::clamp<int64_t>(target, 1, HardLimitMs));
  ExtraTime = 0;
}

}  // namespace quorvane
