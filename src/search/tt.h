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

// The table of one engine object; it owns its slots.
struct TranspositionTable {
  HashEntry* ttable = nullptr;  // slots entries: the classic kHashSlots unless resized
  HashEntry* ptbl = nullptr;    // the slot last probed or stored
  int64_t slots = kHashSlots;   // a power of two; half for each side to move
  uint16_t stamp = 0;           // the current search's stamp
  int64_t sweep = 0;            // the next slot the stamp's advance wipes for real

  TranspositionTable() = default;
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;
  ~TranspositionTable();
};

struct Search;

// Allocates the table once; false when there is no memory for it.
bool AllocateHashTable(TranspositionTable& tt);
// Replaces the table by one of about megabytes MB (the largest power of two of slots that
// fits; 0: the classic 4096 slots), emptied; false, with the old table kept, when there is no
// memory for it or more than kMaxHashMegabytes are asked for.
bool ResizeHashTable(TranspositionTable& tt, int megabytes);
void FreeHashTable(TranspositionTable& tt);
// Wipes every entry (check and depth to 0; the rest stays, as a probe of check 0 can read it),
// when the table is used (hashflag).
void EmptyHashTable(TranspositionTable& tt, int16_t hashflag);
// The same meaning at no cost: a new stamp, so every entry written before reads as wiped.
void AgeHashTable(TranspositionTable& tt, int16_t hashflag);
// Per mille of the first thousand slots written since the last wipe or new stamp.
int HashFullPermille(const TranspositionTable& tt);

// Probe of the search's table: may replace *score, set PV and line[ply], narrow the window;
// true when the node should return *alpha at once.
bool LookupPosition(Search& s, int16_t side, int16_t ply, int16_t depth, Score* alpha, Score* beta,
                    Score* score, PackedMove* line);
// Store: alpha and beta are the window as it stood before the move loop.
void RecordPosition(Search& s, int16_t side, int16_t depth, PackedMove bestMove, Score score,
                    Score alpha, Score beta);

}  // namespace quorvane
