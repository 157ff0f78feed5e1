// The one position the program plays on, its derived counters, the move tree and the
// game record.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace quorvane {

// Coordinates. row/column/locn are refilled by every new game; map/unmap never change.
extern std::array<int16_t, 64> row;
extern std::array<int16_t, 64> column;
extern std::array<std::array<int16_t, 8>, 8> locn;
extern const std::array<int16_t, 64> map;
extern const std::array<int16_t, 128> unmap;

// Line steps: entries [1] (the pawn's capture steps) are rewritten before every use.
extern std::array<int16_t, 7> Dstart;
extern std::array<int16_t, 7> Dstop;
extern const std::array<int16_t, 128> Dcode;
extern const std::array<int16_t, 34> Pdir;
extern const std::array<int16_t, 64> Stboard;
extern const std::array<int16_t, 64> Stcolor;

// Per-square arrays.
extern std::array<int16_t, 64> board;
extern std::array<int16_t, 64> color;
extern std::array<int16_t, 64> Pindex;
extern std::array<int16_t, 64> svalue;
extern std::array<int16_t, 64> Mvboard;

// Piece lists and counters.
extern std::array<std::array<int16_t, 16>, 2> PieceList;
extern std::array<int16_t, 2> PieceCnt;
extern std::array<std::array<int16_t, 8>, 2> PawnCnt;
extern std::array<int16_t, 2> mtl;
extern std::array<int16_t, 2> pmtl;
extern std::array<int16_t, 2> emtl;
extern std::array<std::array<uint16_t, 64>, 2> atak;

// Piece-kind counts of the root position (filled by ExaminePosition; a promotion sets
// HasQueen).
extern std::array<int16_t, 2> HasPawn;
extern std::array<int16_t, 2> HasKnight;
extern std::array<int16_t, 2> HasBishop;
extern std::array<int16_t, 2> HasRook;
extern std::array<int16_t, 2> HasQueen;

// Castling and en passant.
extern std::array<int16_t, 2> castld;
extern std::array<int16_t, 2> kingmoved;
extern int16_t epsquare;

// The last move made.
extern int16_t FROMsquare;
extern int16_t TOsquare;
extern int16_t INCscore;

// Position keys and the table switch (incremental key updates only while hashflag is set).
extern uint32_t hashkey;
extern uint32_t hashbd;
extern int16_t hashflag;

// Move tree.
extern std::array<MoveNode, kTreeSize> Tree;
extern std::array<int16_t, kMaxPly> TrPnt;
extern MoveNode* root;

// Game record.
extern std::array<GameRecord, kGameListSize> GameList;
extern int16_t GameCnt;
extern int16_t Game50;

// Recomputes every derived counter, the piece lists and the keys from board/color.
void InitializeStats();

// Recomputes hashkey and hashbd alone from board/color (when the table is switched back on).
void RecomputeKeys();

// Fills the coordinate tables and board/color with the starting position, nothing else.
void PlaceStartingPieces();

// Places the starting position and resets castling state and the game record, as a new
// game does (no output, no clocks, no book).
void SetupStartingPosition();

}  // namespace quorvane
