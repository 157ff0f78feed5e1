// The positional value of one piece where it stands.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

// Context for the colour being scored, set by the caller.
extern int16_t c1, c2;
extern const uint16_t* atk1;  // atak[c1]
extern const uint16_t* atk2;  // atak[c2]
extern const int16_t* PC1;    // PawnCnt[c1]
extern const int16_t* PC2;    // PawnCnt[c2]
extern int16_t EnemyKing;

extern std::array<int16_t, 2> hung;

// Sets c1, c2, atk1, atk2, PC1, PC2 and EnemyKing for pieces of colour c.
void SetScoringContext(int16_t c);

int16_t SqValue(int16_t sq, int16_t side);

}  // namespace quorvane
