// The evaluation's rules are mirror images for the two colours, so a position with ranks
// mirrored and colours swapped must score the same for the other side, square by square.
// The positions come from random legal games from several starts.
//
// Left out on purpose: castling state (the text form of a position does not carry it, so
// both copies start uncastled), the random term (dither stays 0), and KBNKsq with several
// bishops (it follows square order, which mirroring reverses; the scores here never read it
// with more than one bishop).
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "eval_fixture.h"

namespace quorvane::evaltest {
namespace {

struct Snapshot {
  std::string text;
  int16_t toMove;
};

// Plays random legal moves and keeps every position reached.
std::vector<Snapshot> RandomGame(Eval& e, const std::string& start, unsigned seed, int plies) {
  std::mt19937 rng(seed);
  std::vector<Snapshot> out;
  if (start.empty()) {
    test::ResetEngine(e.pos, e.tree, e.game, e.mem);
  } else {
    test::SetPosition(e.pos, e.tree, e.game, e.mem, start);
  }
  int16_t side = ColorWhite;
  for (int n = 0; n < plies; ++n) {
    const std::vector<MoveNode> legal = test::LegalMoves(e.pos, e.tree, e.game, e.mem, side);
    if (legal.empty()) break;
    MoveNode node = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
    MoveUndo undo;
    MakeMove(e.pos, e.game, side, node, undo);
    side = otherside[side];
    out.push_back({e.PositionText(), side});
  }
  return out;
}

std::vector<Snapshot> Positions(Eval& e) {
  const char* starts[] = {
      "",  // the initial position
      "w: Kg1 Qd1 Ra1 Rf1 Bc1 Be2 Nc3 Nf3 Pa2 Pb2 Pc2 Pd4 Pe4 Pf2 Pg2 Ph2 "
      "b: Kg8 Qd8 Ra8 Rf8 Bc8 Be7 Nc6 Nf6 Pa7 Pb7 Pc7 Pd6 Pe5 Pf7 Pg7 Ph7",
      "w: Kc1 Qe2 Rd1 Rh1 Bd3 Nf3 Pa2 Pb2 Pc2 Pe4 Pf2 Pg3 Ph4 "
      "b: Kg8 Qc7 Ra8 Rf8 Be7 Nd7 Pa7 Pb7 Pc6 Pe6 Pf7 Pg7 Ph7",
      "w: Kg2 Rd1 Re1 Pa3 Pb4 Pf2 Pg3 Ph2 b: Kg7 Rc8 Rd8 Pa6 Pb5 Pf7 Pg6 Ph7",
      "w: Ke2 Bd3 Nf3 Pa2 Pb3 Pe4 Pf2 Pg2 b: Ke7 Bc5 Nc6 Pa7 Pb6 Pe5 Pf7 Pg6",
      "w: Kf2 Qd3 Pa2 Pb2 Pg3 Ph2 b: Kg7 Qc6 Pa7 Pb6 Pg6 Ph7",
      "w: Ke4 Pc4 Pd4 Pg2 b: Ke6 Pc5 Pf6 Ph5",
      "w: Kd3 Bf1 Nb1 b: Ke5",
      "w: Ke1 Pe4 Ph2 b: Kh8",
  };
  std::vector<Snapshot> all;
  unsigned seed = 1;
  for (const char* s : starts) {
    for (int game = 0; game < 3; ++game) {
      const auto positions = RandomGame(e, s, seed++, 40);
      all.insert(all.end(), positions.begin(), positions.end());
    }
  }
  return all;
}

struct Result {
  int16_t score;
  std::array<int16_t, 64> values;
  std::array<int16_t, 64> colors;
  std::array<int16_t, 2> hungs;
  int16_t stage, stage2;
};

Result ScoreOf(Eval& e, const std::string& text, int16_t side) {
  e.Prepare(text);
  Result r{};
  r.score = e.Score(side);
  r.values = e.pos.svalue;
  r.colors = e.pos.color;
  r.hungs = e.ev.hung;
  r.stage = e.ev.stage;
  r.stage2 = e.ev.stage2;
  return r;
}

TEST(Mirror, ScorePositionIsColourBlind) {
  evaltest::Eval e;
  const auto positions = Positions(e);
  ASSERT_GT(positions.size(), 500u);
  int failures = 0;
  for (const Snapshot& p : positions) {
    const std::string mirrored = test::MirrorPosition(p.text);
    for (int16_t side : {ColorWhite, ColorBlack}) {
      const Result a = ScoreOf(e, p.text, side);
      const Result b = ScoreOf(e, mirrored, otherside[side]);
      bool same = a.score == b.score && a.hungs[0] == b.hungs[1] && a.hungs[1] == b.hungs[0] &&
                  a.stage == b.stage && a.stage2 == b.stage2;
      for (int s = 0; s < 64; ++s) {
        if (a.colors[s] != ColorNone && a.values[s] != b.values[s ^ 56]) {
          ADD_FAILURE() << p.text << ": " << test::SquareName(s) << " scores " << a.values[s]
                        << ", mirrored " << b.values[s ^ 56];
          same = false;
        }
      }
      if (!same) {
        ADD_FAILURE() << p.text << (side == ColorWhite ? " white" : " black") << ": score "
                      << a.score << " vs " << b.score;
        if (++failures > 5) return;
      }
    }
  }
}

TEST(Mirror, LeafEvaluationIsColourBlind) {
  evaltest::Eval e;
  const auto positions = Positions(e);
  int bareKing = 0;
  for (const Snapshot& p : positions) {
    int16_t scores[2];
    int16_t flags[2];
    for (int copy = 0; copy < 2; ++copy) {
      e.Prepare(copy == 0 ? p.text : test::MirrorPosition(p.text));
      const int16_t side = copy == 0 ? p.toMove : otherside[p.toMove];
      e.mem.Sdepth = 1;
      e.ev.Pscore[0] = 0;
      e.pos.INCscore = 0;
      e.pos.TOsquare = -1;
      scores[copy] =
          EvaluateLeaf(e.ev, e.pos, e.stats, e.Leaf(), side, otherside[side], 1, 1, -9000, 9000);
      flags[copy] = e.ev.InChk;
      if (copy == 0) bareKing += e.ev.slk;
    }
    EXPECT_EQ(scores[0], scores[1]) << p.text;
    EXPECT_EQ(flags[0], flags[1]) << p.text;
  }
  e.mem.Sdepth = 0;
  EXPECT_GT(bareKing, 20) << "the bare-king endings are exercised";
}

}  // namespace
}  // namespace quorvane::evaltest
