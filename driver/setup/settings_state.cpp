// The live settings array and the driver-mode globals.
#include "setup/device_settings.h"

namespace brelix {

DeviceSettings DeviceSettingsArray[kMaxDevices];
std::atomic<uint32_t> InternalDriverMode{kHardwareLastSetup};
std::atomic<int32_t> HardwareBound{0};

}  // namespace brelix
