// The few things that differ between the Linux and the Windows console programs.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>

namespace quorvane {

enum class ReadStatus { Line, TooLong, End, Interrupted };

// Makes standard input and output unbuffered.
void MakeStreamsUnbuffered();

// Installs handler for the keyboard interrupt. An interrupted read is not restarted.
void InstallInterruptHandler(void (*handler)(int));
// The handler that ignores an interrupt: it re-installs itself and does nothing else.
void catch_sigint(int sig);

// The program is to end; also written by an interrupt handler, and a pending read ends.
extern volatile std::sig_atomic_t quit;

// Reads one whole line of any length, up to its newline, and keeps at most its first size-1
// characters in buf (the newline is not kept). A line longer than that, not counting its line
// end, is TooLong. A line cut short by the end of input is still read; End only when nothing
// was read.
ReadStatus ReadLine(char* buf, int size);

// True when input is waiting on standard input (or its end has been reached); consumes nothing
// and never blocks.
bool InputWaiting();

// The next character of standard input, or EOF. Every reader of standard input goes through
// it (or ReadLine), so that InputWaiting sees what is still to be read.
int ReadInputChar();

// Files written whole or not at all (the console's safefile.cpp):
// the file that a write to path replaces: path itself, or the file a symbolic link names;
std::string FileToReplace(const char* path);
// true when path is a regular file or names nothing yet (a new file may replace it); a
// device, a pipe or a directory is written in place, if at all;
bool IsReplaceable(const std::string& path);
// false (errno set) when path names a file this program may not write, which a new file
// therefore must not replace either;
bool MayWrite(const std::string& path);
// creates path for writing, as fopen's "w" does, but only when nothing exists there yet
// (null with errno EEXIST otherwise); the file gets the permissions of like, when that exists;
std::FILE* CreateNewFile(const std::string& path, const std::string& like);
// writes what the system holds of f to the device (f already flushed);
bool SyncFile(std::FILE* f);
// cuts f (flushed) to size bytes;
bool TruncateFile(std::FILE* f, long long size);
// puts from in the place of to, in one step: no moment without a whole file at to.
bool RenameOver(const std::string& from, const std::string& to);

// Whether "analyze" switches to the very long analysis time control.
bool AnalyzeUsesLongControl();

// The directory part of a file path with its trailing separator ("/usr/games/quorvane" ->
// "/usr/games/"); empty when the path has none (or is null).
std::string DirectoryOf(const char* path);

// The directory of the running program, with its trailing separator, as the system reports
// it; else that of argv0 (the program's name as started); empty when neither tells.
std::string ExecutableDirectory(const char* argv0);

}  // namespace quorvane
