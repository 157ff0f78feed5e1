// Clocks, time controls and the per-move target.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"
#include "board/types.h"

namespace quorvane {

struct TimeControlRecord {
  std::array<int16_t, 2> movesLeft{};
  std::array<int32_t, 2> clockSeconds{};
  // The same clocks in milliseconds. They lead when a move is timed in milliseconds (under an
  // interface's time control); otherwise they follow clockSeconds.
  std::array<int64_t, 2> clockMs{};
};

// The time control, as the command line and "level" set it.
struct TimeSettings {
  int16_t TCflag = kTimePerMove;  // TimeControlMode
  int16_t TCmoves = 0;
  int32_t TCminutes = 0;  // wide enough for the long analysis control
  int16_t TCseconds = 0;  // seconds of a minutes:seconds base, added whenever the clocks fill
  int32_t increment = 0;  // seconds added to the engine's clock after each of its moves
  // The thousandths of a second after the increment's whole seconds ("level 0 0:10 0.1"). Only
  // the strong search reads them: the classic clock keeps whole seconds.
  int16_t incrementFractionMs = 0;
  int16_t OperatorTime = 0;
  int32_t Level = 0;  // seconds per move without a control
};

// The clocks and the time of the current turn. Under an interface's time control the engine
// times its own move in milliseconds: the stop rules compare milliseconds (ResponseTime and
// ExtraTime then hold milliseconds too), a hard limit keeps a safety margin to the flag, and
// the time spent is charged to clockMs.
struct Clocks {
  TimeControlRecord TimeControl{};
  int32_t time0 = 0, et = 0, et0 = 0, ft = 0, ResponseTime = 0, ExtraTime = 0, cputimer = 0,
          evrate = 0;
  bool MsTiming = false;
  int64_t time0Ms = 0;      // monotonic milliseconds at the start of the turn
  int64_t etMs = 0;         // length in milliseconds of the turn that ended last
  int64_t HardLimitMs = 0;  // no move of a millisecond-timed turn runs past this
  // Clock reports of the interface ("time"/"otim", in centiseconds) waiting for the next
  // move of the engine; -1 when none came.
  int64_t ReportedEngineCs = -1, ReportedOpponentCs = -1;
};

constexpr int64_t kFlagMarginMs = 50;  // always kept in hand when timing in milliseconds

// Wall-clock seconds.
int32_t CurrentTime();

// Monotonic milliseconds.
int64_t CurrentTimeMs();
// Milliseconds since the current turn began.
int64_t ThinkingMs(const Clocks& clocks);
// The elapsed time in the unit of the stop rules: milliseconds when MsTiming, else et.
int64_t StopRuleElapsed(const Clocks& clocks);

// Applies the waiting clock reports to the engine's side and its opponent.
void ApplyReportedClocks(Clocks& clocks, int16_t side);
// The millisecond target for side: ResponseTime, ExtraTime (0) and HardLimitMs.
void ComputeMsTarget(Clocks& clocks, const TimeSettings& control, int16_t side);
// Charges spentMs to side's clock (both units).
void ChargeMs(Clocks& clocks, int16_t side, int64_t spentMs);
// Sets side's clock in whole seconds and keeps the milliseconds in step.
void SetClockSeconds(Clocks& clocks, int16_t side, int32_t seconds);

// mode kTurnBoundary: a turn ends and the next begins; kClockCheck: the search's periodic look.
// Brings et (and at a boundary the turn's start) up to date and sets when the clock is looked
// at next; true when the time of the turn is up (Sdepth: the iteration searched), so the
// search must stop.
enum ClockMode : int16_t { kClockCheck = 0, kTurnBoundary = 1 };
bool ElapsedTime(Clocks& clocks, SearchStatistics& stats, int16_t Sdepth, int16_t mode);
// Fills both clocks from the time control (a new period), and begins a turn; true as
// ElapsedTime.
bool SetTimeControl(Clocks& clocks, TimeSettings& control, SearchStatistics& stats, int16_t Sdepth);

// The per-move target for side (ResponseTime and ExtraTime), from the moves and time left on
// its clock and the time control; continued is true when a pondered search goes on, steady
// when the root score is above Zscore - zwndw.
void ComputeResponseTime(Clocks& clocks, const TimeSettings& control, int16_t side, int16_t mode,
                         bool continued, bool steady);

}  // namespace quorvane
