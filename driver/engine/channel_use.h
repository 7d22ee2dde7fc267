#pragma once
// Channel-use questions the engine asks of the host record.
#include <cstdint>

namespace brelix {

// Device-local channel of the device's n-th used AI channel (n from 0): the n-th set bit of the
// used masks inside the device's mask-word window; 0 when there is no such bit or no host record.
uint32_t DeviceLocalAIChannel(uint32_t device, uint32_t n);
// Channels of the device's expansions that the board's own count loses: always 0.
uint32_t CountExpansionChannels(uint32_t device);
// Set bits of the host's AI used masks from word `first` to word `last`.
uint32_t CountUsedAIChannels(uint32_t first, uint32_t last);
uint32_t CountUsedAOChannels();
uint32_t CountUsedDIChannels();
uint32_t CountUsedDOChannels();
uint32_t CountUsedCounterInputs();
// 1 when a measurement uses any channel of any direction, else 0.
uint32_t AnyChannelUsed();
// Waits without sleeping until the tick count has advanced by 1000 x seconds milliseconds.
void BusyWaitSeconds(double seconds);

}  // namespace brelix
