// The opening book.
#pragma once

#include <cstdint>

namespace quorvane {

struct BookLine {
  BookLine* next;
  uint16_t* moves;  // ended by a 0 entry
};

extern BookLine* Book;

// Reads "quorvane.book" from the working directory, else the installed copy.
void GetOpenings();
// Reads a book from the given path; false when it cannot be opened (Book unchanged).
bool ReadBookFile(const char* path);
void FreeBook();
void PickBookMove();

}  // namespace quorvane
