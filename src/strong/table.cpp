/*
 * Holds search results in an array of buckets, each result packed into one 64-bit word beside a
 * check word. The high half of a key picks the bucket, and Probe and Store then look for the key
 * among its entries; with no buckets both do nothing. Resize swaps the memory through Release and
 * Take. The generation stamped into each stored word tells Store how old an entry is and Hashfull
 * which ones to count. Scores are kept as given: adjusting mate scores by ply is left to the two
 * free functions at the end.
 */
#include "strong/table.h"

#include <new>
#include <type_traits>

#include "strong/large_memory.h"
#include "strong/score.h"

namespace quorvane::strong {

bool StrongTable::Take(uint64_t count) {
  static_assert(std::is_trivially_default_constructible<Bucket>::value &&
                    std::is_trivially_destructible<Bucket>::value,
                "zeroed memory must be a table of empty buckets");
  void* block = AllocateLarge(count * sizeof(Bucket));
  if (block == nullptr) return false;
  buckets_ = new (block) Bucket[count];  // trivial: nothing is written
  count_ = static_cast<uint32_t>(count);
  return true;
}

void StrongTable::Release() {
  FreeLarge(buckets_, static_cast<size_t>(count_) * sizeof(Bucket));
  buckets_ = nullptr;
  count_ = 0;
  megabytes_ = 0;
}

// The bucket pointer, count and generation are plain members, so no other thread may probe or
// store while this runs.
bool StrongTable::Resize(int64_t megabytes) {
  if (megabytes < 1) megabytes = 1;
  const uint64_t count = static_cast<uint64_t>(megabytes) * 1024 * 1024 / sizeof(Bucket);
  // Checked before Release, so a refused size leaves the old table intact. The 32-bit bound also
  // keeps the product in BucketOf within 64 bits.
  if (count == 0 || count > UINT32_MAX || count > SIZE_MAX / sizeof(Bucket)) return false;
  if (megabytes == megabytes_ && buckets_ != nullptr) return true;
  const uint32_t oldCount = count_;
  const int64_t oldMegabytes = megabytes_;
  Release();
  generation_ = 0;
  if (Take(count)) {
    megabytes_ = megabytes;
    return true;
  }
  if (oldCount != 0 && Take(oldCount)) megabytes_ = oldMegabytes;
  return false;
}

void StrongTable::Clear() {
  ZeroLarge(buckets_, static_cast<size_t>(count_) * sizeof(Bucket));
  generation_ = 0;
}

uint64_t StrongTable::Pack(const TableData& d, uint8_t generation) {
  // Signed fields become unsigned of their own width first; otherwise the sign bits of a negative
  // score would overwrite the fields above it.
  return static_cast<uint64_t>(d.move) |
         static_cast<uint64_t>(static_cast<uint16_t>(d.score)) << 16 |
         static_cast<uint64_t>(static_cast<uint16_t>(d.eval)) << 32 |
         static_cast<uint64_t>(static_cast<uint8_t>(d.depth)) << 48 |
         static_cast<uint64_t>(d.bound & 3) << 56 | static_cast<uint64_t>(generation) << 58;
}

TableData StrongTable::Unpack(uint64_t w) {
  TableData d;
  d.move = static_cast<uint16_t>(w);
  d.score = static_cast<int16_t>(static_cast<uint16_t>(w >> 16));
  d.eval = static_cast<int16_t>(static_cast<uint16_t>(w >> 32));
  d.depth = static_cast<int8_t>(static_cast<uint8_t>(w >> 48));
  d.bound = static_cast<Bound>((w >> 56) & 3);
  return d;
}

bool StrongTable::Probe(uint64_t key, TableData* out) const {
  if (count_ == 0) return false;
  const Bucket& b = BucketOf(key);
  // The first entry that holds the key, found without a branch for each: which one it is, if
  // any, the processor cannot foretell.
  uint64_t found = 0;
  for (const Entry& e : b.entries) {
    const uint64_t data = Load(e.data);
    const uint64_t check = Load(e.check);
    // An empty entry is all zeros and would match key 0, hence the second test.
    const bool holds = (check ^ data) == key && data != 0;
    found = holds && found == 0 ? data : found;
  }
  if (found == 0) return false;
  *out = Unpack(found);
  return true;
}

void StrongTable::Store(uint64_t key, const TableData& data) {
  if (count_ == 0) return;
  Bucket& b = const_cast<Bucket&>(BucketOf(key));
  Entry* victim = &b.entries[0];
  int worst = 1 << 30;
  for (Entry& e : b.entries) {
    const uint64_t old = Load(e.data);
    const uint64_t check = Load(e.check);
    if ((check ^ old) == key || old == 0) {
      victim = &e;
      break;
    }
    // Depth counts, and every search since the entry was written counts against it.
    const int age = (generation_ - GenerationOf(old)) & kGenerationMask;
    // A depth 20 entry from two searches ago is worth 20 - 16 = 4 and gives way before a current
    // one of depth 5.
    const int value = static_cast<int8_t>(static_cast<uint8_t>(old >> 48)) - 8 * age;
    if (value < worst) {
      worst = value;
      victim = &e;
    }
  }
  TableData d = data;
  const uint64_t old = Load(victim->data);
  const uint64_t oldCheck = Load(victim->check);
  if ((oldCheck ^ old) == key && old != 0) {
    const TableData prior = Unpack(old);
    // A deeper result of the same position stays unless the new one is exact or close.
    if (d.bound != kBoundExact && d.depth + 3 < prior.depth && GenerationOf(old) == generation_) {
      // For example, a new bound of depth 5 leaves a depth 9 entry of this search alone, while
      // depth 6 replaces it.
      return;
    }
    // A result without a move keeps the one already known for the position.
    if (d.move == 0) d.move = prior.move;
  }
  const uint64_t word = Pack(d, generation_);
  Put(victim->data, word);
  Put(victim->check, key ^ word);
}

int StrongTable::Hashfull() const {
  const uint32_t sample = count_ < 250 ? count_ : 250;
  if (sample == 0) return 0;
  int used = 0;
  for (uint32_t i = 0; i < sample; ++i) {
    for (const Entry& e : buckets_[i].entries) {
      const uint64_t w = Load(e.data);
      if (w != 0 && GenerationOf(w) == generation_) ++used;
    }
  }
  // Each bucket has four entries, so a full sample of 250 makes used the per mille itself.
  return static_cast<int>(used * 1000 / (sample * 4));
}

// A mate score stored at ply 3 grows by 3 and, read back at ply 5, shrinks by 5, so the same mate
// counts as two plies further from the root.
int16_t ScoreToTable(int score, int ply) {
  if (score >= kMateBound) return static_cast<int16_t>(score + ply);
  if (score <= -kMateBound) return static_cast<int16_t>(score - ply);
  return static_cast<int16_t>(score);
}

int ScoreFromTable(int16_t score, int ply) {
  if (score >= kMateBound) return score - ply;
  if (score <= -kMateBound) return score + ply;
  return score;
}

}  // namespace quorvane::strong
