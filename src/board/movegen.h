// Pseudo-legal move generation with ordering keys.
#pragma once

#include <cstdint>

namespace quorvane {

void MoveList(int16_t side, int16_t ply);
void LinkMove(int16_t ply, int16_t from, int16_t to, int16_t xside);
void PieceMoves(int16_t ply, int16_t square, int16_t side, int16_t xside);
void GenerateCaptures(int16_t side, int16_t xside, int16_t ply);

}  // namespace quorvane
