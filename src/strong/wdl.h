// What a strong-search score means as the chances of a game: win, draw and loss per mille for
// the side the score belongs to, from a model fitted to the strong search's own games
// (bench/tune/wdl-fit.js writes its coefficients, strong/wdl_model.h).
#pragma once

#include <array>
#include <cstdint>

namespace quorvane::strong {

struct Wdl {
  int win = 0;
  int draw = 1000;
  int loss = 0;
};

// score: centipawns for the side to move, as the search reports it (not a mate); material:
// the board's pieces and pawns, both sides, pawn 1, knight and bishop 3, rook 5, queen 9.
// The three add up to 1000.
Wdl WdlOfScore(int score, int material);

// The material of a board as WdlOfScore counts it (board: the piece code of each square).
int WdlMaterial(const std::array<int16_t, 64>& board);

}  // namespace quorvane::strong
