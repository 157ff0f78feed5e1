/*
 * Moves text between the GUI and the engine: whole lines out through stdout, flushed one by one,
 * and lines in character by character, which Words and ReadNumber then take apart.
 */
#include "uci/lines.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "engine/platform.h"

namespace quorvane::uci {

void Send(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Tell(const std::string& text) { Send("info string " + text); }

bool ReadAnyLine(std::string* line) {
  line->clear();
  for (;;) {
    const int ch = ReadInputChar();  // the platform's reader, as InputWaiting sees it
    if (ch == EOF) {
      // Clears the sticky end-of-file state, so a later call can try reading again.
      std::clearerr(stdin);
      // A last line without a newline still counts; the next call at the end returns false.
      return !line->empty();
    }
    if (ch == '\n') break;
    line->push_back(static_cast<char>(ch));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ReadNumber(const std::string& word, int64_t lo, int64_t hi, int64_t* value) {
  // Fifteen characters always fit an int64_t, so std::stoll below cannot overflow.
  if (word.empty() || word.size() > 15) return false;
  const size_t first = word[0] == '-' ? 1 : 0;
  if (first == word.size()) return false;
  for (size_t k = first; k < word.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(word[k]))) return false;
  }
  const int64_t v = std::stoll(word);
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

}  // namespace quorvane::uci
