// Whole-position score and the search's leaf evaluation.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/state.h"
#include "board/types.h"
#include "eval/context.h"

namespace quorvane {

extern const std::array<int16_t, 64> KBNK;

// What the leaf evaluation reads of its caller: the depth of the iteration, the margin of the
// quick estimate, the noise (0: none).
struct LeafSettings {
  int16_t Sdepth;
  int16_t xwndw;
  int16_t dither;
};

// The score of the position for side: material, every piece's square value (kept in svalue),
// the hanging pieces, the noise (a draw of ev.noise below dither, when dither is not 0).
Score ScorePosition(EvalContext& ev, Position& pos, int16_t side, int16_t dither);
// The search's evaluation of the node at ply: the full score near the window, else the quick
// estimate; kKingCapture - ply when side can take the king. Sets Pscore[ply], InChk, slk and
// ChkFlag[ply - 1].
// Counts a full evaluation in stats.EvalNodes.
Score EvaluateLeaf(EvalContext& ev, Position& pos, SearchStatistics& stats,
                   const LeafSettings& settings, int16_t side, int16_t xside, int16_t ply,
                   int16_t depth, Score alpha, Score beta);
// A bare king against more: the winner drives it to the edge (or its pawns race home).
Score BareKingScore(EvalContext& ev, Position& pos, int16_t side);
Score BishopKnightScore(const EvalContext& ev, const Position& pos, int16_t winner, Square wk,
                        Square lk);
Score PawnRaceScore(const Position& pos, int16_t side, int16_t winner, int16_t loser, Square wk,
                    Square lk, Square q);

}  // namespace quorvane
