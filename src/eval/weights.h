// Game stage, stage-dependent weights and the tables prepared at the root.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "eval/context.h"

namespace quorvane {

// Constant weights.
constexpr int16_t PEDRNK2B = -15;
constexpr int16_t PBLOK = -4;
constexpr int16_t PDOUBLED = -14;
constexpr int16_t PWEAKH = -4;
constexpr int16_t PADVNCM = 10;
constexpr int16_t PADVNCI = 7;
constexpr int16_t RHOPN = 10;
constexpr int16_t RHOPNX = 4;
constexpr int16_t XRAY = 8;
constexpr int16_t PINVAL = 10;
constexpr int16_t ATAKD = -6;
constexpr int16_t HUNGP = -8;
constexpr int16_t HUNGX = -12;

extern const std::array<int16_t, 64> KingOpening;
extern const std::array<int16_t, 64> KingEnding;
extern const std::array<int16_t, 64> pknight;
extern const std::array<int16_t, 64> pbishop;
extern const std::array<int16_t, 64> PawnAdvance;

// The stage and the weights that follow it, when the material has changed since they were
// last computed (emtl is brought up to date as well).
void UpdateWeights(EvalContext& ev, Position& pos);
// Prepares the evaluation at the root: both attack maps, the weights, the piece-kind counts,
// the facts of the game, the square tables.
void ExaminePosition(EvalContext& ev, Position& pos);

}  // namespace quorvane
