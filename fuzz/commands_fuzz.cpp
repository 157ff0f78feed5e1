// The whole program, fed arbitrary standard input: console, xboard and UCI sessions, edit words,
// numbers after prompts, file names for save and get. A first line that begins with '-' is the
// command line instead (its words split at blanks), so that the flags and, by --search=strong,
// the strong search are fuzzed too. Every move made is checked as it is made (harness.cpp);
// at the end the game must still be sound.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "search/engine.h"
#include "uci/uci.h"
#include "ui/command_line.h"
#include "ui/console.h"
#include "ui/startup.h"

namespace {

// A few lines of the shipped book, so that book play is part of the sessions.
const char kBook[] =
    "! a small book\n"
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6\n"
    "\n"
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6\n"
    "\n"
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 o-o\n"
    "\n"
    "g1f3 g8f6 g2g3 g7g6 f1g2 f8g7 o-o o-o\n"
    "\n";

// Splits a first line that begins with '-' off the input, as the program's arguments.
std::vector<std::string> TakeArguments(const uint8_t** data, size_t* size) {
  std::vector<std::string> args;
  if (*size == 0 || (*data)[0] != '-') return args;
  size_t end = 0;
  while (end < *size && (*data)[end] != '\n') ++end;
  std::istringstream words(std::string(reinterpret_cast<const char*>(*data), end));
  // A program's argument ends at its first NUL, so the parser sees what the program would.
  for (std::string w; words >> w;) args.push_back(w.substr(0, w.find('\0')));
  const size_t taken = end < *size ? end + 1 : end;
  *data += taken;
  *size -= taken;
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quorvane::fuzz::EnterSandbox(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvane;
  fuzz::ClearSandbox();
  fuzz::WriteSandboxFile("quorvane.book", kBook);
  const std::vector<std::string> args = TakeArguments(&data, &size);
  const std::string input = fuzz::PrivatePath("stdin");
  fuzz::WriteSandboxFile(input.c_str(), data, size);
  if (std::freopen(input.c_str(), "r", stdin) == nullptr) fuzz::Fail("harness", "no stdin");
  fuzz::ResetProcessState();
  // A fresh session: every input starts with the classic search and its defaults, as the
  // program does.
  const auto engine = fuzz::StartEngine();

  std::vector<std::string> words = {"quorvane"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const CommandLine::Action action = ParseCommandLine(args, {}).action;
  fuzz::SetConfined(true);
  const int status = RunProgram(*engine, static_cast<int>(words.size()), argv.data(), uci::RunUci);
  fuzz::SetConfined(false);
  // A refused command line answers 2, and nothing else happens.
  if (status != (action == CommandLine::Action::Refuse ? 2 : 0)) {
    fuzz::Fail("RunProgram", "exit status " + std::to_string(status));
  }
  if (action != CommandLine::Action::Play) return 0;  // help, version or a refusal: no game
  fuzz::CheckGame(*engine, "end of the session");
  fuzz::CheckSides(*engine, "end of the session");
  return 0;
}
