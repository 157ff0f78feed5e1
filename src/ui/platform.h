// The few things that differ between the Linux and the Windows console programs.
#pragma once

#include <string>

namespace quorvane {

enum class ReadStatus { Line, End, Interrupted };

// Makes standard input and output unbuffered.
void MakeStreamsUnbuffered();

// Installs handler for the keyboard interrupt. An interrupted read is not restarted.
void InstallInterruptHandler(void (*handler)(int));

// Reads at most size-1 characters of one line (newline kept when it fits), as fgets does.
// A line cut short by the end of input is still a Line; End only when nothing was read.
ReadStatus ReadLine(char* buf, int size);

// True when input is waiting on standard input (or its end has been reached); consumes nothing.
bool InputWaiting();

// Whether "analyze" switches to the very long analysis time control.
bool AnalyzeUsesLongControl();

// The directory part of a file path with its trailing separator ("/usr/games/quorvane" ->
// "/usr/games/"); empty when the path has none (or is null).
std::string DirectoryOf(const char* path);

// The directory of the running program, with its trailing separator, as the system reports
// it; else that of argv0 (the program's name as started); empty when neither tells.
std::string ExecutableDirectory(const char* argv0);

}  // namespace quorvane
