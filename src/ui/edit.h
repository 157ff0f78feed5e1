// Board editor, take-back and diagnostic commands.
#pragma once

#include <cstdint>

namespace quorvane {

void EditBoard();
// Takes back the last ply of the game; returns the colour of the piece moved back (the side
// to move again), ColorNone when nothing was taken back (or no piece was).
int16_t Undo();
void SetDepthCommand();
void SetContemptCommand();
void ShowPositionValues();  // "p"
void DebugValues();         // "debug"
void TestSpeed();           // "test"

}  // namespace quorvane
