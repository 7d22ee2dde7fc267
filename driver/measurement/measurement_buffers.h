#pragma once
// Allocation of the measurement's per-device buffers.
#include <cstdint>

namespace brelix {

// Zero-filled locked global block the driver owns until ReleaseMeasurementBuffers; null on failure.
void* TakeMeasurementBlock(uint64_t bytes);
// The block's address as the collections store it.
uint32_t BlockAddress(void* block);

}  // namespace brelix
