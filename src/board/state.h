// Play and engine state shared by several subsystems: the play flags, the iteration depth,
// the killer and history tables and the other settings the search and the interface share.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

// Play flags. quit, timeout and bothsides are also written by the interrupt handlers.
extern volatile std::sig_atomic_t quit;
extern volatile std::sig_atomic_t timeout;
extern volatile std::sig_atomic_t bothsides;
extern int16_t mate;
extern int16_t force;
extern int16_t computer;
extern int16_t opponent;
extern int16_t player;
extern int32_t xboard_mode;
extern int32_t analyze_on;

// Settings toggled by commands.
extern int16_t post;
extern int16_t lpost;
extern int16_t easy;
extern int16_t beep;
extern int16_t reverse;
extern int16_t rcptr;
extern int16_t dither;
extern int16_t contempt;
extern int16_t MaxSearchDepth;

// Search progress shared with the evaluation and the interface.
extern int16_t Sdepth;
extern uint16_t hint;

// Move-ordering memory written by the search and read by generation.
extern std::array<uint16_t, kMaxPly> killr0;
extern std::array<uint16_t, kMaxPly> killr1;
extern std::array<uint16_t, kMaxPly> killr2;
extern std::array<uint16_t, kMaxPly> killr3;
extern uint16_t PV;
extern std::array<uint8_t, kHistorySize> history;

}  // namespace quorvane
