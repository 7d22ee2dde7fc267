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

void MarkInputFailure() {
  uint32_t word = EngineStatusWord.load();
  while (!EngineStatusWord.compare_exchange_weak(
      word, (word & ~kStatusMeasuring) | kStatusInputOverrun)) {
  }
}

}  // namespace brelix
