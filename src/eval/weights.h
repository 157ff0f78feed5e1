// Game stage, stage-dependent weights and the tables prepared at the root.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

extern int16_t stage, stage2;
extern int16_t Zwmtl, Zbmtl;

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

// Stage-dependent weights, written only by UpdateWeights.
extern int16_t PawnBonus, BishopBonus, RookBonus, PAWNSHIELD, KCASTLD, KNIGHTPOST, KNIGHTSTRONG,
    BISHOPSTRONG, KATAK, KHOPN, KHOPNX, KMOVD, KSFTY;

// Root tables.
extern std::array<int16_t, 64> Mwpawn;
extern std::array<int16_t, 64> Mbpawn;
extern std::array<std::array<int16_t, 64>, 2> Mknight;
extern std::array<std::array<int16_t, 64>, 2> Mbishop;
extern std::array<std::array<int16_t, 64>, 2> Mking;
extern std::array<std::array<int16_t, 64>, 2> Kfield;

// Sticky facts (HasPawn..HasQueen live with the board).
extern std::array<int16_t, 2> Developed;
extern int16_t PawnStorm;
extern int16_t KBNKsq;
extern int16_t wking, bking;

extern const std::array<int16_t, 64> KingOpening;
extern const std::array<int16_t, 64> KingEnding;
extern const std::array<int16_t, 64> pknight;
extern const std::array<int16_t, 64> pbishop;
extern const std::array<int16_t, 64> PawnAdvance;

void UpdateWeights();
void ExaminePosition();

}  // namespace quorvane
