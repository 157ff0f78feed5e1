#include "support/interface.h"

#include "search/search_fixture.h"
#include "support/engine_state.h"
#include "ui/flags.h"
#include "ui/globals.h"

namespace quorvane::test {

void QuietInterface() {
  playFlags = PlayFlags{};
  protocol = Protocol{};
  quit = bothsides = stopSearch = 0;
  xboard_mode = 1;
}

void ResetEngine() { ResetEngine(theSearch); }
void SetPosition(const std::string& text) { SetPosition(theSearch, text); }
std::string PlayLine(const std::string& moves, int16_t side) {
  return PlayLine(theSearch, moves, side);
}
std::vector<MoveNode> LegalMoves(int16_t side) { return LegalMoves(theSearch, side); }
void ResetEngineState() { ResetEngineState(theSearch); }
bool PrepareQuietSearch() { return PrepareQuietSearch(theSearch); }
void ResetSearchState() { ResetSearchState(theSearch); }
void PlayMoves(const std::string& moves, int16_t side) { PlayMoves(theSearch, moves, side); }
const MoveNode* RootEntry(const std::string& move) { return RootEntry(theSearch, move); }
MoveDecision Turn(int16_t side, int16_t mode, bool listen) {
  return Turn(theSearch, side, mode, listen);
}

}  // namespace quorvane::test
