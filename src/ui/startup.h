// Start-up, the main loop and the end of the program.
#pragma once

#include <vector>

#include "ui/command_line.h"

namespace quorvane {

struct Console;
struct EngineSession;

// The program: it makes the engine object and runs RunProgram on it.
int RunMain(int argc, char** argv, int (*uciMain)(EngineSession&) = nullptr,
            const std::vector<SubCommand>& subCommands = {});
// The program on the engine object s. The command line is read first: help, the version, a
// refusal (exit status 2) or one of subCommands answer instead of a game. uciMain, when given,
// takes over once a line begins with "uci"; its result is the exit status.
int RunProgram(Console& s, int argc, char** argv, int (*uciMain)(EngineSession&) = nullptr,
               const std::vector<SubCommand>& subCommands = {});
// The end of the program: the game's listing.
void ExitChess(Console& s);

}  // namespace quorvane
