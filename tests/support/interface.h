// The classic front end's flags in a known, quiet state for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "search/select.h"

namespace quorvane::test {

// Play flags and protocol at their defaults, then xboard mode on: no prompts or pictures.
void QuietInterface();

// Transitional: the test helpers on the front end's one engine object.
void ResetEngine();
void SetPosition(const std::string& text);
std::string PlayLine(const std::string& moves, int16_t side);
std::vector<MoveNode> LegalMoves(int16_t side);
void ResetEngineState();
bool PrepareQuietSearch();
void ResetSearchState();
void PlayMoves(const std::string& moves, int16_t side);
const MoveNode* RootEntry(const std::string& move);
MoveDecision Turn(int16_t side, int16_t mode, bool listen = false);

// A quiet search state on the front end's engine, for each test.
class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    ResetSearchState();
  }
};

}  // namespace quorvane::test
