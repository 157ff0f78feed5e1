#include "strong/game_keys.h"

#include <algorithm>

#include "board/repetition.h"
#include "strong/position_key.h"

namespace quorvane::strong {

namespace {

// The en passant square a record's double step opened, or -1.
int16_t PassedSquare(const Position& s, const GameRecord& rec) {
  const int f = MoveFrom(rec.packedMove) & 63;
  const int t = MoveTo(rec.packedMove) & 63;
  if (s.board[t] != PiecePawn || (f - t != 16 && t - f != 16)) return -1;
  return static_cast<int16_t>((f + t) / 2);
}

}  // namespace

int GameKeys(const BoardAccess& access, int16_t sideToMove, uint64_t* keys, int capacity) {
  const Position& now = access.pos();
  int n = 0;
  keys[n++] = PieceKey(now) ^ StateKey(now, sideToMove);
  Position s = now;
  int16_t side = sideToMove;
  const int game50 = access.Game50();
  // Game50 marks the last irreversible move; before any, the starting position counts too.
  const int first = game50 > 0 ? game50 + 1 : 0;
  for (int i = access.GameCnt(); i >= first && n < capacity; --i) {
    if (i < 0 || i >= kGameListSize || TakeBackReversible(s, access.Record(i)) == ColorNone) break;
    side = otherside[side];
    s.epsquare = i - 1 >= 0 && i - 1 == game50 ? PassedSquare(s, access.Record(i - 1)) : -1;
    keys[n++] = PieceKey(s) ^ StateKey(s, side);
  }
  std::reverse(keys, keys + n);
  return n;
}

}  // namespace quorvane::strong
