// Reading words and numbers after a prompt (the editor, file names, depth, contempt).
#pragma once

#include <cstdint>

namespace quorvane {

struct Console;

// Skips white space and reads one word of at most size-1 characters (the rest of a longer
// word is read and dropped; tooLong, when given, tells whether that happened). False at end of
// input or on an interrupt.
bool ReadWord(char* buf, int size, bool* tooLong = nullptr);

// The one reader of the numbers a user or an interface types: the leading decimal number of
// text (blanks first, an optional sign, as strtol reads it) clamped to [lo, hi]; false, with
// value unchanged, when there is none. end, when given, is left after the digits.
bool ScanNumber(const char* text, long lo, long hi, long* value, const char** end = nullptr);

// Reads one word and converts its leading decimal number; false when the word holds no
// number or nothing can be read.
bool ReadNumber(long* value);

// The file command works on: given (the name on its line) when there is one, else the word
// typed after the prompt "Enter file name: " (defaultName when none can be read). False, with
// a message, when the typed name is too long for size.
bool ChooseFileName(const Console& s, const char* command, const char* given, char* name, int size,
                    const char* defaultName);

}  // namespace quorvane
