// Game stage, stage-dependent weights and the tables prepared at the root.
#pragma once

#include <array>
#include <cstdint>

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

// What the examination of the root prepares for the evaluation: the stage, the weights that
// follow it (written only by UpdateWeights) and the square tables.
struct Weights {
  int16_t stage = 0, stage2 = 0;
  int16_t PawnBonus = 0, BishopBonus = 0, RookBonus = 0, PAWNSHIELD = 0, KCASTLD = 0,
          KNIGHTPOST = 0, KNIGHTSTRONG = 0, BISHOPSTRONG = 0, KATAK = 0, KHOPN = 0, KHOPNX = 0,
          KMOVD = 0, KSFTY = 0;
  std::array<int16_t, 64> Mwpawn{};
  std::array<int16_t, 64> Mbpawn{};
  std::array<std::array<int16_t, 64>, 2> Mknight{};
  std::array<std::array<int16_t, 64>, 2> Mbishop{};
  std::array<std::array<int16_t, 64>, 2> Mking{};
  std::array<std::array<int16_t, 64>, 2> Kfield{};
  std::array<uint64_t, 2> KfieldBits{};  // the squares whose Kfield entry is not 0
  int16_t KBNKsq = 0;
  int16_t wking = 0, bking = 0;
};

// Facts about the game that stay once seen (the piece-kind counts live with the position);
// a new game clears them.
struct GameFacts {
  int16_t Zwmtl = 0, Zbmtl = 0;  // the material the weights were last computed for
  std::array<int16_t, 2> Developed{};
  int16_t PawnStorm = 0;
};

extern Weights weights;
extern GameFacts gameFacts;

inline constexpr auto& stage = weights.stage;
inline constexpr auto& stage2 = weights.stage2;
inline constexpr auto& PawnBonus = weights.PawnBonus;
inline constexpr auto& BishopBonus = weights.BishopBonus;
inline constexpr auto& RookBonus = weights.RookBonus;
inline constexpr auto& PAWNSHIELD = weights.PAWNSHIELD;
inline constexpr auto& KCASTLD = weights.KCASTLD;
inline constexpr auto& KNIGHTPOST = weights.KNIGHTPOST;
inline constexpr auto& KNIGHTSTRONG = weights.KNIGHTSTRONG;
inline constexpr auto& BISHOPSTRONG = weights.BISHOPSTRONG;
inline constexpr auto& KATAK = weights.KATAK;
inline constexpr auto& KHOPN = weights.KHOPN;
inline constexpr auto& KHOPNX = weights.KHOPNX;
inline constexpr auto& KMOVD = weights.KMOVD;
inline constexpr auto& KSFTY = weights.KSFTY;
inline constexpr auto& Mwpawn = weights.Mwpawn;
inline constexpr auto& Mbpawn = weights.Mbpawn;
inline constexpr auto& Mknight = weights.Mknight;
inline constexpr auto& Mbishop = weights.Mbishop;
inline constexpr auto& Mking = weights.Mking;
inline constexpr auto& Kfield = weights.Kfield;
inline constexpr auto& KfieldBits = weights.KfieldBits;
inline constexpr auto& KBNKsq = weights.KBNKsq;
inline constexpr auto& wking = weights.wking;
inline constexpr auto& bking = weights.bking;
inline constexpr auto& Zwmtl = gameFacts.Zwmtl;
inline constexpr auto& Zbmtl = gameFacts.Zbmtl;
inline constexpr auto& Developed = gameFacts.Developed;
inline constexpr auto& PawnStorm = gameFacts.PawnStorm;

extern const std::array<int16_t, 64> KingOpening;
extern const std::array<int16_t, 64> KingEnding;
extern const std::array<int16_t, 64> pknight;
extern const std::array<int16_t, 64> pbishop;
extern const std::array<int16_t, 64> PawnAdvance;

void UpdateWeights();
void ExaminePosition();

}  // namespace quorvane
