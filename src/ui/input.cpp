/*
 * Turns typed text into words, clamped numbers and file names. ReadWord takes input a character at
 * a time, and ReadNumber and ChooseFileName build on it. Whatever follows the word on its line
 * therefore waits for the next read.
 */
#include "ui/input.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform.h"
#include "ui/console.h"
#include "ui/display.h"

namespace quorvane {

bool ReadWord(char* buf, int size, bool* tooLong) {
  if (tooLong != nullptr) *tooLong = false;
  int ch = ReadInputChar();
  while (ch != EOF && std::isspace(static_cast<unsigned char>(ch))) ch = ReadInputChar();
  if (ch == EOF) {
    // End of file is sticky in stdio; clearing it lets a later prompt read again.
    std::clearerr(stdin);
    buf[0] = '\0';
    return false;
  }
  int n = 0;
  while (ch != EOF && !std::isspace(static_cast<unsigned char>(ch))) {
    // The last place is kept for the terminator: size 8 stores 7 characters.
    if (n < size - 1) {
      buf[n++] = static_cast<char>(ch);
    } else if (tooLong != nullptr) {
      *tooLong = true;
    }
    ch = ReadInputChar();
  }
  buf[n] = '\0';
  if (ch == EOF) std::clearerr(stdin);
  return true;
}

bool ScanNumber(const char* text, long lo, long hi, long* value, const char** end) {
  char* stop = nullptr;
  long v = std::strtol(text, &stop, 10);
  if (stop == text) return false;
  // strtol saturates on overflow, so a huge number still clamps to lo or hi.
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  *value = v;
  if (end != nullptr) *end = stop;
  return true;
}

bool ReadNumber(long* value) {
  char word[64];
  if (!ReadWord(word, sizeof word)) return false;
  return ScanNumber(word, LONG_MIN, LONG_MAX, value);
}

bool ChooseFileName(const Console& s, const char* command, const char* given, char* name, int size,
                    const char* defaultName) {
  bool tooLong = false;
  if (given != nullptr) {
    tooLong = std::strlen(given) >= static_cast<size_t>(size);
    std::snprintf(name, size, "%s", given);
  } else {
    std::printf("Enter file name: ");
    std::fflush(stdout);
    // Pressing Enter alone does not pick the default, since ReadWord skips newlines as white
    // space.
    if (!ReadWord(name, size, &tooLong)) std::snprintf(name, size, "%s", defaultName);
  }
  // A name cut short would name another file.
  if (tooLong) ShowCommandFault(s, command, "File name too long");
  return !tooLong;
}

}  // namespace quorvane
