#include "engine/channel_use.h"

#include <windows.h>

#include "core/bit_utils.h"
#include "core/driver_state.h"
#include "hostinfo/host_device_info.h"

namespace brelix {

uint32_t DeviceLocalAIChannel(uint32_t device, uint32_t n) {
  const HostDeviceInfo* host = HostRecord.load();
  if (host == nullptr || device >= kHardwareDescriptionEntries) return 0;
  const DeviceMapRow& row = ChannelDeviceMap.AnalogInput[device];
  if (row.LastMaskWord < row.FirstMaskWord) return 0;
  return FindNthSetBit(host->AiUsedMasks, row.FirstMaskWord, n,
                       row.LastMaskWord - row.FirstMaskWord);
}

uint32_t CountExpansionChannels(uint32_t) { return 0; }

uint32_t CountUsedAIChannels(uint32_t first, uint32_t last) {
  const HostDeviceInfo* host = HostRecord.load();
  if (host == nullptr) return 0;
  uint32_t count = 0;
  for (uint32_t word = first; word <= last && word < kAiMaskWords; ++word) {
    count += CountSetBits(host->AiUsedMasks[word]);
  }
  return count;
}

namespace {
uint32_t CountPair(uint32_t HostDeviceInfo::*first, uint32_t HostDeviceInfo::*second) {
  const HostDeviceInfo* host = HostRecord.load();
  if (host == nullptr) return 0;
  return CountSetBits(host->*first) + CountSetBits(host->*second);
}
}  // namespace

uint32_t CountUsedAOChannels() {
  return CountPair(&HostDeviceInfo::AoUsedMask, &HostDeviceInfo::SecondAoUsedMask);
}
uint32_t CountUsedDIChannels() {
  return CountPair(&HostDeviceInfo::DiUsedMask, &HostDeviceInfo::SecondDiUsedMask);
}
uint32_t CountUsedDOChannels() {
  return CountPair(&HostDeviceInfo::DoUsedMask, &HostDeviceInfo::SecondDoUsedMask);
}
uint32_t CountUsedCounterInputs() {
  return CountPair(&HostDeviceInfo::CounterInputUsedMask,
                   &HostDeviceInfo::SecondCounterInputUsedMask);
}

uint32_t AnyChannelUsed() {
  if (CountUsedAIChannels(0, kAiMaskWords - 1) != 0) return 1;
  return (CountUsedAOChannels() | CountUsedDIChannels() | CountUsedDOChannels() |
          CountUsedCounterInputs()) != 0
             ? 1
             : 0;
}

void BusyWaitSeconds(double seconds) {
  const DWORD wait = static_cast<DWORD>(1000.0 * seconds);
  const DWORD begin = GetTickCount();
  while (GetTickCount() - begin < wait) {
  }
}

}  // namespace brelix
