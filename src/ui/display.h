// Board picture, search report lines, console messages and help.
#pragma once

#include <cstdint>

namespace quorvane {

void UpdateDisplay(int16_t from, int16_t to, int16_t redraw, int16_t special);
void ShowResults(int16_t score, const uint16_t* line, char mark);
void ShowMessage(const char* text);

}  // namespace quorvane
