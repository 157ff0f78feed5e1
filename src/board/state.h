// Engine state that the layers share: the settings the search and the evaluation read, the
// colours in play, what the search remembers between its nodes and moves (read by move
// generation for its ordering keys, and by the evaluation for the iteration depth), and what
// it counts.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

// Changed by commands; a new game puts the defaults back (and switches the table on: the
// switch is the position's hashflag, which make and unmake read with the keys).
struct EngineSettings {
  int16_t rcptr = 1;     // the recapture extension
  int16_t dither = 0;    // random noise in the evaluation
  int16_t contempt = 0;  // the engine's draw score
  int16_t MaxSearchDepth = 29;
  int16_t Awindow = 90;  // aspiration margins below and above the last score
  int16_t Bwindow = 90;
  int16_t xwndw = 90;  // the leaf evaluation's margin for a quick estimate
};

// The engine's colour, the colour whose moves are typed in, and the one moving or searched.
struct Sides {
  int16_t computer = ColorBlack;
  int16_t opponent = ColorWhite;
  int16_t player = ColorWhite;
};

struct SearchMemory {
  // Move-ordering memory written by the search and read by generation.
  std::array<uint16_t, kMaxPly> killr0{};
  std::array<uint16_t, kMaxPly> killr1{};
  std::array<uint16_t, kMaxPly> killr2{};
  std::array<uint16_t, kMaxPly> killr3{};
  uint16_t PV = 0;
  std::array<uint8_t, kHistorySize> history{};
  // The node's preferred moves, set by MoveList for LinkMove.
  uint16_t Swag0 = 0, Swag1 = 0, Swag2 = 0, Swag3 = 0, Swag4 = 0;
  // Depth of the current or last iteration (0: no search in progress), and the reply the
  // engine expects.
  int16_t Sdepth = 0;
  uint16_t hint = 0;
};

// What a search counts: the nodes (and when the clock is read next), the full evaluations, the
// table's hits.
struct SearchStatistics {
  uint32_t NodeCnt = 0;
  uint32_t ETnodes = 0;
  uint32_t EvalNodes = 0;
  uint32_t HashCnt = 0;
};

}  // namespace quorvane
