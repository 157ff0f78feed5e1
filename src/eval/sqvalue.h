// The positional value of one piece where it stands.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "eval/context.h"

namespace quorvane {

// Sets the scoring context (all but hung) for pieces of colour c.
void SetScoringContext(EvalContext& ev, const Position& pos, int16_t c);

// The value of the piece on sq, of the colour the context is set for; counts it in hung when
// it hangs.
Score SqValue(EvalContext& ev, const Position& pos, Square sq, int16_t side);

// Sets the context for colour c, stores the SqValue of each of its pieces in svalue and
// returns their sum (as a 16-bit value).
int16_t ScoreSide(EvalContext& ev, Position& pos, int16_t c, int16_t side);

// ScoreSide for white, then black, the occupancy worked out once for both.
std::array<int16_t, 2> ScoreSides(EvalContext& ev, Position& pos, int16_t side);

}  // namespace quorvane
