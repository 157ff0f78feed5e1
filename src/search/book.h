// The opening book.
#pragma once

#include <cstdint>

namespace quorvane {

struct BookLine {
  BookLine* next;
  uint16_t* moves;  // ended by a 0 entry
};

extern BookLine* Book;

// Reads "quorvane.book" from the working directory, else the installed copy, else the one
// beside the program; with none of them, Book stays as it was.
void GetOpenings();
// The path of the book beside the running program, the last place GetOpenings looks (the
// front end knows where the program is); null or empty: no such place.
void SetBookBesideExecutable(const char* path);
// Reads a book from the given path; false when it cannot be opened (Book unchanged).
bool ReadBookFile(const char* path);
// Empties Book and releases its lines.
void FreeBook();
// On the sorted root list Tree[TrPnt[1]] .. Tree[TrPnt[2] - 1]: puts a randomly drawn book
// continuation at the head with moveScore 0, sets hint and timeout; when no legal book move
// fits the game, empties Book instead.
void PickBookMove();

}  // namespace quorvane
