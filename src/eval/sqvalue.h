// The positional value of one piece where it stands.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

// Context for the colour being scored, set by the caller, and the hanging pieces counted.
struct ScoringContext {
  int16_t c1 = 0, c2 = 1;
  const uint16_t* atk1 = nullptr;  // atak[c1]
  const uint16_t* atk2 = nullptr;  // atak[c2]
  const int16_t* PC1 = nullptr;    // PawnCnt[c1]
  const int16_t* PC2 = nullptr;    // PawnCnt[c2]
  int16_t EnemyKing = 0;
  uint64_t occupancy = 0;                   // both sides' pieces, bit n for square n
  uint8_t files1 = 0, files2 = 0;           // the files with a pawn of c1, of c2 (bit n: file n)
  uint64_t pawnReach1 = 0, pawnReach2 = 0;  // the squares the pawns of c1, of c2 attack
  std::array<int16_t, 2> hung{};
};
extern ScoringContext scoring;
inline constexpr auto& c1 = scoring.c1;
inline constexpr auto& c2 = scoring.c2;
inline constexpr auto& atk1 = scoring.atk1;
inline constexpr auto& atk2 = scoring.atk2;
inline constexpr auto& PC1 = scoring.PC1;
inline constexpr auto& PC2 = scoring.PC2;
inline constexpr auto& EnemyKing = scoring.EnemyKing;
inline constexpr auto& occupancy = scoring.occupancy;
inline constexpr auto& files1 = scoring.files1;
inline constexpr auto& files2 = scoring.files2;
inline constexpr auto& pawnReach1 = scoring.pawnReach1;
inline constexpr auto& pawnReach2 = scoring.pawnReach2;
inline constexpr auto& hung = scoring.hung;

// Sets the context above (all but hung) for pieces of colour c.
void SetScoringContext(int16_t c);

int16_t SqValue(int16_t sq, int16_t side);

// Sets the context for colour c, stores the SqValue of each of its pieces in svalue and
// returns their sum (as a 16-bit value).
int16_t ScoreSide(int16_t c, int16_t side);

// ScoreSide for white, then black, the occupancy worked out once for both.
std::array<int16_t, 2> ScoreSides(int16_t side);

}  // namespace quorvane
