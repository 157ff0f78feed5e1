/*
 * Sends each turn to the classic or the strong search and keeps the strong search's settings in
 * the session, so they outlast its engine. The engine is made on first need from those settings.
 * The setters for table size and threads try a live engine first and store the value only if it
 * was accepted. Choosing the classic search destroys the engine but not the settings.
 */
#include "engine/session.h"

#include <memory>
#include <string>

#include "engine/version.h"
#include "search/engine.h"
#include "strong/engine.h"

namespace quorvane {

// Defined here, where StrongEngine is a complete type: the header only declares it, and unique_ptr
// needs the full type to destroy it.
SearchChoice::SearchChoice() = default;
SearchChoice::~SearchChoice() = default;

namespace {

strong::StrongEngine& Strong(EngineSession& s) {
  if (!s.strongEngine) {
    s.strongEngine = std::make_unique<strong::StrongEngine>(strong::BoardAccess(s));
    s.strongEngine->UseNetwork(s.strongEval.Active());
    if (s.strongTableMb != 0) s.strongEngine->SetTableSize(s.strongTableMb);
    // A refused count is written back as 1, so StrongThreads does not go on reporting it.
    if (s.strongThreads > 1 && !s.strongEngine->SetThreads(s.strongThreads)) s.strongThreads = 1;
  }
  return *s.strongEngine;
}

}  // namespace

void ChooseSearch(EngineSession& s, SearchKind kind) {
  s.chosen = kind;
  if (kind == SearchKind::Strong) {
    Strong(s);
  } else {
    // The classic search needs none of it: the table's memory goes back.
    s.strongEngine.reset();
  }
}

SearchKind ChosenSearch(const EngineSession& s) { return s.chosen; }

bool StrongSearchChosen(const EngineSession& s) { return s.chosen == SearchKind::Strong; }

std::string EngineName(const EngineSession& s) {
  return std::string("Quorvane ") + kVersion + (StrongSearchChosen(s) ? " Strong" : "");
}

MoveDecision SelectChosenMove(EngineSession& s, int16_t side, int16_t mode,
                              const TurnOptions& options) {
  if (StrongSearchChosen(s)) return Strong(s).TakeTurn(side, mode, options);
  return SelectMove(s, side, mode, options);
}

bool SetStrongTableSize(EngineSession& s, int64_t megabytes) {
  if (s.strongEngine && !s.strongEngine->SetTableSize(megabytes)) return false;
  s.strongTableMb = megabytes;
  return true;
}

bool SetStrongThreads(EngineSession& s, int threads) {
  if (threads < 1 || threads > strong::kMaxThreads) return false;
  if (s.strongEngine && !s.strongEngine->SetThreads(threads)) return false;
  s.strongThreads = threads;
  return true;
}

int StrongThreads(const EngineSession& s) { return s.strongThreads; }

bool SetStrongEvalFile(EngineSession& s, const std::string& value, std::string* fault) {
  if (!s.strongEval.Set(value, fault)) return false;
  // A live engine was handed the earlier network, so it must be given the new one.
  if (s.strongEngine) s.strongEngine->UseNetwork(s.strongEval.Active());
  return true;
}

const std::string& StrongEvalFileName(const EngineSession& s) { return s.strongEval.Name(); }

void ClearStrongSearch(EngineSession& s) {
  if (s.strongEngine) s.strongEngine->Clear();
}

strong::SearchResult SearchStrongRoot(EngineSession& s, const strong::StrongPosition& root,
                                      const TurnOptions& options) {
  strong::StrongEngine& engine = Strong(s);
  TurnOptions o = options;
  o.play = false;
  // The pointer is to the caller's root, so it is withdrawn right after the turn; a later turn
  // must not search it again.
  engine.SetRoot(&root);
  engine.TakeTurn(root.side, kPlayMove, o);
  engine.SetRoot(nullptr);
  return engine.LastResult();
}

}  // namespace quorvane
