// The commands of the console and of the xboard protocol, and the help summary made from them.
#pragma once

namespace quorvane {

struct Console;

// Runs the command named by word (line is the whole line, starting with the word) on the
// engine object s; true when it ends the reading, so that the engine acts next. A word that
// names no command is ignored.
bool ExecuteCommand(Console& s, const char* word, const char* line);

// Under xboard with the strong search, analysis goes on after every line the interface sends
// (a move, undo, new, edit, ...) until "exit", as xboard's analysis mode expects; the classic
// search keeps its own rule (the analysis ends with the line that stops it).
bool AnalysisGoesOn(const Console& s);
// Analyses the position as it now stands, for the side to move (s.player), until input comes.
void ResumeAnalysis(Console& s);

// The help summary (console only).
void ShowHelp(Console& s);

}  // namespace quorvane
