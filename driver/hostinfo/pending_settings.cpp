// Placeholders until the settings layer lands: the live settings records and
// the driver mode words it owns.
#include "setup/device_settings.h"

namespace brelix {

DeviceSettings DeviceSettingsArray[kMaxDevices];
std::atomic<uint32_t> InternalDriverMode{0};
std::atomic<int32_t> HardwareBound{0};

}  // namespace brelix
