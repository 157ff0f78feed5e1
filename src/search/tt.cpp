#include "search/tt.h"

#include <algorithm>
#include <cstdlib>

#include "board/board.h"
#include "board/globals.h"
#include "board/state.h"

namespace quorvane {

TranspositionTable transposition;

namespace {

constexpr uint8_t kExact = 1;
constexpr uint8_t kLowerBound = 2;
constexpr uint8_t kUpperBound = 4;

// Each new stamp wipes 1/kSweepRounds of the table for real, so every slot is wiped within
// half the stamp's range: no entry still carries a stamp when the count comes round to it.
constexpr int64_t kSweepRounds = 32768;

// Positions with white to move live in the lower half, black to move in the upper half.
inline HashEntry* SlotOf(int16_t side) {
  const uint32_t half = static_cast<uint32_t>(transposition.slots / 2);
  return ttable + (hashkey & (half - 1)) + (side == ColorBlack ? half : 0);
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

bool AllocateHashTable() {
  if (ttable != nullptr) return true;
  // Zeroed, so a slot never offers a move with a from-square off the board.
  ttable = ZeroedTable(transposition.slots);
  ptbl = ttable;
  transposition.sweep = 0;
  return ttable != nullptr;
}

bool ResizeHashTable(int megabytes) {
  if (megabytes < 0 || megabytes > kMaxHashMegabytes) return false;
  int64_t slots = kHashSlots;
  if (megabytes > 0) {
    const int64_t fit = static_cast<int64_t>(megabytes) * 1024 * 1024 / sizeof(HashEntry);
    slots = 2;
    while (slots * 2 <= fit) slots *= 2;
  }
  HashEntry* table = ZeroedTable(slots);
  if (table == nullptr) return false;
  std::free(ttable);
  ttable = table;
  ptbl = ttable;
  transposition.slots = slots;
  transposition.sweep = 0;
  return true;
}

void FreeHashTable() {
  std::free(ttable);
  ttable = nullptr;
  ptbl = nullptr;
}

void EmptyHashTable() {
  if (hashflag == 0 || ttable == nullptr) return;
  for (int64_t i = 0; i < transposition.slots; ++i) Wipe(ttable[i]);
  ptbl = ttable + (transposition.slots - 1);
}

void AgeHashTable() {
  if (hashflag == 0 || ttable == nullptr) return;
  ++transposition.stamp;
  const int64_t slots = transposition.slots;
  int64_t& next = transposition.sweep;
  for (int64_t n = (slots + kSweepRounds - 1) / kSweepRounds; n > 0; --n) {
    Wipe(ttable[next]);
    next = next + 1 == slots ? 0 : next + 1;
  }
  ptbl = ttable + (slots - 1);
}

int HashFullPermille() {
  if (ttable == nullptr) return 0;
  const int64_t n = std::min<int64_t>(transposition.slots, 1000);
  int64_t used = 0;
  for (int64_t i = 0; i < n; ++i) {
    used += ttable[i].stamp == transposition.stamp && ttable[i].entryDepth > 0;
  }
  return static_cast<int>(used * 1000 / n);
}

bool LookupPosition(int16_t side, int16_t ply, int16_t depth, int16_t* alpha, int16_t* beta,
                    int16_t* score, uint16_t* line) {
  ptbl = SlotOf(side);
  // An entry of an earlier search reads as a wiped one: check and depth 0, the rest kept.
  const bool current = ptbl->stamp == transposition.stamp;
  if ((current ? ptbl->boardCheck : 0u) != hashbd) return false;
  HashCnt += 1;
  *score = ptbl->entryScore;
  PV = ptbl->bestMove;
  if ((current ? ptbl->entryDepth : 0) >= depth) {
    const int16_t s = ptbl->entryScore;
    switch (ptbl->boundKind) {
      case kExact:
        if (s >= *beta) {
          *alpha = *beta;
        } else if (s <= *alpha) {
          *beta = *alpha;
        }
        break;
      case kUpperBound:
        if (s <= *alpha) *beta = *alpha;
        break;
      case kLowerBound:
        if (s >= *beta) *alpha = *beta;
        break;
      default: break;
    }
  }
  line[ply] = ptbl->bestMove;
  line[ply + 1] = 0;
  // The colour test guards against another position that shares the slot and its check.
  return *alpha >= *beta && color[MoveFrom(ptbl->bestMove) & 63] == side;
}

void RecordPosition(int16_t side, int16_t depth, uint16_t bestMove, int16_t score, int16_t alpha,
                    int16_t beta) {
  ptbl = SlotOf(side);
  ptbl->boardCheck = hashbd;
  ptbl->entryDepth = static_cast<int8_t>(std::min<int16_t>(depth, 127));
  ptbl->bestMove = bestMove;
  ptbl->entryScore = score;
  ptbl->stamp = transposition.stamp;
  if (score <= alpha) {
    ptbl->boundKind = kUpperBound;
  } else if (score >= beta) {
    ptbl->boundKind = kLowerBound;
  } else {
    ptbl->boundKind = kExact;
  }
}

}  // namespace quorvane
