// The transposition table.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace quorvane {

struct HashEntry {
  uint32_t boardCheck;
  uint16_t bestMove;
  uint16_t boundKind;
  int16_t entryScore;
  int16_t entryDepth;
};

constexpr int kHashSlots = 4096;

struct TranspositionTable {
  HashEntry* ttable = nullptr;  // slots entries: the classic kHashSlots unless resized
  HashEntry* ptbl = nullptr;    // the slot last probed or stored
  uint32_t HashCnt = 0;         // probes that found their position
  int32_t slots = kHashSlots;   // a power of two; half for each side to move
};
extern TranspositionTable transposition;
inline constexpr auto& ttable = transposition.ttable;
inline constexpr auto& ptbl = transposition.ptbl;
inline constexpr auto& HashCnt = transposition.HashCnt;

// Allocates the table once; false when there is no memory for it.
bool AllocateHashTable();
// Replaces the table by one of about megabytes MB (the largest power of two of slots that
// fits; 0: the classic 4096 slots), emptied; false, with the old table kept, when there is no
// memory for it.
bool ResizeHashTable(int megabytes);
void FreeHashTable();
void EmptyHashTable();

// Probe: may replace *score, set PV and line[ply], narrow the window; true when the node
// should return *alpha at once.
bool LookupPosition(int16_t side, int16_t ply, int16_t depth, int16_t* alpha, int16_t* beta,
                    int16_t* score, uint16_t* line);
// Store: alpha and beta are the window as it stood before the move loop.
void RecordPosition(int16_t side, int16_t depth, uint16_t bestMove, int16_t score, int16_t alpha,
                    int16_t beta);

}  // namespace quorvane
