#include "engine/engine_state.h"

namespace brelix {

std::atomic<uint32_t> EngineStatusWord{0};
std::atomic<uint32_t> MeasurementRunning{0};
std::atomic<uint32_t> StopRequest{0};
std::atomic<uint32_t> MeasurementTimer{0};
std::atomic<uint32_t> ThreadAlive[4] = {};

uint32_t HardwareBlockCount = 0;
uint32_t SimulatedBlockCount = 0;
uint32_t AIOverrunCount[kSupportedDevices] = {};

}  // namespace brelix
