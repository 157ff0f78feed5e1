// Start-up, the main loop, a new game and the interrupt handlers.
#pragma once

namespace quorvane {

struct Search;

extern const char* const kVersion;    // "2.03 QM"
extern const char* const kBuildDate;  // "11-26-2009"

// The program: it makes the engine object and runs RunProgram on it.
int RunMain(int argc, char** argv, int (*uciMain)(Search&) = nullptr);
// The program on the engine object s. uciMain, when given, takes over once a line begins with
// "uci"; its result is the exit status.
int RunProgram(Search& s, int argc, char** argv, int (*uciMain)(Search&) = nullptr);

// Set by the "uci" command when a UCI front end is there to take over.
bool UciRequested();
void RequestUci();
void NewGame(Search& s);
void ExitChess(Search& s);

void catch_sigint(int sig);
void Die(int sig);
void TerminateSearch(int sig);

}  // namespace quorvane
