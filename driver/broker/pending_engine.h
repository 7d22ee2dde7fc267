#pragma once
// Engine state and helpers that the acquisition engine builds; declared here until it lands.
// Definitions: broker/pending_engine.cpp.
#include <atomic>
#include <cstdint>

namespace brelix {

extern std::atomic<uint32_t> EngineStatusWord;    // MeasStatusFlags bits
extern std::atomic<uint32_t> MeasurementRunning;  // 1 from measurement start to stop

// 1 when a measurement uses any channel of any device, else 0.
uint32_t AnyChannelUsed();
// A value in [0, 1), reseeded from rand() on every call.
double SeededNoise();
// Channels of the device's expansions that the board's own count loses: always 0.
uint32_t CountExpansionChannels(uint32_t device);

}  // namespace brelix
