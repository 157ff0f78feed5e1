// The classic front end's play flags and display settings (kept in its object, see console.h),
// and the flags the interrupt handlers write.
#pragma once

#include <csignal>
#include <cstdint>

#include "engine/platform.h"  // quit

namespace quorvane {

// Reset by a new game.
struct PlayFlags {
  int16_t mate = 0;   // the game is over: the engine no longer moves on its own
  int16_t force = 0;  // the engine never moves on its own; moves are entered for both sides
  int16_t post = 1;
  int16_t easy = 1;  // no pondering
  int16_t beep = 1;
  int16_t reverse = 0;  // the board is drawn from black's side
};

// Which protocol the reader speaks; a new game leaves it.
struct Protocol {
  int32_t xboard_mode = 0;  // prompts, pictures and console messages are suppressed
  int32_t analyze_on = 0;
};

// Also written by the interrupt handlers (and quit, the platform's).
extern volatile std::sig_atomic_t bothsides;
// An interrupt while the engine thinks: the classic reporter tells the search to stop.
extern volatile std::sig_atomic_t stopSearch;

}  // namespace quorvane
