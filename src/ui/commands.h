// The commands of the console and of the xboard protocol, and the help summary made from them.
#pragma once

namespace quorvane {

struct Search;

// Runs the command named by word (line is the whole line, starting with the word) on the
// engine object s; true when it ends the reading, so that the engine acts next. A word that
// names no command is ignored.
bool ExecuteCommand(Search& s, const char* word, const char* line);

// The help summary (console only).
void ShowHelp(Search& s);

}  // namespace quorvane
