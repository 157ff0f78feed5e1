/*
 * Turns the program's arguments into one CommandLine value and builds the help and version texts.
 * Arguments are read left to right: a flag is looked up in a single table and its handler changes
 * the result, while other words either pick a tool, which ends the reading, or are collected in
 * order as numbers. A refusal also ends the reading and carries a one-line error. Nothing is
 * printed here; the caller acts on the returned action.
 */
#include "ui/command_line.h"

#include <cctype>

#include "board/letters.h"
#include "engine/version.h"

namespace quorvane {

namespace {

// The value is compared in lower case but quoted in the error as typed. When --search is repeated,
// the last valid value stands.
bool ApplySearch(CommandLine& line, const std::string& value) {
  const std::string kind = LowerCase(value);
  if (kind == "classic" || kind == "strong") {
    line.searchGiven = true;
    line.search = kind == "strong" ? SearchKind::Strong : SearchKind::Classic;
    return true;
  }
  line.error = value.empty()
                   ? "--search needs a value (accepted: classic, strong)"
                   : "unknown search '" + value + "' for --search (accepted: classic, strong)";
  return false;
}

// Only Play gives way, so of --help and --version the first one given wins.
bool ApplyHelp(CommandLine& line, const std::string&) {
  if (line.action == CommandLine::Action::Play) line.action = CommandLine::Action::Help;
  return true;
}

bool ApplyVersion(CommandLine& line, const std::string&) {
  if (line.action == CommandLine::Action::Play) line.action = CommandLine::Action::Version;
  return true;
}

// Every flag the program knows. A flag with a value takes it as --name=VALUE or as the next
// argument (--name VALUE).
struct Flag {
  const char* name;
  const char* alias;      // a short form, or nullptr
  const char* valueName;  // nullptr: the flag takes no value
  const char* help;
  bool (*apply)(CommandLine& line, const std::string& value);  // false: line.error says why
};

// Both the parser and the flag list of the help text read this table, in this order. The usage
// lines and the unknown-flag message spell the flags out by hand, so a new entry needs adding
// there too.
const Flag kFlags[] = {
    {"--search", nullptr, "classic|strong",
     "which search plays (any case; also --search VALUE), default classic", ApplySearch},
    {"--help", "-h", nullptr, "this text", ApplyHelp},
    {"--version", nullptr, nullptr, "the program's name and version", ApplyVersion},
};

const Flag* FindFlag(const std::string& name) {
  for (const Flag& f : kFlags) {
    if (name == f.name || (f.alias != nullptr && name == f.alias)) return &f;
  }
  return nullptr;
}

// "-5" is a number, as the clock's arguments have always been read; "-" alone too.
bool IsFlag(const std::string& arg) {
  // The cast matters: std::isdigit is undefined for a negative char, which a non-ASCII byte can
  // be.
  return arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]));
}

const SubCommand* FindSubCommand(const std::string& word,
                                 const std::vector<SubCommand>& subCommands) {
  for (const SubCommand& c : subCommands) {
    if (word == c.word) return &c;
  }
  return nullptr;
}

// Starts from a fresh CommandLine, so settings from flags read earlier do not survive a refusal.
CommandLine Refused(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.error = std::move(error);
  return line;
}

}  // namespace

// The result's subCommand points into the caller's subCommands, so that vector must outlive the
// result and stay unchanged.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<SubCommand>& subCommands) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!IsFlag(arg)) {
      // A tool's name counts only before any number: in "5 bench" both words land in numbers.
      const SubCommand* sub = line.numbers.empty() ? FindSubCommand(arg, subCommands) : nullptr;
      if (sub != nullptr && line.action == CommandLine::Action::Play) {
        line.action = CommandLine::Action::RunSubCommand;
        line.subCommand = sub;
        // Everything after the tool's name is its own, flags included: "--search=strong bench
        // --help" keeps the strong search and passes "--help" to the tool.
        line.subArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
        return line;
      }
      line.numbers.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    // Without '=', equals is npos and substr takes the whole argument.
    const std::string name = arg.substr(0, equals);
    const Flag* flag = FindFlag(name);
    if (flag == nullptr) {
      return Refused("unknown flag '" + name +
                     "' (accepted: --search=classic|strong, --help, --version)");
    }
    std::string value;
    if (flag->valueName != nullptr) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--search --help" is refused as an
        // unknown search. With no argument left, value stays empty and the handler refuses it.
        value = args[++i];
      }
    } else if (equals != std::string::npos) {
      return Refused(std::string(flag->name) + " takes no value");
    }
    if (!flag->apply(line, value)) return Refused(line.error);
  }
  return line;
}

std::string UsageText(const std::vector<SubCommand>& subCommands) {
  std::string text =
      "Usage: quorvane [--search=classic|strong] [SECONDS | MOVES MINUTES]\n"
      "       quorvane --help | --version\n";
  if (!subCommands.empty()) text += "       quorvane TOOL [ARGUMENTS]\n";
  text +=
      "\n"
      "Quorvane plays chess at the console: type moves (e2e4, Nf3), \"help\" for the\n"
      "commands, \"quit\" to leave. Graphical interfaces and match runners start the same\n"
      "program and choose their protocol with their first command:\n"
      "  xboard/WinBoard  the interface sends \"xboard\"   (xboard -fcp quorvane)\n"
      "  UCI              the interface sends \"uci\"      (cutechess-cli -engine cmd=quorvane "
      "proto=uci)\n"
      "\n"
      "The clock, as the console's \"level\" sets it (none: 5 seconds a move):\n"
      "  SECONDS          seconds a move\n"
      "  MOVES MINUTES    MOVES moves in MINUTES minutes; MOVES 0: MINUTES for the whole\n"
      "                   game; MOVES 1: MINUTES is then the seconds a move\n"
      "\n"
      "Flags:\n";
  for (const Flag& f : kFlags) {
    std::string left = "  ";
    if (f.alias != nullptr) left += std::string(f.alias) + ", ";
    left += f.name;
    if (f.valueName != nullptr) left += std::string("=") + f.valueName;
    // Pads to a common column: "--search=classic|strong" with its indent is 25 characters and gets
    // two spaces. A longer entry is not cut, only followed by the single space below.
    if (left.size() < 27) left.resize(27, ' ');
    text += left + " " + f.help + "\n";
  }
  if (!subCommands.empty()) {
    text += "\nTools:\n";
    for (const SubCommand& c : subCommands) text += std::string("  ") + c.usage + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("Quorvane ") + kVersion + "\n"; }

}  // namespace quorvane
