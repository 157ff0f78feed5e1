// What the fuzz targets share: a private working directory, a fresh engine for every input
// and the checks that the game is still sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {
struct Search;
struct Console;
}  // namespace quorvane

namespace quorvane::fuzz {

// Once per process: makes a private directory, works inside it and sends the engine's
// standard output to /dev/null. The fuzzer's own arguments say where it writes its findings.
void EnterSandbox(int argc, char** argv);

// Removes every file the previous input left in the working directory.
void ClearSandbox();

// Writes a file of the working directory.
void WriteSandboxFile(const char* name, const uint8_t* data, size_t size);
void WriteSandboxFile(const char* name, const std::string& text);

// The path of a file outside the working directory, which the engine cannot name.
std::string PrivatePath(const char* name);

// While confined, the engine may open files of the working directory only: a name with a
// slash in it fails to open, as a missing file would (the fuzzer's findings still get out).
void SetConfined(bool on);

// A fresh engine object for one input, as start-up makes it (the table allocated).
std::unique_ptr<Console> StartEngine();

// Puts back what a fresh process starts with in the front end, in the state NewConsoleGame does not
// reset.
void ResetProcessState();

// The moves side may play in the current position (pseudo-legal moves that do not leave its
// king attacked and do not take a king), packed. The move tree and the rest of the
// position state are left exactly as they were.
std::vector<uint16_t> LegalMoves(Search& s, int16_t side);

// Aborts with a message when the board disagrees with a recomputation, is not a position
// one could play from, or the game record is out of its bounds.
void CheckGame(const Search& s, const char* where);

// Aborts unless computer and opponent are the two colours (between commands; "analyze"
// passes through a moment where both name the side to move).
void CheckSides(const Search& s, const char* where);

[[noreturn]] void Fail(const char* where, const std::string& what);

// Counts and checks every move the engine plays and every typed move it accepts; installed
// around EngineMove and VerifyMove by the link.
extern long checkedMoves;

}  // namespace quorvane::fuzz
