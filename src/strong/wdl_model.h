// The win/draw/loss model of the strong search's scores (UCI_ShowWDL), written by
// bench/tune/wdl-fit.js from wdl-cells.txt.gz:
// Its data: 1500 games of the strong search against itself at 25000 nodes a move (a693f80; node
// bench/tune/games.js --self 1 --quorvane-nodes 25000, openings of 6 to 10 random plies),
// gathered in bench/tune/wdl-cells.txt.gz.
// 194626 positions of the strong search's own games (mate scores left out), log-loss
// 0.6018 a position against 1.0873 for the overall shares
// (win 29.7%, draw 40.5%, loss 29.8%, for the side to move).
// win = 1 / (1 + exp((a - v) / b)), loss = 1 / (1 + exp((a + v) / b)), a and b cubics in
// x = clamp(material, 17, 78) / 58, highest power first.
#pragma once

namespace quorvane::strong {

// clang-format off
inline constexpr double kWdlA[4] = {-697.869957, 2008.018023, -1895.426850, 676.189789};
inline constexpr double kWdlB[4] = {-243.589159, 681.662641, -570.684202, 208.543364};
// clang-format on

}  // namespace quorvane::strong
