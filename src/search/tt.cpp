#include "search/tt.h"

#include <new>

#include "board/board.h"
#include "board/state.h"

namespace quorvane {

TranspositionTable transposition;

namespace {

constexpr uint16_t kExact = 1;
constexpr uint16_t kLowerBound = 2;
constexpr uint16_t kUpperBound = 4;

// Positions with white to move live in the lower half, black to move in the upper half.
inline HashEntry* SlotOf(int16_t side) {
  const uint32_t half = static_cast<uint32_t>(transposition.slots / 2);
  return ttable + (hashkey & (half - 1)) + (side == ColorBlack ? half : 0);
}

}  // namespace

bool AllocateHashTable() {
  if (ttable != nullptr) return true;
  // Zeroed, so a slot never offers a move with a from-square off the board.
  ttable = new (std::nothrow) HashEntry[transposition.slots]();
  ptbl = ttable;
  return ttable != nullptr;
}

bool ResizeHashTable(int megabytes) {
  int64_t slots = kHashSlots;
  if (megabytes > 0) {
    const int64_t fit = static_cast<int64_t>(megabytes) * 1024 * 1024 / sizeof(HashEntry);
    slots = 2;
    while (slots * 2 <= fit) slots *= 2;
  }
  HashEntry* table = new (std::nothrow) HashEntry[slots]();
  if (table == nullptr) return false;
  delete[] ttable;
  ttable = table;
  ptbl = ttable;
  transposition.slots = static_cast<int32_t>(slots);
  return true;
}

void FreeHashTable() {
  delete[] ttable;
  ttable = nullptr;
  ptbl = nullptr;
}

void EmptyHashTable() {
  if (hashflag == 0 || ttable == nullptr) return;
  for (int i = 0; i < transposition.slots; ++i) {
    ttable[i].entryDepth = 0;
    ttable[i].boardCheck = 0;
  }
  ptbl = ttable + (transposition.slots - 1);
}

bool LookupPosition(int16_t side, int16_t ply, int16_t depth, int16_t* alpha, int16_t* beta,
                    int16_t* score, uint16_t* line) {
  ptbl = SlotOf(side);
  if (ptbl->boardCheck != hashbd) return false;
  HashCnt += 1;
  *score = ptbl->entryScore;
  PV = ptbl->bestMove;
  if (ptbl->entryDepth >= depth) {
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
  ptbl->entryDepth = depth;
  ptbl->bestMove = bestMove;
  ptbl->entryScore = score;
  if (score <= alpha) {
    ptbl->boundKind = kUpperBound;
  } else if (score >= beta) {
    ptbl->boundKind = kLowerBound;
  } else {
    ptbl->boundKind = kExact;
  }
}

}  // namespace quorvane
