// "bench": fixed-depth searches of fixed positions, each by a fresh engine, so that the total
// node count shows whether a change kept a search identical (the figure engine testers read
// from "Nodes searched") and the rate is its speed. Run from the command line and in UCI mode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/session.h"

namespace quorvane {

struct BenchSettings {
  SearchKind search = SearchKind::Strong;
  int depth = 0;       // 0: the bench's own (the strong search's; each classic position's)
  int threads = 1;     // the strong search's; the classic search has one
  int64_t hashMb = 0;  // 0: 16 MB for the strong search, the classic search's own table
};

constexpr int kStrongBenchDepth = 10;
constexpr int64_t kStrongBenchHashMb = 16;

// Reads the words after "bench": [classic] [DEPTH [THREADS [HASH]]]. False, with *error
// saying which word is wrong and why, for anything else; *out is then unchanged.
bool ParseBenchArguments(const std::vector<std::string>& words, BenchSettings* out,
                         std::string* error);

// One line of the bench's output, without its newline.
using BenchOutput = std::function<void(const std::string& line)>;

// Searches every position of the settings' search, writes a line for each, then the totals,
// the last two lines "Nodes searched: N" and "Nodes/second: M". False, with *error, when a
// table cannot be had (nothing more is searched then).
bool RunBench(const BenchSettings& settings, const BenchOutput& out, std::string* error);

// "quorvane bench ...": the exit status (0; 2 for bad arguments, named on standard error; 1
// without memory for the tables).
int BenchCommand(const std::vector<std::string>& words);

}  // namespace quorvane
