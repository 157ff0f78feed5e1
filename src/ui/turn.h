// The engine's turn as the classic front end runs it: the search is asked for a move, and
// the decision is printed and turned into the play flags.
#pragma once

#include <cstdint>

namespace quorvane {

struct Console;

// mode 1: play a move for side (also for "analyze" and "both"); mode 2: ponder. The classic
// front end's reporter serves the turn: report lines, the console's move header, the
// interrupt handler of a search, and the input that stops a listening search.
void EngineMove(Console& s, int16_t side, int16_t mode);

}  // namespace quorvane
