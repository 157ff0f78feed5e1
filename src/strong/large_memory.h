// Large blocks of memory for the strong search's table: zero-filled by the system as they are
// first touched (so a table of gigabytes costs nothing when it is made or cleared), in huge
// pages where the system grants them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::strong {

// bytes of zeroes, aligned to 64 bytes at least, or null when the system has no such block.
void* AllocateLarge(size_t bytes);
// A block from AllocateLarge (null: nothing) and its size.
void FreeLarge(void* block, size_t bytes);
// Every byte of the block reads as 0 again, in about the time it takes to touch it only where
// the system cannot hand back fresh zero pages.
void ZeroLarge(void* block, size_t bytes);

// What is taken now and the most taken at once since the last reset, in bytes: the figures
// that show that a table is freed before its successor is made.
struct LargeMemoryFigures {
  uint64_t inUse = 0;
  uint64_t peak = 0;
  uint64_t allocations = 0;
};
LargeMemoryFigures LargeMemoryInUse();
void ResetLargeMemoryPeak();

}  // namespace quorvane::strong
