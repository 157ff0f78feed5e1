// Small conveniences shared by the board tests: moves by their coordinate text, and playing a
// generated move so it carries the flags the generator gave it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "support/position.h"

namespace quorvane::boardtest {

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
inline std::vector<MoveNode> Segment(int16_t ply) {
  return std::vector<MoveNode>(Tree.begin() + TrPnt[ply], Tree.begin() + TrPnt[ply + 1]);
}

inline std::vector<std::string> Texts(const std::vector<MoveNode>& moves) {
  std::vector<std::string> out;
  for (const MoveNode& n : moves) out.push_back(MoveText(n));
  return out;
}

// The generated move with this text, or nullptr.
inline const MoveNode* FindMove(int16_t ply, const std::string& text) {
  for (int i = TrPnt[ply]; i < TrPnt[ply + 1]; ++i)
    if (MoveText(Tree[i]) == text) return &Tree[i];
  return nullptr;
}

// A move made with the values its take-back needs.
struct Played {
  MoveNode node{};
  int16_t side = ColorWhite;
  int16_t tempb = 0, tempc = 0, tempsf = 0, tempst = 0;
  void Unmake() const { UnmakeMove(side, &node, tempb, tempc, tempsf, tempst); }
};

// Generates side's moves at a high ply, far up the tree (so the caller's segments survive),
// and makes the one named; fails the test when it is not generated.
inline Played Play(int16_t side, const std::string& text) {
  constexpr int16_t kScratchPly = 20;
  TrPnt[kScratchPly] = 1500;
  MoveList(side, kScratchPly);
  Played p;
  p.side = side;
  const MoveNode* n = FindMove(kScratchPly, text);
  EXPECT_NE(n, nullptr) << text << " is not generated";
  if (!n) return p;
  p.node = *n;
  MakeMove(side, &p.node, &p.tempb, &p.tempc, &p.tempsf, &p.tempst);
  return p;
}

}  // namespace quorvane::boardtest
