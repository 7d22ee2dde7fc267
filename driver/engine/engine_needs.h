#pragma once
// What the engine takes from the measurement start, the input ring, the single-value reads and
// the output steps. The parts still pending have placeholders in pending_meas.cpp.
#include <cstdint>

#include "output/output_buffers.h"
#include "output/single_values.h"

namespace brelix {

// ---- measurement start ----
constexpr uint32_t kScanTableRows = 512;
struct ScanRow {
  uint32_t Device;   // device index
  int32_t Channel;   // channel inside the device
  uint32_t Ordinal;  // position among the device's used channels
};
extern ScanRow ScanTable[kScanTableRows];
extern uint32_t ScanRowCount;
extern uint32_t DrivingDevice;    // first device with used AI channels (0 in a running measurement)
extern uint32_t AIDeviceCount;    // devices with used AI channels
extern uint32_t EngineBlockSize;  // samples per channel in one engine block

// ---- input ring: appends the 32-bit value at `value` as two words, low half first ----
void PushInputValue(const void* value);
// PushInputValue of each of `count` values in turn.
void PushInputValues(const float* values, uint32_t count);

}  // namespace brelix
