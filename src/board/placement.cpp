/*
 * One pass over the raw arrays stops at the first bad square and tallies kings and men per side;
 * the attack test stands apart because it needs a full Position.
 */
#include "board/placement.h"

#include "board/attacks.h"
#include "board/board.h"

namespace quorvane {

bool PlacementIsSound(const std::array<int16_t, 64>& pieces,
                      const std::array<int16_t, 64>& colors) {
  int kings[2] = {0, 0};
  int count[2] = {0, 0};
  for (int s = 0; s < 64; ++s) {
    const int16_t p = pieces[s];
    const int16_t c = colors[s];
    if (c == ColorNone) {
      if (p != PieceNone) return false;
      continue;
    }
    // Must come before the tallies: the colour indexes two-element arrays there, and another value
    // would write outside them.
    if (c != ColorWhite && c != ColorBlack) return false;
    if (p < PiecePawn || p > PieceKing) return false;
    if (p == PiecePawn && OnBackRank(s)) return false;
    ++count[c];
    if (p == PieceKing) ++kings[c];
  }
  return kings[0] == 1 && kings[1] == 1 && count[0] <= 16 && count[1] <= 16;
}

bool BothKingsAttacked(const Position& pos) {
  return InCheck(pos, ColorWhite) && InCheck(pos, ColorBlack);
}

}  // namespace quorvane
