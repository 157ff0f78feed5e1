// Playing and taking back moves with incremental counters and keys.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/types.h"

namespace quorvane {

// What making a move saves for taking it back: the piece and colour on the target square and
// the square values of both squares (tempb, tempc, tempsf, tempst of old).
struct MoveUndo {
  int16_t taken = PieceNone;
  int16_t takenColor = ColorNone;
  int16_t fromValue = 0;
  int16_t toValue = 0;
};

// Plays the move for side: the position changes, the game record gets its entry.
void MakeMove(Position& pos, GameHistory& game, int16_t side, const MoveNode& node, MoveUndo& undo);
// Takes back the move made last with what MakeMove saved. The en passant square is left
// cleared; the last target and the change estimate keep the move's values.
void UnmakeMove(Position& pos, GameHistory& game, int16_t side, const MoveNode& node,
                const MoveUndo& undo);

// True when the move leaves side's own king attacked. The move is made and taken back; the
// position and the last-move state (en passant square, last target, change estimate, the
// record slot past the game) are left as they were.
bool LeavesKingAttacked(Position& pos, GameHistory& game, int16_t side, const MoveNode& node);

// Whether side may castle with its king from kingFrom to kingTo now: king and rook at home
// and unmoved, the squares between empty, no square of the king's passage attacked.
bool CanCastle(const Position& pos, int16_t side, Square kingFrom, Square kingTo);

// mode 0: test legality only; 1: perform; 2: take back.
int16_t castle(Position& pos, int16_t side, Square kingFrom, Square kingTo, int16_t mode);

}  // namespace quorvane
