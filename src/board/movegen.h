// Pseudo-legal move generation with ordering keys.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/state.h"

namespace quorvane {

// The moves of side at ply, appended to the tree at TrPnt[ply]; sets TrPnt[ply + 1]. Their
// ordering keys read the killers, PV and history; the node's preferred moves (Swag0..Swag4)
// are written.
void MoveList(const Position& pos, MoveTree& tree, SearchMemory& mem, int16_t side, int16_t ply);
// One move, or the moves of the piece on square, appended at TrPnt[ply + 1].
void LinkMove(const Position& pos, MoveTree& tree, const SearchMemory& mem, int16_t ply,
              Square from, Square to, int16_t xside);
void PieceMoves(const Position& pos, MoveTree& tree, const SearchMemory& mem, int16_t ply,
                Square square, int16_t side, int16_t xside);
// The captures of side and its pawns' pushes to the last rank, appended at TrPnt[ply].
void GenerateCaptures(const Position& pos, MoveTree& tree, int16_t side, int16_t xside,
                      int16_t ply);

}  // namespace quorvane
