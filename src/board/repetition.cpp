#include "board/repetition.h"

#include <array>

#include "board/board.h"

namespace quorvane {

namespace {

// The parts of the state that a reversible move changes, on a scratch copy.
struct Scratch {
  std::array<int16_t, 64> board;
  std::array<int16_t, 64> color;
  std::array<int16_t, 64> Mvboard;
  std::array<int16_t, 2> kingmoved;
  int16_t side;  // to move
};

bool Holds(const Scratch& s, int sq, int16_t piece, int16_t side) {
  return s.board[sq] == piece && s.color[sq] == side;
}

// Castling rights as the generator grants them: king and rook at home and never moved.
int ScratchCastlingRights(const Position& pos, const Scratch& s) {
  int rights = 0;
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const int home = side == ColorWhite ? 4 : 60;
    if (s.kingmoved[side] != 0 || pos.castld[side] != 0) continue;
    if (!Holds(s, home, PieceKing, side) || s.Mvboard[home] != 0) continue;
    const int rooks[2] = {home + 3, home - 4};
    for (int w = 0; w < 2; ++w) {
      if (Holds(s, rooks[w], PieceRook, side) && s.Mvboard[rooks[w]] == 0) {
        rights |= 1 << (2 * side + w);
      }
    }
  }
  return rights;
}

bool SamePosition(const Position& pos, const Scratch& a, const Scratch& b) {
  return a.side == b.side && a.board == b.board && a.color == b.color &&
         ScratchCastlingRights(pos, a) == ScratchCastlingRights(pos, b);
}

// True when the side to move could take en passant right after the double step of the
// record: the only way the right can differ between positions that are otherwise alike.
bool EnPassantCapturePossible(const Scratch& s, const GameRecord& rec) {
  const int f = MoveFrom(rec.packedMove) & 63;
  const int t = MoveTo(rec.packedMove) & 63;
  if (s.board[t] != PiecePawn || (f - t != 16 && t - f != 16)) return false;
  const int file = t % 8;
  for (int d : {-1, 1}) {
    const int beside = t + d;
    if (file + d < 0 || file + d > 7) continue;
    if (Holds(s, beside, PiecePawn, s.side)) return true;
  }
  return false;
}

}  // namespace

int PositionOccurrences(const Position& pos, const GameHistory& game, int16_t sideToMove) {
  Scratch now{pos.board, pos.color, pos.Mvboard, pos.kingmoved, sideToMove};
  Scratch s = now;
  int count = 1;
  const int last = game.GameCnt;
  // Game50 marks the last irreversible move; before any, the starting position counts too.
  const int first = game.Game50 > 0 ? game.Game50 + 1 : 0;
  for (int i = last; i >= first; --i) {
    if (i < 0 || i >= kGameListSize) break;
    const int16_t mover = TakeBackReversible(s, game.GameList[i]);
    if (mover == ColorNone) break;
    s.side = mover;
    const bool afterDoubleStep =
        i - 1 >= 0 && i - 1 == game.Game50 && EnPassantCapturePossible(s, game.GameList[i - 1]);
    if (!afterDoubleStep && SamePosition(pos, s, now)) ++count;
  }
  return count;
}

bool FiftyMovesPassed(const GameHistory& game) { return game.GameCnt - game.Game50 >= 100; }

}  // namespace quorvane
