// Which search plays the engine's moves: the classic search, or the strong search chosen by
// the UCI option "Search" or the command-line flag --search=strong.
#pragma once

#include <cstdint>

#include "search/select.h"

namespace quorvane {

enum class SearchKind { Classic, Strong };

void ChooseSearch(SearchKind kind);
SearchKind ChosenSearch();
bool StrongSearchChosen();

// The chosen search's turn, as SelectMove.
MoveDecision SelectChosenMove(int16_t side, int16_t mode, const TurnOptions& options);

// The strong search's table in MB (0: its default); false, with the old table kept, when there
// is no memory for it. The table is made when the strong search is first chosen.
bool SetStrongTableSize(int64_t megabytes);
// A new game: the strong search forgets its table and what it learned about moves.
void ClearStrongSearch();

}  // namespace quorvane
