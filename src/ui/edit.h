// Board editor, take-back and diagnostic commands.
#pragma once

#include <cstdint>

namespace quorvane {

void EditBoard();
void Undo();
void SetDepthCommand();
void SetContemptCommand();
void ShowPositionValues();  // "p"
void DebugValues();         // "debug"
void TestSpeed();           // "test"

}  // namespace quorvane
