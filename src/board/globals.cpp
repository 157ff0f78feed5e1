/*
 * Holds the one definition of each state object globals.h declares.
 */
#include "board/globals.h"

namespace quorvane {

Position position;
MoveTree moveTree;
GameHistory gameHistory;
EngineSettings engineSettings;
Sides sides;
SearchMemory searchMemory;
volatile std::sig_atomic_t timeout = 0;

}  // namespace quorvane
