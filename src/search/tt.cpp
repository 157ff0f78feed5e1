#include "search/tt.h"

#include <algorithm>
#include <cstdlib>

#include "board/board.h"
#include "board/state.h"
#include "search/engine.h"

namespace quorvane {

namespace {

constexpr uint8_t kExact = 1;
constexpr uint8_t kLowerBound = 2;
constexpr uint8_t kUpperBound = 4;

// Each new stamp wipes 1/kSweepRounds of the table for real, so every slot is wiped within
// half the stamp's range: no entry still carries a stamp when the count comes round to it.
constexpr int64_t kSweepRounds = 32768;

// Positions with white to move live in the lower half, black to move in the upper half.
inline HashEntry* SlotOf(const TranspositionTable& tt, uint32_t hashkey, int16_t side) {
  const uint32_t half = static_cast<uint32_t>(tt.slots / 2);
  return tt.ttable + (hashkey & (half - 1)) + (side == ColorBlack ? half : 0);
}

inline void Wipe(HashEntry& e) {
  e.entryDepth = 0;
  e.boardCheck = 0;
}

// Zeroed memory, which the system hands out untouched: a large table costs nothing until the
// search writes to it.
HashEntry* ZeroedTable(int64_t slots) {
  return static_cast<HashEntry*>(std::calloc(static_cast<size_t>(slots), sizeof(HashEntry)));
}

}  // namespace

TranspositionTable::~TranspositionTable() { std::free(ttable); }

bool AllocateHashTable(TranspositionTable& tt) {
  if (tt.ttable != nullptr) return true;
  // Zeroed, so a slot never offers a move with a from-square off the board.
  tt.ttable = ZeroedTable(tt.slots);
  tt.ptbl = tt.ttable;
  tt.sweep = 0;
  return tt.ttable != nullptr;
}

bool ResizeHashTable(TranspositionTable& tt, int megabytes) {
  if (megabytes < 0 || megabytes > kMaxHashMegabytes) return false;
  int64_t slots = kHashSlots;
  if (megabytes > 0) {
    const int64_t fit = static_cast<int64_t>(megabytes) * 1024 * 1024 / sizeof(HashEntry);
    slots = 2;
    while (slots * 2 <= fit) slots *= 2;
  }
  HashEntry* table = ZeroedTable(slots);
  if (table == nullptr) return false;
  std::free(tt.ttable);
  tt.ttable = table;
  tt.ptbl = tt.ttable;
  tt.slots = slots;
  tt.sweep = 0;
  return true;
}

void FreeHashTable(TranspositionTable& tt) {
  std::free(tt.ttable);
  tt.ttable = nullptr;
  tt.ptbl = nullptr;
}

void EmptyHashTable(TranspositionTable& tt, int16_t hashflag) {
  if (hashflag == 0 || tt.ttable == nullptr) return;
  for (int64_t i = 0; i < tt.slots; ++i) Wipe(tt.ttable[i]);
  tt.ptbl = tt.ttable + (tt.slots - 1);
}

void AgeHashTable(TranspositionTable& tt, int16_t hashflag) {
  if (hashflag == 0 || tt.ttable == nullptr) return;
  ++tt.stamp;
  const int64_t slots = tt.slots;
  int64_t& next = tt.sweep;
  for (int64_t n = (slots + kSweepRounds - 1) / kSweepRounds; n > 0; --n) {
    Wipe(tt.ttable[next]);
    next = next + 1 == slots ? 0 : next + 1;
  }
  tt.ptbl = tt.ttable + (slots - 1);
}

int HashFullPermille(const TranspositionTable& tt) {
  if (tt.ttable == nullptr) return 0;
  const int64_t n = std::min<int64_t>(tt.slots, 1000);
  int64_t used = 0;
  for (int64_t i = 0; i < n; ++i) {
    used += tt.ttable[i].stamp == tt.stamp && tt.ttable[i].entryDepth > 0;
  }
  return static_cast<int>(used * 1000 / n);
}

bool LookupPosition(Search& s, int16_t side, int16_t ply, int16_t depth, Score* alpha, Score* beta,
                    Score* score, PackedMove* line) {
  HashEntry* const ptbl = SlotOf(s, s.pos.hashkey, side);
  s.ptbl = ptbl;
  // An entry of an earlier search reads as a wiped one: check and depth 0, the rest kept.
  const bool current = ptbl->stamp == s.stamp;
  if ((current ? ptbl->boardCheck : 0u) != s.pos.hashbd) return false;
  s.HashCnt += 1;
  *score = ptbl->entryScore;
  s.PV = ptbl->bestMove;
  if ((current ? ptbl->entryDepth : 0) >= depth) {
    const int16_t stored = ptbl->entryScore;
    switch (ptbl->boundKind) {
      case kExact:
        if (stored >= *beta) {
          *alpha = *beta;
        } else if (stored <= *alpha) {
          *beta = *alpha;
        }
        break;
      case kUpperBound:
        if (stored <= *alpha) *beta = *alpha;
        break;
      case kLowerBound:
        if (stored >= *beta) *alpha = *beta;
        break;
      default: break;
    }
  }
  line[ply] = ptbl->bestMove;
  line[ply + 1] = 0;
  // The colour test guards against another position that shares the slot and its check.
  return *alpha >= *beta && s.pos.color[MoveFrom(ptbl->bestMove) & 63] == side;
}

void RecordPosition(Search& s, int16_t side, int16_t depth, PackedMove bestMove, Score score,
                    Score alpha, Score beta) {
  HashEntry* const ptbl = SlotOf(s, s.pos.hashkey, side);
  s.ptbl = ptbl;
  ptbl->boardCheck = s.pos.hashbd;
  ptbl->entryDepth = static_cast<int8_t>(std::min<int16_t>(depth, 127));
  ptbl->bestMove = bestMove;
  ptbl->entryScore = score;
  ptbl->stamp = s.stamp;
  if (score <= alpha) {
    ptbl->boundKind = kUpperBound;
  } else if (score >= beta) {
    ptbl->boundKind = kLowerBound;
  } else {
    ptbl->boundKind = kExact;
  }
}

}  // namespace quorvane
