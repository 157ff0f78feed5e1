// The game's life: a new game, where the game began, the interrupt handlers that play and
// think under, and the hand-over to the UCI front end.
#pragma once

namespace quorvane {

struct Console;
struct GameStart;
struct EngineSession;

// The engine object at the start of a new game: the starting position, the settings and the
// play flags of a new game, a fresh record, the book read again.
void NewConsoleGame(Console& s);

void RememberNewGame(Console& s);
void RememberEditedStart(Console& s);
void RememberLoadedStart(Console& s);
const GameStart& GameBegan(const Console& s);

// The UCI front end that may take over (none: the "uci" word is ignored); set by the program.
void OfferUci(Console& s, int (*uciMain)(EngineSession&));
// Set by the "uci" command when a UCI front end is there to take over; the reading ends.
void RequestUci(Console& s);
bool UciRequested(const Console& s);
int HandOverToUci(Console& s);

// The handlers re-install a handler and store whole flags, nothing else (catch_sigint, which
// ignores an interrupt, is the platform's): "quit" while a command is awaited; "stop the
// search" while the engine thinks.
void Die(int sig);
void TerminateSearch(int sig);

}  // namespace quorvane
