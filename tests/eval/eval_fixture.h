// Positions prepared the way move selection prepares the root, for driving the evaluation on
// a state of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/letters.h"
#include "board/state.h"
#include "eval/context.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"
#include "support/position.h"

namespace quorvane::evaltest {

inline int16_t Sq(const char* name) { return static_cast<int16_t>(test::SquareOf(name)); }

// The board state, an evaluation context, the settings the evaluation reads and the counts
// it keeps, in the starting position.
struct Eval : test::Board {
  EvalContext ev;
  EngineSettings settings;
  SearchStatistics stats;

  // The sticky facts and the cache as a new game leaves them, so one position cannot leak
  // into the next.
  void ClearEvalState() {
    ev.Zwmtl = ev.Zbmtl = 0;
    ev.Developed = {0, 0};
    ev.PawnStorm = 0;
    settings.dither = 0;
    settings.xwndw = 90;
    ev.hung = {0, 0};
  }

  // Places the position and examines it as the root of a search.
  void Prepare(const std::string& text) {
    test::SetPosition(pos, tree, game, mem, text);
    ClearEvalState();
    ExaminePosition(ev, pos);
  }

  // The square value of the piece on sq, with hung cleared first so the caller sees only
  // what this piece counted.
  int16_t ValueOf(int16_t sq, int16_t side) {
    SetScoringContext(ev, pos, pos.color[sq]);
    ev.hung = {0, 0};
    return SqValue(ev, pos, sq, side);
  }

  int16_t Score(int16_t side) { return ScorePosition(ev, pos, side, settings.dither); }

  // What the leaf evaluation reads of the search and the settings.
  LeafSettings Leaf() const { return {mem.Sdepth, settings.xwndw, settings.dither}; }

  // The board as text for test::SetPosition.
  std::string PositionText() const {
    std::string out;
    for (int16_t side : {ColorWhite, ColorBlack}) {
      out += side == ColorWhite ? "w: " : "b: ";
      for (int s = 0; s < 64; ++s) {
        if (pos.color[s] != side) continue;
        out += PieceLetter(pos.board[s]);
        out += test::SquareName(s) + " ";
      }
    }
    return out;
  }
};

}  // namespace quorvane::evaltest
