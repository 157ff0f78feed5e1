#include "support/engine_state.h"

#include "board/board.h"
#include "board/globals.h"
#include "board/state.h"
#include "eval/globals.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"

namespace quorvane::test {

void ResetEngineState() {
  engineSettings = EngineSettings{};
  hashflag = 1;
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

bool PrepareQuietSearch() {
  if (!AllocateHashTable()) return false;
  FreeBook();
  ResetEngineState();
  Pscore[0] = Tscore[0] = 12000;
  Level = 100000;  // the clock never ends a test search
  time0 = CurrentTime();
  TrPnt[1] = 0;
  return true;
}

}  // namespace quorvane::test
