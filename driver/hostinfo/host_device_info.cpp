#include "hostinfo/host_device_info.h"

#include "core/pending.h"

namespace brelix {

HardwareDescriptionEntry HardwareDescriptionTable[kHardwareDescriptionEntries];
ChannelDeviceMapTables ChannelDeviceMap;

void* HardwareDescriptionTableAddress() { return HardwareDescriptionTable; }

}  // namespace brelix
