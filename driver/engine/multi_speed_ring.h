#pragma once
// The multi-speed block ring of the analog-input collection: per device a ring of f64 blocks whose
// index runs from 0 to depth + 1, a current block index and a write position inside the block.
#include <cstdint>

namespace brelix {

// Stores one value at the write position of the device's current block and advances. A completed
// block (block length x multi-speed channels values) moves the ring on and puts the collection and
// the pre/post-trigger list; with `count_overruns` it first compares the readers' positions and
// counts an overrun when the reader of the device sits on the next block.
void StoreMultiSpeedValue(uint32_t device, double value, bool count_overruns);

// Counts one overrun of the device and sets its collection overrun flag once the count exceeds
// "AD Buffer overruns".
void CountAIOverrun(uint32_t device);

}  // namespace brelix
