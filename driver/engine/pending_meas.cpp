// Placeholders for the measurement start's scan table and counts and for the input ring, until
// they land. Delete each definition here when its real one lands.
#include "engine/engine_needs.h"

namespace brelix {

ScanRow ScanTable[kScanTableRows] = {};
uint32_t ScanRowCount = 0;
uint32_t DrivingDevice = 0;
uint32_t AIDeviceCount = 0;
uint32_t EngineBlockSize = 0;

void PushInputValue(const void*) {}

}  // namespace brelix
