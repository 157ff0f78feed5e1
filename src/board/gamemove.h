// A game move: a generated move that may be played, made whole or not at all. The search makes
// and takes back its own moves where the order matters; the front ends, the book, the move
// choice's checks and the tests play and test moves through these.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/state.h"
#include "board/types.h"

namespace quorvane {

// True when side may play the generated move: it does not take the king (only a position
// with the wrong side to move offers that) and does not leave side's own king attacked. The
// position and the last-move state are left as they were.
bool IsLegal(Position& pos, GameHistory& game, int16_t side, const MoveNode& node);

// side's legal moves in generation order, generated at ply (from TrPnt[ply] on).
std::vector<MoveNode> LegalMoves(Position& pos, MoveTree& tree, GameHistory& game,
                                 SearchMemory& mem, int16_t side, int16_t ply);

// True when side has a legal move; its moves are generated at ply (from TrPnt[ply] on), the
// position and the last-move state are left as they were.
bool HasLegalMove(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem, int16_t side,
                  int16_t ply);

// Plays the generated move for side when it is legal: true, with what its take-back needs in
// undo. False for a move that may not be played, and the position, the last-move state and
// the record are left exactly as they were.
bool MakeIfLegal(Position& pos, GameHistory& game, int16_t side, const MoveNode& node,
                 MoveUndo& undo);

}  // namespace quorvane
