#include "hostinfo/host_device_info.h"

namespace brelix {

HardwareDescriptionEntry HardwareDescriptionTable[kHardwareDescriptionEntries];
ChannelDeviceMapTables ChannelDeviceMap;

}  // namespace brelix
