// The classic front end's flags in a known, quiet state for tests, and an engine object of
// the test's own for each test that drives the front end in the process.
#pragma once

#include <gtest/gtest.h>

#include "search/search_fixture.h"
#include "support/engine_state.h"

namespace quorvane::test {

// Play flags and protocol at their defaults, then xboard mode on: no prompts or pictures.
void QuietInterface();

// A quiet search state on the test's engine object s.
class FrontEndTest : public ::testing::Test, protected Engine {
 protected:
  void SetUp() override {
    ResetEngine(s);
    ResetSearchState(s);
  }
};

}  // namespace quorvane::test
