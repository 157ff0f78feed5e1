// Fail-soft alpha-beta search with quiescence.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

extern std::array<int16_t, kMaxPly> Tscore;
extern std::array<int16_t, kMaxPly> CptrFlag;
extern std::array<int16_t, kMaxPly> PawnThreat;
// Nonzero when a capture, pawn move or castling stands on the search line up to this ply.
extern std::array<int16_t, kMaxPly> LineIrreversible;
extern int16_t Threat;

// Set by the move choice: the root position is a repetition by the rules of chess (the third
// occurrence with the same side to move and rights). Only then does the root's own
// repetition count end the search at once.
extern bool RootRepeatsByRule;

// While set (pondering, analysis), waiting input stops the search as an interrupt would.
extern bool StopOnInput;

int16_t search(int16_t side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta,
               uint16_t* line, int16_t* repeats);

}  // namespace quorvane
