// The UCI front end's lines: writing them, reading them, taking them apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::uci {

// Writes one line and flushes it.
void Send(const std::string& line);
// "info string text".
void Tell(const std::string& text);

// One line of any length, without its newline (and a carriage return before it); false at the
// end of input.
bool ReadAnyLine(std::string* line);

std::vector<std::string> Words(const std::string& line);

// A whole decimal number within [lo, hi]; false for anything else.
bool ReadNumber(const std::string& word, int64_t lo, int64_t hi, int64_t* value);

}  // namespace quorvane::uci
