// The whole program, fed arbitrary standard input: console, xboard and UCI sessions, edit words,
// numbers after prompts, file names for save and get. Every move made is checked as it is
// made (harness.cpp); at the end the game must still be sound.
#include <cstdio>
#include <string>

#include "harness.h"
#include "search/engine.h"
#include "uci/uci.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quorvane::fuzz::EnterSandbox(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvane;
  fuzz::ClearSandbox();
  fuzz::WriteSandboxFile("quorvane.book", kBook);
  const std::string input = fuzz::PrivatePath("stdin");
  fuzz::WriteSandboxFile(input.c_str(), data, size);
  if (std::freopen(input.c_str(), "r", stdin) == nullptr) fuzz::Fail("harness", "no stdin");
  fuzz::ResetProcessState();
  const auto engine = fuzz::StartEngine();

  char name[] = "quorvane";
  char* argv[] = {name, nullptr};
  fuzz::SetConfined(true);
  const int status = RunProgram(*engine, 1, argv, uci::RunUci);
  fuzz::SetConfined(false);
  if (status != 0) fuzz::Fail("RunProgram", "exit status " + std::to_string(status));
  fuzz::CheckGame(*engine, "end of the session");
  fuzz::CheckSides(*engine, "end of the session");
  return 0;
}
