// Board picture, search report lines, console messages and help.
#pragma once

#include <cstdint>
#include <string>

#include "board/movetext.h"

namespace quorvane {

struct Console;

void UpdateDisplay(Console& s, Square from, Square to, int16_t redraw, int16_t special);
void ShowResults(Console& s, Score score, const PackedMove* line, char mark);
void ShowMessage(const Console& s, const char* text);

// A command that could not do its work, in both modes: the text at the console ("Cannot
// write g.sav: Is a directory"); under xboard the protocol's error reply, "Error (cannot write
// g.sav: Is a directory): save", which an interface never takes for a move.
void ShowCommandFault(const Console& s, const char* command, const std::string& text);

// The same for a file: "Cannot <doing> <name>: <the system's reason>", and "; <note>" when a
// note says what became of the old file.
void ShowFileFault(const Console& s, const char* command, const char* doing, const char* name,
                   int error, const std::string& note = "");

}  // namespace quorvane
