// The strong search's transposition table: buckets of four entries on one cache line,
// depth-preferred replacement with aging, mate scores stored relative to the node. An entry is
// two 64-bit words, the key stored XOR the data, read and written without locks: a torn entry
// (its words from two different writes) no longer matches its key and reads as empty, so
// threads can share one table. Its memory comes zeroed from the system and is touched only
// as the search fills it, so a large table is made and cleared at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::strong {

enum Bound : uint8_t { kBoundNone = 0, kBoundUpper = 1, kBoundLower = 2, kBoundExact = 3 };

// What an entry holds, unpacked.
struct TableData {
  uint16_t move = 0;
  int16_t score = 0;  // relative to the node stored: see ScoreToTable
  int16_t eval = 0;   // the static evaluation of the node
  int8_t depth = 0;
  Bound bound = kBoundNone;
};

class StrongTable {
 public:
  StrongTable() = default;
  StrongTable(const StrongTable&) = delete;
  StrongTable& operator=(const StrongTable&) = delete;
  ~StrongTable() { Release(); }

  // A table of about megabytes MB, emptied; the same size again keeps the table as it is. The
  // old table is freed before the new one is taken, so two never coexist. false without the
  // memory: then a table of the old size is taken again (emptied), or, failing that, none
  // (Megabytes() 0: every probe misses and the search goes on without).
  bool Resize(int64_t megabytes);
  int64_t Megabytes() const { return megabytes_; }
  void Clear();
  // A new search: older entries give way first.
  void NewSearch() { generation_ = static_cast<uint8_t>((generation_ + 1) & kGenerationMask); }

  bool Probe(uint64_t key, TableData* out) const;
  // Starts loading the key's bucket, so that the probe after the move finds it in cache.
  void Prefetch(uint64_t key) const {
#if defined(__GNUC__)
    __builtin_prefetch(&BucketOf(key));
#else
    (void)key;
#endif
  }
  void Store(uint64_t key, const TableData& data);
  // Per mille of the entries written by the current search, from a sample.
  int Hashfull() const;

 private:
  // Plain words read and written as relaxed atomics, so that zeroed memory is a table.
  struct Entry {
    uint64_t check;  // key ^ data
    uint64_t data;
  };
  static uint64_t Load(const uint64_t& w) { return __atomic_load_n(&w, __ATOMIC_RELAXED); }
  static void Put(uint64_t& w, uint64_t v) { __atomic_store_n(&w, v, __ATOMIC_RELAXED); }
  struct alignas(64) Bucket {
    Entry entries[4];
  };
  static constexpr uint8_t kGenerationMask = 0x3F;

  const Bucket& BucketOf(uint64_t key) const {
    return buckets_[((key >> 32) * static_cast<uint64_t>(count_)) >> 32];
  }
  static uint64_t Pack(const TableData& d, uint8_t generation);
  static TableData Unpack(uint64_t word);
  static uint8_t GenerationOf(uint64_t word) { return static_cast<uint8_t>(word >> 58); }

  bool Take(uint64_t count);
  void Release();

  Bucket* buckets_ = nullptr;
  uint32_t count_ = 0;
  int64_t megabytes_ = 0;
  uint8_t generation_ = 0;
};

// Mate scores count plies from the node in the table, from the root in the search.
int16_t ScoreToTable(int score, int ply);
int ScoreFromTable(int16_t score, int ply);

}  // namespace quorvane::strong
