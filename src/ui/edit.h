// Board editor, take-back and diagnostic commands.
#pragma once

#include <cstdint>

namespace quorvane {

struct Console;

void EditBoard(Console& s);
// Takes back the last ply of the game; returns the colour of the piece moved back (the side
// to move again), ColorNone when nothing was taken back (or no piece was).
int16_t Undo(Console& s);
void SetDepthCommand(Console& s);
void SetContemptCommand(Console& s);
void ShowPositionValues(Console& s);  // "p"
void DebugValues(Console& s);         // "debug"
void TestSpeed(Console& s);           // "test"

}  // namespace quorvane
