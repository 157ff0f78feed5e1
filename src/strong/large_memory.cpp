/*
 * Hands out large zeroed blocks from the operating system, or from calloc with 64-byte alignment
 * where neither system call is available. Atomic counters shared by the process follow the bytes
 * in use, their peak and the number of allocations. The caller keeps each block's size and passes
 * it back on freeing, as no size is stored with the block.
 */
#include "strong/large_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__) || defined(__APPLE__) || defined(__unix__)
#include <sys/mman.h>
#define QUORVANE_MMAP 1
#elif defined(_WIN32)
#include <windows.h>
#define QUORVANE_VIRTUALALLOC 1
#endif

namespace quorvane::strong {

namespace {

std::atomic<uint64_t> inUse{0}, peak{0}, allocations{0};

void Counted(size_t bytes) {
  const uint64_t now = inUse.fetch_add(bytes) + bytes;
  uint64_t p = peak.load();
  // A failed exchange reloads p, so the loop ends once this thread's figure is stored or another
  // thread has recorded one at least as high.
  while (now > p && !peak.compare_exchange_weak(p, now)) {
  }
  allocations.fetch_add(1);
}

#if !defined(QUORVANE_MMAP) && !defined(QUORVANE_VIRTUALALLOC)
// calloc's blocks carry their aligned start's offset just before it.
constexpr size_t kAlign = 64;
#endif

// Clearing by hand, spread over threads when the block is large.
void ZeroByThreads(void* block, size_t bytes) {
  constexpr size_t kPerThread = size_t{64} << 20;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // One part per 64 MiB begun, up to 8 or the core count: 200 MiB gives 200 / 64 + 1 = 4 parts on
  // four cores or more.
  const size_t parts = std::min<size_t>(std::min(cores, 8u), bytes / kPerThread + 1);
  if (parts <= 1) {
    std::memset(block, 0, bytes);
    return;
  }
  char* base = static_cast<char*>(block);
  const size_t chunk = (bytes / parts + 63) & ~size_t{63};
  std::vector<std::thread> workers;
  for (size_t i = 0; i < parts; ++i) {
    const size_t from = i * chunk;
    if (from >= bytes) break;
    const size_t len = std::min(chunk, bytes - from);
    try {
      workers.emplace_back([=] { std::memset(base + from, 0, len); });
    } catch (...) {
      std::memset(base + from, 0, len);  // no thread to be had: this one does the part
    }
  }
  for (std::thread& t : workers) t.join();
}

}  // namespace

void* AllocateLarge(size_t bytes) {
  if (bytes == 0) return nullptr;
#if defined(QUORVANE_MMAP)
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure by MAP_FAILED, which is not null, so it is translated for the callers.
  if (p == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  madvise(p, bytes, MADV_HUGEPAGE);  // a hint: refused or unsupported, small pages serve
#endif
#elif defined(QUORVANE_VIRTUALALLOC)
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) return nullptr;
#else
  char* raw = static_cast<char*>(std::calloc(bytes + kAlign, 1));
  if (raw == nullptr) return nullptr;
  // The shift runs from 1 to 64, never 0, so a byte before p is always there to hold it. An
  // address with remainder 16 moves up 48.
  const size_t shift = kAlign - reinterpret_cast<uintptr_t>(raw) % kAlign;
  char* p = raw + shift;
  p[-1] = static_cast<char>(shift);
#endif
  Counted(bytes);
  return p;
}

void FreeLarge(void* block, size_t bytes) {
  if (block == nullptr) return;
#if defined(QUORVANE_MMAP)
  munmap(block, bytes);
#elif defined(QUORVANE_VIRTUALALLOC)
  // MEM_RELEASE requires a size of 0 and frees the whole reservation; bytes only serves the
  // counter here.
  VirtualFree(block, 0, MEM_RELEASE);
#else
  char* p = static_cast<char*>(block);
  std::free(p - static_cast<unsigned char>(p[-1]));
#endif
  inUse.fetch_sub(bytes);
}

// The block should be one from AllocateLarge, because madvise needs a page-aligned address.
void ZeroLarge(void* block, size_t bytes) {
  if (block == nullptr) return;
#if defined(QUORVANE_MMAP) && defined(__linux__)
  // Private anonymous pages given back read as zeroes when next touched.
  if (madvise(block, bytes, MADV_DONTNEED) == 0) return;
#endif
  ZeroByThreads(block, bytes);
}

LargeMemoryFigures LargeMemoryInUse() {
  return LargeMemoryFigures{inUse.load(), peak.load(), allocations.load()};
}

// The peak restarts from what is still allocated, not from zero.
void ResetLargeMemoryPeak() { peak.store(inUse.load()); }

}  // namespace quorvane::strong
