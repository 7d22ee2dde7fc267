// Channel-use counts over the host record's masks.
#include "core/bit_utils.h"
#include "core/driver_state.h"
#include "hostinfo/host_device_info.h"
#include "measurement/engine_state.h"

namespace brelix {

uint32_t CountUsedAIChannels(uint32_t firstWord, uint32_t lastWord) {
  const HostDeviceInfo* record = HostRecord.load();
  if (record == nullptr) return 0;
  uint32_t count = 0;
  for (uint32_t w = firstWord; w <= lastWord && w < kAiMaskWords; ++w) {
    count += CountSetBits(record->AiUsedMasks[w]);
  }
  return count;
}

uint32_t DeviceLocalAIChannel(uint32_t device, uint32_t n) {
  const HostDeviceInfo* record = HostRecord.load();
  if (record == nullptr || device >= kMaxDevices) return 0;
  const DeviceMapRow& row = ChannelDeviceMap.AnalogInput[device];
  if (row.LastMaskWord < row.FirstMaskWord) return 0;
  return FindNthSetBit(record->AiUsedMasks, row.FirstMaskWord, n,
                       row.LastMaskWord - row.FirstMaskWord);
}

uint32_t AnyChannelUsed() {
  const HostDeviceInfo* r = HostRecord.load();
  if (r == nullptr) return 0;
  for (uint16_t word : r->AiUsedMasks) {
    if (word != 0) return 1;
  }
  const uint32_t masks = r->AoUsedMask | r->SecondAoUsedMask | r->DiUsedMask | r->SecondDiUsedMask |
                         r->DoUsedMask | r->SecondDoUsedMask | r->CounterInputUsedMask |
                         r->SecondCounterInputUsedMask;
  return masks != 0 ? 1 : 0;
}

}  // namespace brelix
