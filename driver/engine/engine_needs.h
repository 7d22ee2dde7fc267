#pragma once
// What the engine takes from the measurement start, the input ring, the single-value reads and
// the output steps. The parts still pending have placeholders in pending_*.cpp of this folder.
#include <cstdint>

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

// ---- single values: volts of one device-local channel into *out; 1 done, 0 not bound, -2 failed
int32_t DRV_ReadAnalogInputPolling(uint32_t index, uint32_t channel, double* out, uint32_t device);

// ---- output steps, one each per completed acquisition pass ----
void AnalogOutputStep();
void DigitalOutputStep();

}  // namespace brelix
