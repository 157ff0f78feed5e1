// Fail-soft alpha-beta search with quiescence.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

extern std::array<int16_t, kMaxPly> Tscore;
extern std::array<int16_t, kMaxPly> CptrFlag;
extern std::array<int16_t, kMaxPly> PawnThreat;
extern int16_t Threat;

// While set (pondering, analysis), waiting input stops the search as an interrupt would.
extern bool StopOnInput;

int16_t search(int16_t side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta,
               uint16_t* line, int16_t* repeats);

}  // namespace quorvane
