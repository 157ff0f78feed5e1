// Saved games and the game listing.
#pragma once

namespace quorvane {

// The "save" and "get" commands: ask for a file name, then write or read it.
void SaveGame();
void GetGame();

// Write or read the named file; false when it cannot be opened or (load) is not a valid game.
bool SaveGameTo(const char* path);
bool LoadGameFrom(const char* path);

// Prompts "Enter file name: " and reads one word into name; defaultName when none can be read.
void AskFileName(char* name, int size, const char* defaultName);

// Writes "chess.lst".
int ListGame();

}  // namespace quorvane
