/*
 * Checks the depth and the position before any counting starts, then prints what
 * strong::PerftDivide returns for each root move and adds up the total itself.
 */
#include "engine/perft.h"

#include <cstdio>
#include <cstdlib>

#include "strong/perft.h"

namespace quorvane {

namespace {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool ReadDepth(const std::string& word, int* depth) {
  // Three digits at most keep atoi well inside int's range; "007" reads as 7, while "0" and "11"
  // pass the digit test and fail the range test below.
  if (word.empty() || word.size() > 3) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  *depth = std::atoi(word.c_str());
  return *depth >= 1 && *depth <= kMaxPerftDepth;
}

}  // namespace

int PerftCommand(const std::vector<std::string>& words) {
  int depth = 0;
  if (words.empty()) {
    std::fprintf(stderr, "quorvane perft: a depth is needed (a whole number from 1 to %d)\n",
                 kMaxPerftDepth);
    return 2;
  }
  if (!ReadDepth(words[0], &depth)) {
    std::fprintf(stderr, "quorvane perft: \"%s\": not a depth (a whole number from 1 to %d)\n",
                 words[0].c_str(), kMaxPerftDepth);
    return 2;
  }
  std::string fen;
  // A FEN given as separate words is joined again with single spaces; one quoted argument passes
  // through unchanged.
  for (size_t i = 1; i < words.size(); ++i) fen += (i > 1 ? " " : "") + words[i];
  if (fen.empty()) fen = kStartFen;
  strong::StrongPosition p;
  std::string fault, fault960;
  // A FEN with Chess960 castling is read as Chess960.
  if (!p.SetFen(fen, false, &fault) && !p.SetFen(fen, true, &fault960)) {
    // Only the ordinary reading's fault is shown, although the Chess960 reading failed too.
    std::fprintf(stderr, "quorvane perft: \"%s\": not a position (%s)\n", fen.c_str(),
                 fault.c_str());
    return 2;
  }
  uint64_t total = 0;
  for (const strong::PerftLine& line : strong::PerftDivide(p, depth)) {
    std::printf("%s: %llu\n", line.move.c_str(), static_cast<unsigned long long>(line.nodes));
    total += line.nodes;
  }
  std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
  return 0;
}

}  // namespace quorvane
