// The win/draw/loss model of the strong search's scores (UCI_ShowWDL), written by
// bench/tune/wdl-fit.js from wdl-cells.txt.gz:
// Its data: 700 games of the strong search against itself at 25000 nodes a move (3ec53d6, its
// learned correction on; node bench/tune/games.js --self 1 --quorvane-nodes 25000, openings of 6
// to 10 random plies), gathered in bench/tune/wdl-cells.txt.gz.
// 95342 positions of the strong search's own games (mate scores left out), log-loss
// 0.6077 a position against 1.0560 for the overall shares
// (win 26.2%, draw 47.5%, loss 26.3%, for the side to move).
// win = 1 / (1 + exp((a - v) / b)), loss = 1 / (1 + exp((a + v) / b)), a and b cubics in
// x = clamp(material, 17, 78) / 58, highest power first.
#pragma once

namespace quorvane::strong {

// clang-format off
inline constexpr double kWdlA[4] = {-918.075708, 2643.808158, -2466.199601, 846.903161};
inline constexpr double kWdlB[4] = {-329.470404, 920.499083, -762.568731, 256.674615};
// clang-format on

}  // namespace quorvane::strong
