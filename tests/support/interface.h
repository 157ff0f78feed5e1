// The classic front end's flags in a known, quiet state for tests, and an engine object of
// the test's own for each test that drives the front end in the process.
#pragma once

#include <gtest/gtest.h>

#include "search/search_fixture.h"
#include "support/engine_state.h"
#include "ui/console.h"

namespace quorvane::test {

// The front end's object of the test's own, s (on the heap: it is large).
struct ConsoleEngine {
  std::unique_ptr<Console> owner = std::make_unique<Console>();
  Console& s = *owner;
};

// Play flags and protocol at their defaults, then xboard mode on: no prompts or pictures.
void QuietInterface(Console& s);

// A quiet search state on the test's front end object s.
class FrontEndTest : public ::testing::Test, protected ConsoleEngine {
 protected:
  void SetUp() override {
    ResetEngine(s);
    ResetSearchState(s);
  }
};

}  // namespace quorvane::test
