#pragma once
// State of the acquisition engine, shared by the host thread, the multimedia-timer callback and the
// engine threads. Shared words are atomics; the status word changes by single atomic operations.
#include <atomic>
#include <cstdint>

#include "broker/meas_status.h"
#include "setup/device_settings.h"

namespace brelix {

// Indexes of ThreadAlive.
enum EngineDirection : uint32_t { kEngineAI = 0, kEngineDI = 1, kEngineAO = 2, kEngineDO = 3 };

extern std::atomic<uint32_t> EngineStatusWord;  // MeasStatusFlags bits
extern std::atomic<uint32_t> MeasurementRunning;
extern std::atomic<uint32_t> StopRequest;
extern std::atomic<uint32_t> MeasurementTimer;
extern std::atomic<uint32_t> ThreadAlive[4];

// Counters of the latest pass (set to 0 at its start).
extern uint32_t HardwareBlockCount;
extern uint32_t SimulatedBlockCount;
// Overruns and board failures per device since the measurement start (hardware modes).
extern uint32_t AIOverrunCount[kSupportedDevices];

// Clears 0x10000 and sets 0x20000 in one atomic step.
void MarkInputFailure();

}  // namespace brelix
