/*
 * Assigns default-built values over an engine object's state and, for search tests, does so only
 * once the hash table is allocated.
 */
#include "support/engine_state.h"

namespace quorvane::test {

void ResetEngineState(Search& s) {
  ResetSettings(s);
  s.memory() = SearchMemory{};
  // Assigning through a base reference replaces that part alone and leaves the rest of s.eval as
  // it was.
  static_cast<LeafState&>(s.eval) = LeafState{};
  static_cast<ScoringContext&>(s.eval) = ScoringContext{};
  static_cast<Weights&>(s.eval) = Weights{};
  s.tables() = SearchTables{};
  s.root() = RootEstimate{};
  s.control() = TimeSettings{};
  s.clocks() = Clocks{};
  s.stats() = SearchStatistics{};
}

bool PrepareQuietSearch(Search& s) {
  if (!AllocateHashTable(s.table())) return false;
  FreeBook(s.book());
  ResetEngineState(s);
  s.eval.Pscore[0] = s.Tscore[0] = 12000;
  s.Level = 100000;  // the clock never ends a test search
  s.time0 = CurrentTime();
  s.TrPnt[1] = 0;
  return true;
}

}  // namespace quorvane::test
