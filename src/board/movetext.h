// Moves as text: the three notations of a move, read from a board.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace quorvane {

struct MoveText {
  char mvstr1[8];  // coordinates: e2e4, e1g1 (the form of every printed move)
  char mvstr2[8];  // piece letter and target: nf3, pe4; O-O and O-O-O for castling
  char mvstr3[8];  // long form: ng1f3, n:f3 (a capture), e:d5, e4 (a pawn to an empty square)
};

// The notations of the move from to to. mvstr1 depends on the squares alone; mvstr2 and
// mvstr3 describe the move only while its piece still stands on from and to is as before the
// move. castle is nonzero for a castling move.
MoveText algbr(const Position& pos, Square from, Square to, int16_t castle);

// The coordinate text of a packed move (from-square in the high byte): e2e4.
MoveText CoordinateText(PackedMove packed);

}  // namespace quorvane
