#pragma once
// Every buffer the measurement allocates goes through these calls: zero-filled global memory (the
// input ring, the per-device blocks) and the C heap (pre/post-trigger buffers). They keep a count
// of live blocks, and tests can make a chosen allocation fail.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace brelix {

// Zero-filled moveable global memory, fixed and locked; null on failure or when `bytes` does not
// fit in 32 bits. Freed with FreeGlobalBlock.
void* AllocateGlobalBlock(uint64_t bytes);
// Unlocks and frees a block of AllocateGlobalBlock; null is ignored.
void FreeGlobalBlock(void* block);
// Zero-filled C-heap array; null on failure or overflow. Freed with FreeHeapBlock.
void* AllocateHeapBlock(uint64_t count, uint64_t entrySize);
void FreeHeapBlock(void* block);

// Blocks allocated and not yet freed.
extern std::atomic<int32_t> LiveMeasurementBlocks;
// Test hook: when non-zero, the allocation with this number (1 = the next) fails, then the hook
// clears itself.
extern std::atomic<uint32_t> FailAllocationNumber;

}  // namespace brelix
