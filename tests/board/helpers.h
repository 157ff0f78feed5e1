// Small conveniences shared by the board tests: the board state each test works on, moves by
// their coordinate text, and playing a generated move so it carries the flags the generator
// gave it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "support/position.h"

namespace quorvane::boardtest {

// A test's own board state (pos, tree, game, mem), in the starting position.
class BoardTest : public ::testing::Test, protected test::Board {};
template <class Case>
class BoardTestWithParam : public ::testing::TestWithParam<Case>, protected test::Board {};

inline int16_t Sq(const char* name) { return static_cast<int16_t>(test::SquareOf(name)); }

inline std::string MoveText(const MoveNode& n) {
  return test::SquareName(n.fromSq) + test::SquareName(n.toSq);
}

// The same move with ranks mirrored, for the other colour's copy of a position.
inline std::string MirrorMove(std::string move) {
  move[1] = static_cast<char>('1' + '8' - move[1]);
  move[3] = static_cast<char>('1' + '8' - move[3]);
  return move;
}

// The moves generated for ply, in list order.
inline std::vector<MoveNode> Segment(const MoveTree& tree, int16_t ply) {
  return std::vector<MoveNode>(tree.Tree.begin() + tree.TrPnt[ply],
                               tree.Tree.begin() + tree.TrPnt[ply + 1]);
}

inline std::vector<std::string> Texts(const std::vector<MoveNode>& moves) {
  std::vector<std::string> out;
  for (const MoveNode& n : moves) out.push_back(MoveText(n));
  return out;
}

// The generated move with this text, or nullptr.
inline const MoveNode* FindMove(const MoveTree& tree, int16_t ply, const std::string& text) {
  for (int i = tree.TrPnt[ply]; i < tree.TrPnt[ply + 1]; ++i)
    if (MoveText(tree.Tree[i]) == text) return &tree.Tree[i];
  return nullptr;
}

// A move made with the values its take-back needs.
struct Played {
  MoveNode node{};
  int16_t side = ColorWhite;
  MoveUndo undo;
  void Unmake(test::Board& b) const { UnmakeMove(b.pos, b.game, side, node, undo); }
};

// Generates side's moves at a high ply, far up the tree (so the caller's segments survive),
// and makes the one named; fails the test when it is not generated.
inline Played Play(test::Board& b, int16_t side, const std::string& text) {
  constexpr int16_t kScratchPly = 20;
  b.tree.TrPnt[kScratchPly] = 1500;
  MoveList(b.pos, b.tree, b.mem, side, kScratchPly);
  Played p;
  p.side = side;
  const MoveNode* n = FindMove(b.tree, kScratchPly, text);
  EXPECT_NE(n, nullptr) << text << " is not generated";
  if (!n) return p;
  p.node = *n;
  MakeMove(b.pos, b.game, side, p.node, p.undo);
  return p;
}

}  // namespace quorvane::boardtest
