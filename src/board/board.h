// A position with its derived counters, the move tree and the game record.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"
#include "board/types.h"

namespace quorvane {

// Coordinates: a square's rank and file, and back; the 0x88 index of a square, and back.
extern const std::array<int16_t, 64> SquareRank;
extern const std::array<int16_t, 64> SquareFile;
extern const std::array<std::array<int16_t, 8>, 8> SquareAt;
extern const std::array<int16_t, 64> Square0x88;
extern const std::array<int16_t, 128> SquareFrom0x88;

// Line steps: the first and last entry of Dir that each kind moves along. The pawn's entries
// are white's capture steps; a side's own are Dpwn[side] and the one after.
extern const std::array<int16_t, 7> Dstart;
extern const std::array<int16_t, 7> Dstop;
extern const std::array<int16_t, 128> Dcode;
extern const std::array<int16_t, 34> Pdir;
extern const std::array<int16_t, 64> Stboard;
extern const std::array<int16_t, 64> Stcolor;

// A position, with everything derived from it. A copy of it is a snapshot that can be
// put back whole, piece lists (whose order decides the order of generated moves) included.
struct Position {
  // Per-square arrays.
  std::array<int16_t, 64> board{};
  std::array<int16_t, 64> color{};
  std::array<int16_t, 64> Pindex{};
  std::array<int16_t, 64> svalue{};
  std::array<int16_t, 64> Mvboard{};
  // Piece lists and counters.
  std::array<std::array<int16_t, 16>, 2> PieceList{};
  std::array<int16_t, 2> PieceCnt{};
  std::array<std::array<int16_t, 8>, 2> PawnCnt{};
  std::array<int16_t, 2> mtl{};
  std::array<int16_t, 2> pmtl{};
  std::array<int16_t, 2> emtl{};
  std::array<std::array<uint16_t, 64>, 2> atak{};
  // The squares of each side's pieces, bit s for square s: one mask finds a line's first piece.
  std::array<uint64_t, 2> occupied{};
  // The squares of each kind of piece, both sides together (index: the piece code).
  std::array<uint64_t, 7> kinds{};
  // Piece-kind counts of the root position (filled by ExaminePosition; a promotion sets
  // HasQueen).
  std::array<int16_t, 2> HasKnight{};
  std::array<int16_t, 2> HasBishop{};
  std::array<int16_t, 2> HasRook{};
  std::array<int16_t, 2> HasQueen{};
  // Castling and en passant.
  std::array<int16_t, 2> castld{};
  std::array<int16_t, 2> kingmoved{};
  int16_t epsquare = -1;
  // The last move made.
  int16_t TOsquare = -1;
  int16_t INCscore = 0;
  // Position keys.
  uint32_t hashkey = 0;
  uint32_t hashbd = 0;
  // The table is used, and make and unmake keep the keys up to date for it.
  int16_t hashflag = 1;
};

// The moves generated for every ply of the current search, in per-ply segments.
struct MoveTree {
  std::array<MoveNode, kTreeSize> Tree{};
  std::array<int16_t, kMaxPly> TrPnt{};
  // Each entry's moveScore as generation wrote it, side by side for the search's move pick,
  // with room past the last entry for a vector read's tail.
  std::array<int16_t, kTreeSize + 16> keys{};
};

// The moves of the game, then those of the current search line.
struct GameHistory {
  std::array<GameRecord, kGameListSize> GameList{};
  int16_t GameCnt = -1;
  int16_t Game50 = 0;
};

// Recomputes every derived counter, the piece lists and the keys from board/color.
void InitializeStats(Position& pos);

// Recomputes hashkey and hashbd alone from board/color (when the table is switched back on).
void RecomputeKeys(Position& pos);

// Fills board/color with the starting position, nothing else.
void PlaceStartingPieces(Position& pos);

// Places the starting position and resets castling state and the game record, as a new
// game does (no output, no clocks, no book).
void SetupStartingPosition(Position& pos, GameHistory& game);

}  // namespace quorvane
