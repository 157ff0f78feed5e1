// The transposition table.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace quorvane {

// Twelve bytes, so a table of a given size holds as many slots as ever.
struct HashEntry {
  uint32_t boardCheck;
  uint16_t bestMove;
  int16_t entryScore;
  uint8_t boundKind;   // 1 exact, 2 lower bound, 4 upper bound
  int8_t entryDepth;   // a root depth of at most 29, plus one extension
  uint16_t stamp = 0;  // the search that wrote the entry: one of an earlier search reads as wiped
};

constexpr int kHashSlots = 4096;
// The largest table the Hash option offers, in MB: 2^31 slots on a 64-bit build.
constexpr int kMaxHashMegabytes = sizeof(void*) >= 8 ? 32768 : 1024;

struct TranspositionTable {
  HashEntry* ttable = nullptr;  // slots entries: the classic kHashSlots unless resized
  HashEntry* ptbl = nullptr;    // the slot last probed or stored
  uint32_t HashCnt = 0;         // probes that found their position
  int64_t slots = kHashSlots;   // a power of two; half for each side to move
  uint16_t stamp = 0;           // the current search's stamp
  int64_t sweep = 0;            // the next slot the stamp's advance wipes for real
};
extern TranspositionTable transposition;
inline constexpr auto& ttable = transposition.ttable;
inline constexpr auto& ptbl = transposition.ptbl;
inline constexpr auto& HashCnt = transposition.HashCnt;

// Allocates the table once; false when there is no memory for it.
bool AllocateHashTable();
// Replaces the table by one of about megabytes MB (the largest power of two of slots that
// fits; 0: the classic 4096 slots), emptied; false, with the old table kept, when there is no
// memory for it or more than kMaxHashMegabytes are asked for.
bool ResizeHashTable(int megabytes);
void FreeHashTable();
// Wipes every entry (check and depth to 0; the rest stays, as a probe of check 0 can read it).
void EmptyHashTable();
// The same meaning at no cost: a new stamp, so every entry written before reads as wiped.
void AgeHashTable();
// Per mille of the first thousand slots written since the last wipe or new stamp.
int HashFullPermille();

// Probe: may replace *score, set PV and line[ply], narrow the window; true when the node
// should return *alpha at once.
bool LookupPosition(int16_t side, int16_t ply, int16_t depth, int16_t* alpha, int16_t* beta,
                    int16_t* score, uint16_t* line);
// Store: alpha and beta are the window as it stood before the move loop.
void RecordPosition(int16_t side, int16_t depth, uint16_t bestMove, int16_t score, int16_t alpha,
                    int16_t beta);

}  // namespace quorvane
