#pragma once
// Sample storage the engine reads while the host writes: fixed, zero-filled global memory, locked
// and page-locked so that no page fault stalls a timer pass.
#include <cstdint>

namespace brelix {

// Line of the error report when the storage cannot be allocated.
constexpr uint32_t kLockedSamplesReportLine = 2097;

// `count` 16-bit values, zero-filled; null for 0 values. A failed allocation (or a size beyond the
// address space) reports "Cannot allocate the requested data buffer." and gives null.
uint16_t* AllocLockedSamples(uint64_t count);
// Releases storage of AllocLockedSamples; null and addresses of no global block are ignored.
void FreeLockedSamples(void* samples);

}  // namespace brelix
