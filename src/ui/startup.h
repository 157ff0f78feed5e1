// Start-up, the main loop and the end of the program.
#pragma once

namespace quorvane {

struct Search;

// The program: it makes the engine object and runs RunProgram on it.
int RunMain(int argc, char** argv, int (*uciMain)(Search&) = nullptr);
// The program on the engine object s. uciMain, when given, takes over once a line begins with
// "uci"; its result is the exit status.
int RunProgram(Search& s, int argc, char** argv, int (*uciMain)(Search&) = nullptr);
// The end of the program: the game's listing.
void ExitChess(Search& s);

}  // namespace quorvane
