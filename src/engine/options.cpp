/*
 * Splits one requested memory size between the tables of the classic and the strong search, and
 * remembers it so that a change of search can apply it again.
 */
#include "engine/options.h"

#include "search/engine.h"
#include "search/tt.h"

namespace quorvane {

namespace {

bool ApplyHash(EngineSession& s, int64_t megabytes) {
  if (StrongSearchChosen(s)) {
    return SetStrongTableSize(s, megabytes) && ResizeHashTable(s.table(), 0);
  }
  return ResizeHashTable(s.table(), static_cast<int>(megabytes)) && SetStrongTableSize(s, 1);
}

}  // namespace

bool SetHashSize(EngineSession& s, int64_t megabytes) {
  if (!ApplyHash(s, megabytes)) return false;
  // Kept only after both resizes succeed, so SwitchSearch has no refused size to reapply.
  s.hashMb = megabytes;
  return true;
}

int64_t HashSize(const EngineSession& s) { return s.hashMb; }

bool SwitchSearch(EngineSession& s, SearchKind kind) {
  ChooseSearch(s, kind);
  return ApplyHash(s, s.hashMb);
}

void ClearHash(EngineSession& s) {
  AgeHashTable(s.table(), s.pos.hashflag);
  ClearStrongSearch(s);
}

}  // namespace quorvane
