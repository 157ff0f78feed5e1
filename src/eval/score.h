// Whole-position score and the search's leaf evaluation.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

extern int16_t Xscore;
extern std::array<int16_t, kMaxPly> Pscore;
extern std::array<int16_t, kMaxPly> ChkFlag;
extern int16_t xwndw;
extern int16_t slk;
extern int16_t InChk;
extern uint32_t EvalNodes;

extern const std::array<int16_t, 64> KBNK;

void ScorePosition(int16_t side, int16_t* score);
int16_t EvaluateLeaf(int16_t side, int16_t xside, int16_t ply, int16_t depth, int16_t alpha,
                     int16_t beta);
void BareKingScore(int16_t side, int16_t* score);
int16_t BishopKnightScore(int16_t winner, int16_t wk, int16_t lk);
int16_t PawnRaceScore(int16_t side, int16_t winner, int16_t loser, int16_t wk, int16_t lk,
                      int16_t q);

}  // namespace quorvane
