/*
 * Turns a score into win, draw and loss per mille with two mirrored logistic curves, whose centre
 * a and width b follow from the material. WdlMaterial supplies that material from a board.
 */
#include "strong/wdl.h"

#include <algorithm>
#include <cmath>

#include "board/types.h"
#include "strong/wdl_model.h"

namespace quorvane::strong {

namespace {

double Cubic(const double (&c)[4], double x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }

}  // namespace

Wdl WdlOfScore(int score, int material) {
  // The model is fitted where the games have their material: outside that range it holds at
  // the nearest end.
  const double x = std::clamp(material, 17, 78) / 58.0;
  const double a = Cubic(kWdlA, x);
  // The floor of 1 keeps the divisor positive. With material 58, a is about 92.7 and b about 71.1,
  // so score 0 gives 213, 574, 213.
  const double b = std::max(Cubic(kWdlB, x), 1.0);
  const double v = std::clamp(score, -4000, 4000);
  const double win = 1 / (1 + std::exp((a - v) / b));
  const double loss = 1 / (1 + std::exp((a + v) / b));
  Wdl w;
  w.win = static_cast<int>(std::lround(1000 * win));
  w.loss = static_cast<int>(std::lround(1000 * loss));
  // Both are rounded separately; the cap keeps draw from going negative.
  w.loss = std::min(w.loss, 1000 - w.win);
  w.draw = 1000 - w.win - w.loss;
  return w;
}

// Other codes count nothing; the starting position gives 78.
int WdlMaterial(const std::array<int16_t, 64>& board) {
  int material = 0;
  for (int16_t piece : board) {
    switch (piece) {
      case PiecePawn: material += 1; break;
      case PieceKnight:
      case PieceBishop: material += 3; break;
      case PieceRook: material += 5; break;
      case PieceQueen: material += 9; break;
      default: break;
    }
  }
  return material;
}

}  // namespace quorvane::strong
