// The strong search's moves and move lists, kept apart from the classic move tree.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane::strong {

struct Move {
  uint8_t from = 0, to = 0;
  uint16_t flags = 0;  // the board's move flags: capture, promotion, castling, en passant

  uint16_t Packed() const { return PackMove(from, to); }
  bool IsCapture() const { return (flags & (MoveCapture | MoveEnPassant)) != 0; }
  bool IsPromotion() const { return (flags & MovePromote) != 0; }
  // The piece a promotion makes: a queen unless the move names another (perft, a GUI's move).
  int16_t Promoted() const {
    const int16_t under = static_cast<int16_t>((flags >> 8) & 7);
    return under != 0 ? under : PieceQueen;
  }
  Move WithPromotion(int16_t piece) const {
    Move m = *this;
    m.flags = static_cast<uint16_t>((flags & 0xFF) | (piece == PieceQueen ? 0 : piece << 8));
    return m;
  }
  // Neither a capture nor a promotion: the moves that killers and history order.
  bool IsQuiet() const { return (flags & (MoveCapture | MoveEnPassant | MovePromote)) == 0; }
  MoveNode Node() const { return MoveNode{from, to, 0, 0, flags}; }
  bool operator==(const Move& o) const { return from == o.from && to == o.to; }
};

constexpr int kMaxMoves = 256;  // more than any position has

struct ScoredMove {
  Move move;
  int32_t key;
};

// A node's moves with their ordering keys; a fixed array, so a search allocates nothing. The
// array is left unwritten when a list is made (every node makes one): an entry is read only
// after Add has written it.
struct MoveList {
  MoveList() {}
  union {
    std::array<ScoredMove, kMaxMoves> items;
  };
  int count = 0;

  void Add(const Move& m) {
    if (count < kMaxMoves) items[count++] = {m, 0};
  }
};

}  // namespace quorvane::strong
