// Fail-soft alpha-beta search with quiescence.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

// The search's per-ply arrays, and what the move choice tells it about this search.
struct SearchTables {
  std::array<int16_t, kMaxPly> Tscore{};      // the move's score before it was searched
  std::array<int16_t, kMaxPly> CptrFlag{};    // the move at this ply captures
  std::array<int16_t, kMaxPly> PawnThreat{};  // the move at this ply puts a pawn on its 7th
  // Nonzero when a capture, pawn move or castling stands on the search line up to this ply.
  std::array<int16_t, kMaxPly> LineIrreversible{};
  // The repetition walk's running sums: entry i holds the sum of the codes of the game's first i
  // records (a code per from-square less one per to-square), and the set of the top six bits of
  // the sums the walk from record i - 1 back to the last irreversible move compares with. Made
  // afresh at the root from the record, kept along the line by the search; the record itself
  // does not change.
  struct LineSum {
    uint64_t sum = 0;
    uint64_t seen = 0;
  };
  std::array<LineSum, kGameListSize + 1> lineSums{};
  // The root position is a repetition by the rules of chess (the third occurrence with the
  // same side to move and rights). Only then does the root's own repetition count end the
  // search at once.
  bool RootRepeatsByRule = false;
  // While set (pondering, analysis), waiting input stops the search as an interrupt would.
  bool StopOnInput = false;
  // The deepest ply a node of the current iteration stood at (the root is ply 1).
  int16_t SelDepth = 0;
  // The running search must stop: its time is up, the book has spoken, or the front end's
  // reporter asked for it (an interrupt, a "stop").
  int16_t timeout = 0;
};

struct Search;

// The node at ply for side, searched to depth within alpha..beta; line gets its principal
// variation from index ply, repeats its repetition count.
Score search(Search& s, int16_t side, int16_t ply, int16_t depth, Score alpha, Score beta,
             PackedMove* line, int16_t* repeats);

}  // namespace quorvane
