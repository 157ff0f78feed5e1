// The command line as scripts and interfaces use it: which search each form chooses, the
// refusals (exit status 2, a message on standard error, nothing on standard output), --help
// and --version.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_run.h"

namespace quorvane::test {
namespace {

// The strong search announces the interface's cores in its xboard features; the classic one
// does not.
const char kProbe[] = "xboard\nprotover 2\nquit\n";

bool StrongChosen(const EngineRun& run) {
  return run.output.find("feature smp=1") != std::string::npos;
}

TEST(CommandLineTest, SearchFlagInBothFormsAndAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool strong;
  } cases[] = {
      {{}, false},
      {{"--search=strong"}, true},
      {{"--search=Strong"}, true},
      {{"--search=STRONG"}, true},
      {{"--search", "strong"}, true},
      {{"--search", "sTrOnG"}, true},
      {{"--search=classic"}, false},
      {{"--search", "Classic"}, false},
      {{"--search=strong", "--search=classic"}, false},  // the last one counts
      {{"--search", "strong", "17"}, true},
  };
  for (const Case& c : cases) {
    const EngineRun run = RunEngine(kProbe, c.args);
    const std::string shown = c.args.empty() ? "(none)" : c.args[0] + " " + c.args.back();
    EXPECT_EQ(run.status, 0) << shown;
    EXPECT_EQ(StrongChosen(run), c.strong) << shown << "\n" << run.output;
    EXPECT_EQ(ReadRunFile(run, "stderr.txt"), "") << shown;
  }
  // "--search strong" takes its value with it: the number after it is still the clock's.
  const EngineRun timed = RunEngine("help\nquit\n", {"--search", "strong", "17"});
  EXPECT_NE(timed.output.find("Response time: 17\n"), std::string::npos) << timed.output;
  const EngineRun untimed = RunEngine("help\nquit\n", {"--search", "strong"});
  EXPECT_NE(untimed.output.find("Response time: 5\n"), std::string::npos) << untimed.output;
}

TEST(CommandLineTest, UnknownFlagsAndValuesAreRefusedBeforeAnythingElse) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // a part of the message on standard error
  } cases[] = {
      {{"--search=fast"}, "unknown search 'fast' for --search (accepted: classic, strong)"},
      {{"--search="}, "--search needs a value (accepted: classic, strong)"},
      {{"--search"}, "--search needs a value"},
      {{"--search", ""}, "--search needs a value"},
      {{"17", "--search=strongest"}, "unknown search 'strongest'"},
      {{"--serch=strong"}, "unknown flag '--serch' (accepted: --search=classic|strong, --help"},
      {{"-x"}, "unknown flag '-x'"},
      {{"--SEARCH=strong"}, "unknown flag '--SEARCH'"},
      {{"--help=me"}, "--help takes no value"},
      {{"--version", "--bogus"}, "unknown flag '--bogus'"},
  };
  for (const Case& c : cases) {
    const EngineRun run = RunEngine(kProbe, c.args);
    const std::string err = ReadRunFile(run, "stderr.txt");
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.output, "") << c.args[0];
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args[0] << "\n" << err;
    EXPECT_NE(err.find("--help"), std::string::npos) << err;
    // Nothing else happened: no game listing was written.
    EXPECT_EQ(ReadRunFile(run, "chess.lst"), "") << c.args[0];
  }
}

TEST(CommandLineTest, HelpAndVersion) {
  for (const char* flag : {"--help", "-h"}) {
    const EngineRun run = RunEngine(kProbe, {flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadRunFile(run, "stderr.txt"), "");
    for (const char* part : {"Usage: quorvane [--search=classic|strong] [SECONDS | MOVES MINUTES]",
                             "\"xboard\"", "\"uci\"", "--version", "MOVES 0"}) {
      EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("feature"), std::string::npos) << "no game was started";
  }
  const EngineRun run = RunEngine(kProbe, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Quorvane 2.03 QM\n");
  EXPECT_EQ(ReadRunFile(run, "chess.lst"), "");
}

// The tools' words, as main() registers them: the first argument that is no flag names one,
// and the words after it are the tool's, flags included.
TEST(CommandLineTest, ToolWordsTakeTheRestOfTheLine) {
  const std::vector<SubCommand> tools = {{"perft", "perft N [FEN]", nullptr},
                                         {"bench", "bench [ARGS]", nullptr}};
  struct Case {
    std::vector<std::string> args;
    const char* tool;  // nullptr: no tool
    std::vector<std::string> toolArgs;
    bool strong;
  } cases[] = {
      {{"perft", "5", "8/8/8/8/8/8/8/K6k w - - 0 1"},
       "perft",
       {"5", "8/8/8/8/8/8/8/K6k w - - 0 1"},
       false},
      {{"--search=strong", "bench", "--depth", "9"}, "bench", {"--depth", "9"}, true},
      {{"bench"}, "bench", {}, false},
      {{"17", "bench"}, nullptr, {}, false},  // after a number it is the clock's second number
      {{"Bench"}, nullptr, {}, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, tools);
    if (c.tool == nullptr) {
      EXPECT_EQ(line.action, CommandLine::Action::Play) << c.args[0];
      EXPECT_EQ(line.numbers, c.args);
      continue;
    }
    ASSERT_EQ(line.action, CommandLine::Action::RunSubCommand) << c.args[0];
    EXPECT_STREQ(line.subCommand->word, c.tool);
    EXPECT_EQ(line.subArgs, c.toolArgs);
    EXPECT_EQ(line.search == SearchKind::Strong, c.strong);
  }
  // Without the table the words are plain arguments, as they have always been.
  EXPECT_EQ(ParseCommandLine({"bench"}, {}).action, CommandLine::Action::Play);
  const std::string usage = UsageText(tools);
  EXPECT_NE(usage.find("\n  perft N [FEN]\n  bench [ARGS]\n"), std::string::npos) << usage;
}

}  // namespace
}  // namespace quorvane::test
