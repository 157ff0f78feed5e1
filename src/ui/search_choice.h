// Which search plays the engine's moves: the classic search, or the strong search chosen by
// the UCI option "Search" or the command-line flag --search=strong. The choice is the front
// end's setting; the strong engine works on the engine object it is handed, as the classic
// search does.
#pragma once

#include <cstdint>
#include <string>

#include "search/select.h"

namespace quorvane {

struct Search;

enum class SearchKind { Classic, Strong };

// Choosing the strong search makes its engine for s (its table is allocated then); choosing
// the classic one releases it.
void ChooseSearch(Search& s, SearchKind kind);
SearchKind ChosenSearch();
bool StrongSearchChosen();
// The name the engine gives interfaces (UCI "id name", xboard "myname"): "Quorvane 2.03 QM",
// and "Quorvane 2.03 QM Strong" while the strong search plays, so that GUIs and match runners
// tell the two apart.
std::string EngineName();

// The chosen search's turn on s, as SelectMove.
MoveDecision SelectChosenMove(Search& s, int16_t side, int16_t mode, const TurnOptions& options);

// The strong search's table in MB (0: its default); false, with the old table kept, when there
// is no memory for it. The size holds for the strong engine made later too.
bool SetStrongTableSize(int64_t megabytes);
// The threads the strong search runs on, 1..256 (its main thread and helpers); false, with
// the old number kept, for a number out of range or threads the system does not give. Set
// between searches; the number holds for the strong engine made later too.
bool SetStrongThreads(int threads);
int StrongThreads();
// A new game: the strong search forgets its table and what it learned about moves.
void ClearStrongSearch();

}  // namespace quorvane
