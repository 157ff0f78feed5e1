// Saved games and the game listing.
#pragma once

#include <string>

namespace quorvane {

struct Console;

// The "save" and "get" commands: the file named on the command's line (name), else one asked
// for; a file that cannot be written or opened is reported.
void SaveGame(Console& s, const char* name = nullptr);
void GetGame(Console& s, const char* name = nullptr);

// Write or read the named file; false when it cannot be written or opened or (load) is not a
// valid game. error, when given, gets the reason a file could not be written or opened (0 for
// a file that was read but is not a game). A failed save leaves an earlier file as it was; note,
// when given, gets what became of it where it could only be rewritten in place (SafeFile).
bool SaveGameTo(Console& s, const char* path, int* error = nullptr, std::string* note = nullptr);
bool LoadGameFrom(Console& s, const char* path, int* error = nullptr);

// Writes "chess.lst" (as a whole, or not at all); false when it cannot, error gets why (and
// note what became of the old file, as for SaveGameTo).
bool ListGame(Console& s, int* error = nullptr, std::string* note = nullptr);

// The "list" command: the listing, and a message when it cannot be written.
void ListCommand(Console& s);

}  // namespace quorvane
