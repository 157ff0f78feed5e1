/*
 * Keeps a separate game in step with the engine's by generating the side to move's legal moves
 * afresh for each query and pairing each with its coordinate text. Play matches against that list
 * and then makes the move, flips the side and counts the ply, so later queries see the new
 * position. The two free functions only scan captured output.
 */
#include "referee.h"

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/state.h"
#include "support/interface.h"
#include "support/position.h"

namespace quorvane::test {

namespace {
struct Legal {
  std::string text;
  MoveNode node;
};

std::vector<Legal> Generate(Board& b, int16_t side) {
  b.tree.TrPnt[1] = 0;
  std::vector<Legal> out;
  for (const MoveNode& node : LegalMoves(b.pos, b.tree, b.game, b.mem, side, 1)) {
    const std::string text =
        algbr(b.pos, static_cast<int16_t>(node.fromSq), static_cast<int16_t>(node.toSq), 0).mvstr1;
    out.push_back({text, node});
  }
  return out;
}
}  // namespace

Referee::Referee() : board_(std::make_unique<Board>()), side_(ColorWhite) {}

std::vector<std::string> Referee::LegalMoves() {
  std::vector<std::string> out;
  for (const Legal& m : Generate(*board_, side_)) out.push_back(m.text);
  return out;
}

bool Referee::InCheck() { return quorvane::InCheck(board_->pos, side_); }

bool Referee::Play(const std::string& move) {
  // Cuts "a7a8n" to "a7a8", the form Generate produces; shorter input stays whole and matches
  // nothing.
  const std::string coord = move.substr(0, 4);
  for (const Legal& m : Generate(*board_, side_)) {
    if (m.text != coord) continue;
    MoveNode node = m.node;
    MoveUndo undo;
    MakeMove(board_->pos, board_->game, side_, node, undo);
    board_->game.GameCnt = -1;  // the referee keeps no record, so no game is too long for it
    side_ = otherside[side_];
    ++plies_;
    return true;
  }
  return false;
}

std::string Referee::RandomMove(std::mt19937& rng, bool withPromotionLetter) {
  const std::vector<Legal> moves = Generate(*board_, side_);
  // With no moves, size() - 1 below would wrap round to a huge upper bound.
  if (moves.empty()) return {};
  const Legal& m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
  if (withPromotionLetter && (m.node.moveFlags & MovePromote)) return m.text + "q";
  return m.text;
}

std::vector<std::string> ConsoleMoves(const std::string& output) {
  std::vector<std::string> out;
  const std::string tag = "My move is: ";
  for (size_t at = output.find(tag); at != std::string::npos; at = output.find(tag, at + 1)) {
    const size_t start = at + tag.size();
    // On an unfinished last line find gives npos, and the count is still large enough to take the
    // rest.
    out.push_back(output.substr(start, output.find('\n', start) - start));
  }
  return out;
}

int CountOf(const std::string& output, const std::string& text) {
  int n = 0;
  // Stepping by one character counts overlaps: "aa" occurs twice in "aaa".
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace quorvane::test
