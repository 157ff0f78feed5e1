// Playing and taking back moves with incremental counters and keys.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace quorvane {

void MakeMove(int16_t side, const MoveNode* node, int16_t* tempb, int16_t* tempc, int16_t* tempsf,
              int16_t* tempst);
void UnmakeMove(int16_t side, const MoveNode* node, int16_t tempb, int16_t tempc, int16_t tempsf,
                int16_t tempst);

// True when the move leaves side's own king attacked. The move is made and taken back; the
// position and the last-move state (en passant square, last target, change estimate, the
// record slot past the game) are left as they were.
bool LeavesKingAttacked(int16_t side, const MoveNode& node);

// mode 0: test legality only; 1: perform; 2: take back.
int16_t castle(int16_t side, int16_t kingFrom, int16_t kingTo, int16_t mode);

}  // namespace quorvane
