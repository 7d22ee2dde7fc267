#include "output/single_values.h"

#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "setup/device_settings.h"

namespace brelix {

SingleValueGate CurrentSingleValueGate() {
  if (InternalDriverMode.load() > kHardwareSuggest) return SingleValueGate::Simulation;
  return HardwareBound.load() == 1 ? SingleValueGate::Hardware : SingleValueGate::NotBound;
}

bool ConfiguredDeviceOfRow(const DeviceMapRow* row, uint32_t& device) {
  if (row == nullptr || row->Device >= InstalledDeviceTotal()) return false;
  device = row->Device;
  return true;
}

bool ChannelInsideDevice(uint32_t hostNumber, uint32_t device, uint32_t (*perDevice)(uint32_t),
                         uint32_t& inside) {
  uint64_t before = 0;
  for (uint32_t k = 0; k < device; ++k) before += perDevice(k);
  if (before > hostNumber) return false;
  inside = hostNumber - static_cast<uint32_t>(before);
  return true;
}

}  // namespace brelix
