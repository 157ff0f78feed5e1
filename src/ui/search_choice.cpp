#include "ui/search_choice.h"

#include <memory>
#include <string>

#include "search/engine.h"
#include "strong/engine.h"
#include "ui/version.h"

namespace quorvane {

namespace {

SearchKind chosen = SearchKind::Classic;
int64_t strongTableMb = 0;
int strongThreads = 1;
// Made on first use: the classic mode never allocates the strong search's table. It is bound
// to the engine object it was made for.
std::unique_ptr<strong::StrongEngine> strongEngine;
const Search* strongBoundTo = nullptr;

strong::StrongEngine& Strong(Search& s) {
  if (!strongEngine || strongBoundTo != &s) {
    strongEngine.reset();  // one table at a time
    strongEngine = std::make_unique<strong::StrongEngine>(strong::BoardAccess(s));
    strongBoundTo = &s;
    if (strongTableMb != 0) strongEngine->SetTableSize(strongTableMb);
    if (strongThreads > 1 && !strongEngine->SetThreads(strongThreads)) strongThreads = 1;
  }
  return *strongEngine;
}

}  // namespace

void ChooseSearch(Search& s, SearchKind kind) {
  chosen = kind;
  if (kind == SearchKind::Strong) {
    Strong(s);
  } else {
    // The classic search needs none of it: the table's memory goes back.
    strongEngine.reset();
    strongBoundTo = nullptr;
  }
}

SearchKind ChosenSearch() { return chosen; }

bool StrongSearchChosen() { return chosen == SearchKind::Strong; }

std::string EngineName() {
  return std::string("Quorvane ") + kVersion + (chosen == SearchKind::Strong ? " Strong" : "");
}

MoveDecision SelectChosenMove(Search& s, int16_t side, int16_t mode, const TurnOptions& options) {
  if (chosen == SearchKind::Strong) return Strong(s).SelectMove(side, mode, options);
  return SelectMove(s, side, mode, options);
}

bool SetStrongTableSize(int64_t megabytes) {
  if (strongEngine && !strongEngine->SetTableSize(megabytes)) return false;
  strongTableMb = megabytes;
  return true;
}

bool SetStrongThreads(int threads) {
  if (threads < 1 || threads > strong::kMaxThreads) return false;
  if (strongEngine && !strongEngine->SetThreads(threads)) return false;
  strongThreads = threads;
  return true;
}

int StrongThreads() { return strongThreads; }

void ClearStrongSearch() {
  if (strongEngine) strongEngine->Clear();
}

}  // namespace quorvane
