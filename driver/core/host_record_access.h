#pragma once
// Fields of the host's device-information record that the driver's life cycle and error report
// touch, by their fixed byte offsets.
#include <cstdint>
#include <cstring>

#include "core/driver_state.h"

namespace brelix {

constexpr uint32_t kHostPendingErrorOffset = 4;     // u32
constexpr uint32_t kHostSamplingRateOffset = 24286;  // f64, Hz
constexpr uint32_t kHostBlockSizeOffset = 24554;     // u32, samples per channel
constexpr uint32_t kHostRecordSize = 34018;

template <class T>
T ReadHostField(HostDeviceInfo* record, uint32_t offset) {
  T value{};
  if (record != nullptr) std::memcpy(&value, reinterpret_cast<uint8_t*>(record) + offset, sizeof value);
  return value;
}

template <class T>
void WriteHostField(HostDeviceInfo* record, uint32_t offset, T value) {
  if (record != nullptr) std::memcpy(reinterpret_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

}  // namespace brelix
