// "perft": the count of legal move sequences to a depth, by each root move and in all, on the
// strong search's position, as engine authors compare them with the published counts.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

// The deepest perft asked for: deeper ones run for hours.
constexpr int kMaxPerftDepth = 10;

// "quorvane perft N [FEN]": from the start position or the FEN (its words may be separate
// arguments; Chess960 castling letters are read as such). Prints "MOVE: COUNT" per root move,
// an empty line and "Nodes searched: N". Exit status 0; 2 for a bad depth or FEN, named on
// standard error.
int PerftCommand(const std::vector<std::string>& words);

}  // namespace quorvane
