#include "ui/input.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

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

}  // namespace quorvane
