// Clocks, time controls and the per-move target.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

struct TimeControlRecord {
  std::array<int16_t, 2> movesLeft;
  std::array<int32_t, 2> clockSeconds;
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

void ElapsedTime(int16_t mode);
void SetTimeControl();

// Steps 1 to 6 of the per-move target for side; continued is true when a pondered search
// goes on, steady when the root score is above Zscore - zwndw.
void ComputeResponseTime(int16_t side, int16_t mode, bool continued, bool steady);

}  // namespace quorvane
