#include "support/engine_state.h"

#include "board/board.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/select.h"

namespace quorvane::test {

void ResetEngineState() {
  engineSettings = EngineSettings{};
  sides = Sides{};
  searchMemory = SearchMemory{};
  leafState = LeafState{};
  scoring = ScoringContext{};
  weights = Weights{};
  gameFacts = GameFacts{};
  searchTables = SearchTables{};
  rootEstimate = RootEstimate{};
  timeSettings = TimeSettings{};
  clocks = Clocks{};
  timeout = 0;
}

}  // namespace quorvane::test
