// The opening book.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

struct BookLine {
  BookLine* next;
  uint16_t* moves;  // ended by a 0 entry
};

// The book of one engine object; it owns its lines.
struct OpeningBook {
  BookLine* Book = nullptr;      // the lines, last read first; empty when dropped
  std::string besideExecutable;  // where the front end says the program's own copy is

  OpeningBook() = default;
  OpeningBook(const OpeningBook&) = delete;
  OpeningBook& operator=(const OpeningBook&) = delete;
  ~OpeningBook();
};

struct Search;

// Reads "quorvane.book" from the working directory, else the installed copy, else the one
// beside the program; with none of them, Book stays as it was.
void GetOpenings(OpeningBook& book);
// The path of the book beside the running program, the last place GetOpenings looks (the
// front end knows where the program is); null or empty: no such place.
void SetBookBesideExecutable(OpeningBook& book, const char* path);
// Reads a book from the given path; false when it cannot be opened (Book unchanged).
bool ReadBookFile(OpeningBook& book, const char* path);
// Empties Book and releases its lines.
void FreeBook(OpeningBook& book);
// On the sorted root list Tree[TrPnt[1]] .. Tree[TrPnt[2] - 1]: puts a randomly drawn book
// continuation at the head with moveScore 0, sets hint and timeout; when no legal book move
// fits the game, empties Book instead. The draw is the evaluation's noise generator, seeded
// with the turn's start.
void PickBookMove(Search& s);

}  // namespace quorvane
