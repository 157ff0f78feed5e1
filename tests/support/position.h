// Setting up positions for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/state.h"
#include "board/types.h"

namespace quorvane::test {

// Puts the board in a known state: starting position, empty record,
// castling state and Mvboard cleared, search memory cleared, the table on.
void ResetEngine(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem);

// Places a position from text such as "w: Ke1 Qf3 Pa2 b: Ke8 Pa7" (letters K Q R B N P,
// a square each; "w:" and "b:" switch colour), clears the record and castling state and
// calls InitializeStats. Castling rights stay available (kingmoved, castld, Mvboard 0).
void SetPosition(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem,
                 const std::string& text);

// The same position with ranks mirrored and colours swapped.
std::string MirrorPosition(const std::string& text);

// Plays moves in coordinate form ("e2e4 g8f6") from the current position, side first, as
// generated at ply 1. Stops at a move that is not generated there and returns it ("" when
// every move was played).
std::string PlayLine(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem,
                     const std::string& moves, int16_t side);

// The legal moves of side in generation order, generated at ply 1 (the board's own
// LegalMoves); the position is left as it was.
std::vector<MoveNode> LegalMoves(Position& pos, MoveTree& tree, GameHistory& game,
                                 SearchMemory& mem, int16_t side);

// The board layer's state for a test of its own, in the starting position: the position, the
// move tree, the game record and the memory generation reads.
struct Board {
  Position pos;
  MoveTree tree;
  GameHistory game;
  SearchMemory mem;
  Board() { ResetEngine(pos, tree, game, mem); }
};

// The same on a Board.
inline void ResetEngine(Board& b) { ResetEngine(b.pos, b.tree, b.game, b.mem); }
inline void SetPosition(Board& b, const std::string& text) {
  SetPosition(b.pos, b.tree, b.game, b.mem, text);
}
inline std::string PlayLine(Board& b, const std::string& moves, int16_t side) {
  return PlayLine(b.pos, b.tree, b.game, b.mem, moves, side);
}
inline std::vector<MoveNode> LegalMoves(Board& b, int16_t side) {
  return LegalMoves(b.pos, b.tree, b.game, b.mem, side);
}

// Coordinate text of a square, e.g. "e4", and back.
std::string SquareName(int sq);
int SquareOf(const std::string& name);

}  // namespace quorvane::test
