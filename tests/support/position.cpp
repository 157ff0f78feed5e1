#include "support/position.h"

#include <sstream>
#include <stdexcept>

#include "board/attacks.h"
#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"

namespace quorvane::test {

namespace {

int PieceOfLetter(char c) {
  switch (c) {
    case 'P': return PiecePawn;
    case 'N': return PieceKnight;
    case 'B': return PieceBishop;
    case 'R': return PieceRook;
    case 'Q': return PieceQueen;
    case 'K': return PieceKing;
    default: return -1;
  }
}

}  // namespace

void ResetEngine() {
  hashflag = 1;
  searchMemory = SearchMemory{};
  position = Position{};
  moveTree = MoveTree{};
  gameHistory = GameHistory{};
  PlaceStartingPieces();
  InitializeStats();
}

int SquareOf(const std::string& name) {
  if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
    throw std::invalid_argument("bad square " + name);
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

std::string SquareName(int sq) {
  std::string s;
  s += static_cast<char>('a' + sq % 8);
  s += static_cast<char>('1' + sq / 8);
  return s;
}

void SetPosition(const std::string& text) {
  ResetEngine();
  board.fill(PieceNone);
  color.fill(ColorNone);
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
    const int piece = PieceOfLetter(word[0]);
    if (piece < 0 || word.size() != 3) throw std::invalid_argument("bad piece " + word);
    const int sq = SquareOf(word.substr(1));
    board[sq] = static_cast<int16_t>(piece);
    color[sq] = side;
  }
  InitializeStats();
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
      out += word[0] + SquareName(sq ^ 56) + " ";
    }
  }
  return out;
}

std::string PlayLine(const std::string& moves, int16_t side) {
  std::istringstream in(moves);
  std::string word;
  while (in >> word) {
    const int from = SquareOf(word.substr(0, 2));
    const int to = SquareOf(word.substr(2, 2));
    TrPnt[1] = 0;
    MoveList(side, 1);
    bool found = false;
    for (int i = TrPnt[1]; i < TrPnt[2]; ++i) {
      if (Tree[i].fromSq == from && Tree[i].toSq == to) {
        int16_t b, c, sf, st;
        MakeMove(side, &Tree[i], &b, &c, &sf, &st);
        found = true;
        break;
      }
    }
    if (!found) return word;
    side = otherside[side];
  }
  TrPnt[1] = 0;
  return "";
}

std::vector<MoveNode> LegalMoves(int16_t side) {
  TrPnt[1] = 0;
  MoveList(side, 1);
  std::vector<MoveNode> legal;
  for (int i = TrPnt[1]; i < TrPnt[2]; ++i) {
    MoveNode node = Tree[i];
    int16_t tb, tc, tsf, tst;
    MakeMove(side, &node, &tb, &tc, &tsf, &tst);
    if (!SqAtakd(PieceList[side][0], otherside[side])) legal.push_back(node);
    UnmakeMove(side, &node, tb, tc, tsf, tst);
  }
  return legal;
}

}  // namespace quorvane::test
