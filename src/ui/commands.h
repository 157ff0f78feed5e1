// The commands of the console and of the xboard protocol, and the help summary made from them.
#pragma once

namespace quorvane {

// Runs the command named by word (line is the whole line, starting with the word); true when
// it ends the reading, so that the engine acts next. A word that names no command is ignored.
bool ExecuteCommand(const char* word, const char* line);

// The help summary (console only).
void ShowHelp();

}  // namespace quorvane
