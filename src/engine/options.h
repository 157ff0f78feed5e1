// The session's options that act on its searches: the table's size, the search that plays,
// a wiped table. (The threads and the strong search's evaluation are set in session.h.) The
// front ends read the values from their commands and print what a refusal means.
#pragma once

#include <cstdint>

#include "engine/session.h"

namespace quorvane {

// The table of the search in use gets megabytes (0: its default); the other search keeps a
// small one, so the memory taken is about what was asked for. False when there is no memory
// for it: the tables stay as they were, and so does the size kept.
bool SetHashSize(EngineSession& s, int64_t megabytes);
int64_t HashSize(const EngineSession& s);

// Chooses the search that plays and moves the Hash size to its table; false when there is no
// memory for that (the search is chosen all the same, its table stays as it was).
bool SwitchSearch(EngineSession& s, SearchKind kind);

// Both searches forget what their tables hold (every entry reads as wiped, at no cost whatever
// the size), and the strong search what it learned about moves.
void ClearHash(EngineSession& s);

}  // namespace quorvane
