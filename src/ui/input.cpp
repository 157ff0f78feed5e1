#include "ui/input.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/display.h"

namespace quorvane {

bool ReadWord(char* buf, int size, bool* tooLong) {
  if (tooLong != nullptr) *tooLong = false;
  int ch = std::getchar();
  while (ch != EOF && std::isspace(static_cast<unsigned char>(ch))) ch = std::getchar();
  if (ch == EOF) {
    std::clearerr(stdin);
    buf[0] = '\0';
    return false;
  }
  int n = 0;
  while (ch != EOF && !std::isspace(static_cast<unsigned char>(ch))) {
    if (n < size - 1) {
      buf[n++] = static_cast<char>(ch);
    } else if (tooLong != nullptr) {
      *tooLong = true;
    }
    ch = std::getchar();
  }
  buf[n] = '\0';
  if (ch == EOF) std::clearerr(stdin);
  return true;
}

bool ReadNumber(long* value) {
  char word[64];
  if (!ReadWord(word, sizeof word)) return false;
  char* end = nullptr;
  const long v = std::strtol(word, &end, 10);
  if (end == word) return false;
  *value = v;
  return true;
}

bool ChooseFileName(const char* command, const char* given, char* name, int size,
                    const char* defaultName) {
  bool tooLong = false;
  if (given != nullptr) {
    tooLong = std::strlen(given) >= static_cast<size_t>(size);
    std::snprintf(name, size, "%s", given);
  } else {
    std::printf("Enter file name: ");
    std::fflush(stdout);
    if (!ReadWord(name, size, &tooLong)) std::snprintf(name, size, "%s", defaultName);
  }
  // A name cut short would name another file.
  if (tooLong) ShowCommandFault(command, "File name too long");
  return !tooLong;
}

}  // namespace quorvane
