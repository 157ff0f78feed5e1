// The command line, read whole before the program prints anything: the flags (one table of
// them), the numbers that set the clock, and the words that run a tool of their own instead of
// a game.
#pragma once

#include <string>
#include <vector>

#include "engine/session.h"

namespace quorvane {

struct CommandLine;

// A word that, as the first argument that is no flag, runs a tool instead of a game; the
// arguments after it are the tool's. The program's main() hands its table to RunMain, so a
// tool from any layer can be added there without this file knowing it.
struct SubCommand {
  const char* word;   // e.g. "bench"
  const char* usage;  // its --help line, e.g. "bench [DEPTH]    the node count of a fixed search"
  int (*run)(const CommandLine& line);  // the exit status
};

struct CommandLine {
  enum class Action { Play, Help, Version, RunSubCommand, Refuse };
  Action action = Action::Play;
  bool searchGiven = false;  // --search named a search
  SearchKind search = SearchKind::Classic;
  std::vector<std::string> numbers;        // the arguments that are no flag, in order
  const SubCommand* subCommand = nullptr;  // RunSubCommand: the tool
  std::vector<std::string> subArgs;        // RunSubCommand: the words after its name
  std::string error;                       // Refuse: what is wrong, one line
};

// args excludes the program's name. A flag is an argument that begins with '-' and is not a
// number ("-5" is one).
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<SubCommand>& subCommands);

// The --help text and the --version line.
std::string UsageText(const std::vector<SubCommand>& subCommands);
std::string VersionText();

}  // namespace quorvane
