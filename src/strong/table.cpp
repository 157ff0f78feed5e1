/*
 * Keeps search results in fixed-size buckets, so that a position reached again can reuse them.
 * Resize has to succeed first; until then Probe misses, Store does nothing and Hashfull gives 0.
 * Each result is packed into one word with the generation of the search that wrote it, and Store
 * weighs that generation when it picks an entry to overwrite. Callers pass scores through
 * ScoreToTable before storing and ScoreFromTable after probing, since neither Store nor Probe
 * knows the ply.
 */
#include "strong/table.h"

#include <new>

#include "strong/score.h"

namespace quorvane::strong {

// No thread may be using the table during this call, because the old buckets are freed once the
// new ones exist.
bool TranspositionTable::Resize(int64_t megabytes) {
  if (megabytes < 1) megabytes = 1;
  const uint64_t count = static_cast<uint64_t>(megabytes) * 1024 * 1024 / sizeof(Bucket);
  // BucketOf multiplies the key's upper 32 bits by the count, so a 32-bit count keeps the product
  // within 64 bits.
  if (count == 0 || count > UINT32_MAX) return false;
  std::unique_ptr<Bucket[]> fresh(new (std::nothrow) Bucket[count]);
  if (!fresh) return false;
  buckets_ = std::move(fresh);
  count_ = static_cast<uint32_t>(count);
  megabytes_ = megabytes;
  generation_ = 0;
  return true;
}

void TranspositionTable::Clear() {
  for (uint32_t i = 0; i < count_; ++i) {
    for (Entry& e : buckets_[i].entries) {
      e.check.store(0, std::memory_order_relaxed);
      e.data.store(0, std::memory_order_relaxed);
    }
  }
  generation_ = 0;
}

// Signed fields pass through their unsigned type first; otherwise the sign bits of a negative
// score would spill over the fields above it.
uint64_t TranspositionTable::Pack(const TableData& d, uint8_t generation) {
  return static_cast<uint64_t>(d.move) |
         static_cast<uint64_t>(static_cast<uint16_t>(d.score)) << 16 |
         static_cast<uint64_t>(static_cast<uint16_t>(d.eval)) << 32 |
         static_cast<uint64_t>(static_cast<uint8_t>(d.depth)) << 48 |
         static_cast<uint64_t>(d.bound & 3) << 56 | static_cast<uint64_t>(generation) << 58;
}

TableData TranspositionTable::Unpack(uint64_t w) {
  TableData d;
  d.move = static_cast<uint16_t>(w);
  d.score = static_cast<int16_t>(static_cast<uint16_t>(w >> 16));
  d.eval = static_cast<int16_t>(static_cast<uint16_t>(w >> 32));
  d.depth = static_cast<int8_t>(static_cast<uint8_t>(w >> 48));
  d.bound = static_cast<Bound>((w >> 56) & 3);
  return d;
}

bool TranspositionTable::Probe(uint64_t key, TableData* out) const {
  if (count_ == 0) return false;
  const Bucket& b = BucketOf(key);
  for (const Entry& e : b.entries) {
    const uint64_t data = e.data.load(std::memory_order_relaxed);
    const uint64_t check = e.check.load(std::memory_order_relaxed);
    // A cleared entry would match key 0, hence the separate test for data.
    if ((check ^ data) == key && data != 0) {
      *out = Unpack(data);
      return true;
    }
  }
  return false;
}

void TranspositionTable::Store(uint64_t key, const TableData& data) {
  if (count_ == 0) return;
  Bucket& b = const_cast<Bucket&>(BucketOf(key));
  Entry* victim = &b.entries[0];
  int worst = 1 << 30;
  for (Entry& e : b.entries) {
    const uint64_t old = e.data.load(std::memory_order_relaxed);
    const uint64_t check = e.check.load(std::memory_order_relaxed);
    if ((check ^ old) == key || old == 0) {
      victim = &e;
      break;
    }
    // Depth counts, and every search since the entry was written counts against it.
    const int age = (generation_ - GenerationOf(old)) & kGenerationMask;
    // Depth 20 from the previous search is worth 12, so it gives way before depth 13 from this
    // one. The mask keeps ages right across the wrap: generation 2 less 62 is 4.
    const int value = static_cast<int8_t>(static_cast<uint8_t>(old >> 48)) - 8 * age;
    if (value < worst) {
      worst = value;
      victim = &e;
    }
  }
  TableData d = data;
  const uint64_t old = victim->data.load(std::memory_order_relaxed);
  const uint64_t oldCheck = victim->check.load(std::memory_order_relaxed);
  if ((oldCheck ^ old) == key && old != 0) {
    // Against a prior depth of 9, a new depth of 5 is dropped but 6 is stored.
    const TableData prior = Unpack(old);
    // A deeper result of the same position stays unless the new one is exact or close.
    if (d.bound != kBoundExact && d.depth + 3 < prior.depth && GenerationOf(old) == generation_) {
      return;
    }
    // A result without a move keeps the known one.
    if (d.move == 0) d.move = prior.move;
  }
  const uint64_t word = Pack(d, generation_);
  victim->data.store(word, std::memory_order_relaxed);
  victim->check.store(key ^ word, std::memory_order_relaxed);
}

int TranspositionTable::Hashfull() const {
  const uint32_t sample = count_ < 250 ? count_ : 250;
  if (sample == 0) return 0;
  int used = 0;
  for (uint32_t i = 0; i < sample; ++i) {
    for (const Entry& e : buckets_[i].entries) {
      const uint64_t w = e.data.load(std::memory_order_relaxed);
      if (w != 0 && GenerationOf(w) == generation_) ++used;
    }
  }
  // With the full sample of 250 buckets the divisor is 1000, so the result equals the count.
  return static_cast<int>(used * 1000 / (sample * 4));
}

// A winning mate score S found at ply 3 is stored as S + 3 and read at ply 5 as S - 2, the mate
// being two plies further from the root.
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
