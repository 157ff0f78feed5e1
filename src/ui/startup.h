// Start-up, the main loop, a new game and the interrupt handlers.
#pragma once

namespace quorvane {

extern const char* const kVersion;    // "2.03 QM"
extern const char* const kBuildDate;  // "11-26-2009"

int RunMain(int argc, char** argv);
void NewGame();
void ExitChess();

void catch_sigint(int sig);
void Die(int sig);
void TerminateSearch(int sig);

}  // namespace quorvane
