// Board editor, take-back and diagnostic commands.
#pragma once

#include <cstdint>

namespace quorvane {

struct Search;

void EditBoard(Search& s);
// Takes back the last ply of the game; returns the colour of the piece moved back (the side
// to move again), ColorNone when nothing was taken back (or no piece was).
int16_t Undo(Search& s);
void SetDepthCommand(Search& s);
void SetContemptCommand(Search& s);
void ShowPositionValues(Search& s);  // "p"
void DebugValues(Search& s);         // "debug"
void TestSpeed(Search& s);           // "test"

}  // namespace quorvane
