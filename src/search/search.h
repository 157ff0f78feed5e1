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
  // The root position is a repetition by the rules of chess (the third occurrence with the
  // same side to move and rights). Only then does the root's own repetition count end the
  // search at once.
  bool RootRepeatsByRule = false;
  // While set (pondering, analysis), waiting input stops the search as an interrupt would.
  bool StopOnInput = false;
  // The deepest ply a node of the current iteration stood at (the root is ply 1).
  int16_t SelDepth = 0;
};
extern SearchTables searchTables;
inline constexpr auto& Tscore = searchTables.Tscore;
inline constexpr auto& CptrFlag = searchTables.CptrFlag;
inline constexpr auto& PawnThreat = searchTables.PawnThreat;
inline constexpr auto& LineIrreversible = searchTables.LineIrreversible;
inline constexpr auto& RootRepeatsByRule = searchTables.RootRepeatsByRule;
inline constexpr auto& StopOnInput = searchTables.StopOnInput;
inline constexpr auto& SelDepth = searchTables.SelDepth;

int16_t search(int16_t side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta,
               uint16_t* line, int16_t* repeats);

}  // namespace quorvane
