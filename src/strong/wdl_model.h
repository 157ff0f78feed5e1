// The win/draw/loss model of the strong search's scores (UCI_ShowWDL), written by
// bench/tune/wdl-fit.js from wdl-cells.txt.gz:
// Its data: 700 games of the strong search against itself at 25000 nodes a move (25f5ec8, the
// third network; node bench/tune/games.js --self 1 --quorvane-nodes 25000, openings of 6 to 10
// random plies), gathered in bench/tune/wdl-cells.txt.gz.
// 93315 positions of the strong search's own games (mate scores left out), log-loss
// 0.5674 a position against 1.0658 for the overall shares
// (win 27.1%, draw 45.7%, loss 27.2%, for the side to move).
// win = 1 / (1 + exp((a - v) / b)), loss = 1 / (1 + exp((a + v) / b)), a and b cubics in
// x = clamp(material, 17, 78) / 58, highest power first.
#pragma once

namespace quorvane::strong {

// clang-format off
inline constexpr double kWdlA[4] = {-817.894136, 2370.202501, -2261.272926, 801.696791};
inline constexpr double kWdlB[4] = {-275.200837, 757.078856, -635.944857, 225.134559};
// clang-format on

}  // namespace quorvane::strong
