// Clocks, time controls and the per-move target.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

struct TimeControlRecord {
  std::array<int16_t, 2> movesLeft;
  std::array<int32_t, 2> clockSeconds;
  // The same clocks in milliseconds. They lead when a move is timed in milliseconds (under an
  // interface's time control); otherwise they follow clockSeconds.
  std::array<int64_t, 2> clockMs;
};

extern TimeControlRecord TimeControl;
extern int16_t TCflag;
extern int16_t TCmoves;
extern int32_t TCminutes;  // wide enough for the long analysis control
extern int16_t TCseconds;  // seconds of a minutes:seconds base, added whenever the clocks fill
extern int32_t increment;
extern int16_t OperatorTime;
extern int32_t Level;

extern int32_t time0, et, et0, ft, ResponseTime, ExtraTime, cputimer, evrate;
extern uint32_t NodeCnt, ETnodes;

// Wall-clock seconds.
int32_t CurrentTime();

// Under an interface's time control the engine times its own move in milliseconds: the stop
// rules compare milliseconds (ResponseTime and ExtraTime then hold milliseconds too), a hard
// limit keeps a safety margin to the flag, and the time spent is charged to clockMs.
extern bool MsTiming;
constexpr int64_t kFlagMarginMs = 50;  // always kept in hand when timing in milliseconds
extern int64_t time0Ms;      // monotonic milliseconds at the start of the turn
extern int64_t etMs;         // length in milliseconds of the turn that ended last
extern int64_t HardLimitMs;  // no move of a millisecond-timed turn runs past this

// Clock reports of the interface ("time"/"otim", in centiseconds) waiting for the next move
// of the engine; -1 when none came.
extern int64_t ReportedEngineCs, ReportedOpponentCs;

// Monotonic milliseconds.
int64_t CurrentTimeMs();
// Milliseconds since the current turn began.
int64_t ThinkingMs();
// The elapsed time in the unit of the stop rules: milliseconds when MsTiming, else et.
int64_t StopRuleElapsed();

// Applies the waiting clock reports to the engine's side and its opponent.
void ApplyReportedClocks(int16_t side);
// The millisecond target for side: ResponseTime, ExtraTime (0) and HardLimitMs.
void ComputeMsTarget(int16_t side);
// Charges spentMs to side's clock (both units).
void ChargeMs(int16_t side, int64_t spentMs);
// Sets side's clock in whole seconds and keeps the milliseconds in step.
void SetClockSeconds(int16_t side, int32_t seconds);

void ElapsedTime(int16_t mode);
void SetTimeControl();

// Steps 1 to 6 of the per-move target for side; continued is true when a pondered search
// goes on, steady when the root score is above Zscore - zwndw.
void ComputeResponseTime(int16_t side, int16_t mode, bool continued, bool steady);

}  // namespace quorvane
