/*
 * Builds board states for tests from text, and plays or lists moves on them. SetPosition starts
 * from ResetEngine and then replaces the pieces, while PlayLine and LegalMoves work on whatever
 * position the caller's objects hold. Both of these generate at ply 1 and first set TrPnt[1] to 0,
 * so the list starts at the front of the tree.
 */
#include "support/position.h"

#include <sstream>
#include <stdexcept>

#include "board/gamemove.h"
#include "board/letters.h"
#include "board/makemove.h"
#include "board/movegen.h"

namespace quorvane::test {

void ResetEngine(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem) {
  mem = SearchMemory{};
  pos = Position{};  // the table on
  tree = MoveTree{};
  game = GameHistory{};
  PlaceStartingPieces(pos);
  InitializeStats(pos);
}

int SquareOf(const std::string& name) {
  if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
    throw std::invalid_argument("bad square " + name);
  // Ranks count in eights from a1 = 0: e4 gives 3 * 8 + 4 = 28 and h8 gives 63.
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

std::string SquareName(int sq) {
  std::string s;
  s += static_cast<char>('a' + sq % 8);
  s += static_cast<char>('1' + sq / 8);
  return s;
}

void SetPosition(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem,
                 const std::string& text) {
  ResetEngine(pos, tree, game, mem);
  pos.board.fill(PieceNone);
  pos.color.fill(ColorNone);
  std::istringstream in(text);
  std::string word;
  int16_t side = ColorWhite;
  while (in >> word) {
    if (word == "w:") {
      side = ColorWhite;
      continue;
    }
    if (word == "b:") {
      side = ColorBlack;
      continue;
    }
    const int16_t piece = PieceOfLetter(word[0]);
    if (piece == PieceNone || word.size() != 3) throw std::invalid_argument("bad piece " + word);
    const int sq = SquareOf(word.substr(1));
    pos.board[sq] = static_cast<int16_t>(piece);
    pos.color[sq] = side;
  }
  // ResetEngine ran this for the starting pieces, so it must run again for the pieces just placed.
  InitializeStats(pos);
}

std::string MirrorPosition(const std::string& text) {
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) {
    if (word == "w:") {
      out += "b: ";
    } else if (word == "b:") {
      out += "w: ";
    } else {
      const int sq = SquareOf(word.substr(1));
      // XOR with 56 flips the three rank bits and keeps the file: e1 is 4, and 4 ^ 56 = 60 is e8.
      out += word[0] + SquareName(sq ^ 56) + " ";
    }
  }
  return out;
}

std::string PlayLine(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem,
                     const std::string& moves, int16_t side) {
  std::istringstream in(moves);
  std::string word;
  while (in >> word) {
    const int from = SquareOf(word.substr(0, 2));
    const int to = SquareOf(word.substr(2, 2));
    tree.TrPnt[1] = 0;
    MoveList(pos, tree, mem, side, 1);
    bool found = false;
    for (int i = tree.TrPnt[1]; i < tree.TrPnt[2]; ++i) {
      // Only the two squares are compared, so a promotion letter is ignored and the first
      // generated move between them is played.
      if (tree.Tree[i].fromSq == from && tree.Tree[i].toSq == to) {
        MoveUndo undo;
        MakeMove(pos, game, side, tree.Tree[i], undo);
        found = true;
        break;
      }
    }
    // The moves before the failing one stay played.
    if (!found) return word;
    side = otherside[side];
  }
  tree.TrPnt[1] = 0;
  return "";
}

std::vector<MoveNode> LegalMoves(Position& pos, MoveTree& tree, GameHistory& game,
                                 SearchMemory& mem, int16_t side) {
  tree.TrPnt[1] = 0;
  return quorvane::LegalMoves(pos, tree, game, mem, side, 1);
}

}  // namespace quorvane::test
