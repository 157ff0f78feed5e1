// Whole-position score and the search's leaf evaluation.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

// What the leaf evaluation leaves for the search, per node and per ply.
struct LeafState {
  int16_t Xscore = 0;
  std::array<int16_t, kMaxPly> Pscore{};
  std::array<int16_t, kMaxPly> ChkFlag{};  // nonzero: the move at that ply gives check
  int16_t slk = 0;                         // a bare-king ending
  int16_t InChk = 0;                       // the side to move is in check
  uint32_t EvalNodes = 0;
};
extern LeafState leafState;
inline constexpr auto& Xscore = leafState.Xscore;
inline constexpr auto& Pscore = leafState.Pscore;
inline constexpr auto& ChkFlag = leafState.ChkFlag;
inline constexpr auto& slk = leafState.slk;
inline constexpr auto& InChk = leafState.InChk;
inline constexpr auto& EvalNodes = leafState.EvalNodes;

extern const std::array<int16_t, 64> KBNK;

void ScorePosition(int16_t side, int16_t* score);
int16_t EvaluateLeaf(int16_t side, int16_t xside, int16_t ply, int16_t depth, int16_t alpha,
                     int16_t beta);
void BareKingScore(int16_t side, int16_t* score);
int16_t BishopKnightScore(int16_t winner, int16_t wk, int16_t lk);
int16_t PawnRaceScore(int16_t side, int16_t winner, int16_t loser, int16_t wk, int16_t lk,
                      int16_t q);

}  // namespace quorvane
