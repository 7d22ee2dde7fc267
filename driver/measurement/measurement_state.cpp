#include "measurement/measurement_state.h"

namespace brelix {

ScanRow ScanTable[kScanTableRows];
uint32_t ScanRowCount = 0;
uint32_t DrivingDevice = 0;
uint32_t AIDeviceCount = 0;
uint32_t EngineBlockSize = 0;

uint32_t ThreadWanted[kEngineDirectionCount];
uint32_t AnyAIInUse = 0;
std::atomic<uint32_t> EngineBuffersReady{0};
uint32_t FirstMultiSpeedDevice = 0;

}  // namespace brelix
