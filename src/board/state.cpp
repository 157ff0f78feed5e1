/*
 * Defines the shared engine state and a signal-handler-compatible flag.
 */
#include "board/state.h"

namespace quorvane {

EngineSettings engineSettings;
Sides sides;
SearchMemory searchMemory;
volatile std::sig_atomic_t timeout = 0;

}  // namespace quorvane
