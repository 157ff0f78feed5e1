// The game in Portable Game Notation, and the position it began from.
#pragma once

#include <string>

namespace quorvane {

struct Console;

// The game so far in PGN: tags, the moves in standard algebraic notation from the position
// it began from, the result as far as the position shows it. The side to move is opponent,
// as at the prompt. Replays the game on the engine's board and leaves all of it as it was.
std::string GamePgn(Console& s);

// Writes GamePgn() to path (as a whole, or not at all); false when the file cannot be
// written, error gets why (and note what became of the old file, as for SaveGameTo).
bool WritePgnTo(Console& s, const char* path, int* error = nullptr, std::string* note = nullptr);

// The "pgn" command: writes the game to the file named on its line (name), else asks for one
// at the console (default "chess.pgn"); a file that cannot be written is reported. Under
// xboard without a name it does nothing and reads nothing.
void PgnCommand(Console& s, const char* name = nullptr);

}  // namespace quorvane
