// The opening book.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

struct BookLine {
  BookLine* next;
  uint16_t* moves;  // ended by a 0 entry
};

struct OpeningBook {
  BookLine* Book = nullptr;      // the lines, last read first; empty when dropped
  std::string besideExecutable;  // where the front end says the program's own copy is
};
extern OpeningBook openingBook;
inline constexpr auto& Book = openingBook.Book;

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
