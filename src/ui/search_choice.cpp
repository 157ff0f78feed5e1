#include "ui/search_choice.h"

#include <memory>

#include "strong/engine.h"

namespace quorvane {

namespace {

SearchKind chosen = SearchKind::Classic;
int64_t strongTableMb = 0;
// Made on first use: the classic mode never allocates the strong search's table.
std::unique_ptr<strong::StrongEngine> strongEngine;

strong::StrongEngine& Strong() {
  if (!strongEngine) {
    strongEngine = std::make_unique<strong::StrongEngine>(strong::GlobalBoard());
    if (strongTableMb != 0) strongEngine->SetTableSize(strongTableMb);
  }
  return *strongEngine;
}

}  // namespace

void ChooseSearch(SearchKind kind) {
  chosen = kind;
  if (kind == SearchKind::Strong) Strong();
}

SearchKind ChosenSearch() { return chosen; }

bool StrongSearchChosen() { return chosen == SearchKind::Strong; }

MoveDecision SelectChosenMove(int16_t side, int16_t mode, const TurnOptions& options) {
  if (chosen == SearchKind::Strong) return Strong().SelectMove(side, mode, options);
  return SelectMove(side, mode, options);
}

bool SetStrongTableSize(int64_t megabytes) {
  if (strongEngine && !strongEngine->SetTableSize(megabytes)) return false;
  strongTableMb = megabytes;
  return true;
}

void ClearStrongSearch() {
  if (strongEngine) strongEngine->Clear();
}

}  // namespace quorvane
