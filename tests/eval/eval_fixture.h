// Positions prepared the way move selection prepares the root, for driving the evaluation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/globals.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"
#include "support/position.h"

namespace quorvane::evaltest {

inline int16_t Sq(const char* name) { return static_cast<int16_t>(test::SquareOf(name)); }

// The sticky facts and the cache as a new game leaves them, so one test cannot leak into
// the next.
inline void ClearEvalState() {
  Zwmtl = Zbmtl = 0;
  Developed = {0, 0};
  PawnStorm = 0;
  dither = 0;
  xwndw = 90;
  hung = {0, 0};
}

// Places the position and examines it as the root of a search.
inline void Prepare(const std::string& text) {
  test::SetPosition(text);
  ClearEvalState();
  ExaminePosition();
}

// The square value of the piece on sq, with hung cleared first so the caller sees only
// what this piece counted.
inline int16_t ValueOf(int16_t sq, int16_t side) {
  SetScoringContext(color[sq]);
  hung = {0, 0};
  return SqValue(sq, side);
}

inline int16_t Score(int16_t side) {
  int16_t s = 0;
  ScorePosition(side, &s);
  return s;
}

// The board as text for test::SetPosition.
inline std::string PositionText() {
  static const char kLetters[] = " PNBRQK";
  std::string out;
  for (int16_t side : {ColorWhite, ColorBlack}) {
    out += side == ColorWhite ? "w: " : "b: ";
    for (int s = 0; s < 64; ++s) {
      if (color[s] != side) continue;
      out += kLetters[board[s]];
      out += test::SquareName(s) + " ";
    }
  }
  return out;
}

}  // namespace quorvane::evaltest
