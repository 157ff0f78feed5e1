// The game's life: a new game, where the game began, the interrupt handlers that play and
// think under, and the hand-over to the UCI front end.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace quorvane {

struct Search;

// The engine object at the start of a new game: the starting position, the settings and the
// play flags of a new game, a fresh record, the book read again.
void NewGame(Search& s);

// Where the current game began, remembered as it begins: a new game, the end of an edit (the
// board as it stands then), a loaded game (the records taken back from its board).
struct GameStart {
  enum Kind { New, Edited, Loaded };
  Kind kind = New;
  std::array<int16_t, 64> board = Stboard;
  std::array<int16_t, 64> color = Stcolor;
  std::array<int16_t, 2> castld{}, kingmoved{};
};
void RememberNewGame(Search& s);
void RememberEditedStart(Search& s);
void RememberLoadedStart(Search& s);
const GameStart& GameBegan();

// The UCI front end that may take over (none: the "uci" word is ignored); set by the program.
void OfferUci(int (*uciMain)(Search&));
// Set by the "uci" command when a UCI front end is there to take over; the reading ends.
void RequestUci();
bool UciRequested();
int HandOverToUci(Search& s);

// The handlers re-install a handler and store whole flags, nothing else: ignored; "quit"
// while a command is awaited; "stop the search" while the engine thinks.
void catch_sigint(int sig);
void Die(int sig);
void TerminateSearch(int sig);

}  // namespace quorvane
