#include "pci_ai_setup.h"

#include <cmath>
#include <cstring>

#include "core/bit_utils.h"
#include "core/error_report.h"

namespace brelix {

namespace {

constexpr uint32_t kMaxDivider = 0xFFFF;
constexpr uint32_t kMinDivider = 2;
constexpr uint32_t kMaxBlock = 0xFFFF;
constexpr uint32_t kChannelsPerMaskWord = 16;
constexpr uint32_t kDeviceMapRows = kBoardCount;  // AI map rows 0..119 are the device rows

bool ValidBlock(uint32_t block) { return block >= 1 && block <= kMaxBlock; }

}  // namespace

bool PacerDivider(double clock, double rate, uint16_t* divider) {
  if (!std::isfinite(rate) || !(rate > 0.0)) return false;
  const double quotient = clock / rate;
  if (!(quotient >= kMinDivider && quotient < kMaxDivider + 1.0)) return false;
  *divider = static_cast<uint16_t>(quotient);
  return true;
}

bool InputRangeCode(const BoardDescription& board, uint32_t set, uint32_t index, uint16_t* code) {
  if (set >= kInputRangeSets || index >= kRangeRows) return false;
  const double value = board.InputRanges[set][index].BoardCode;
  // Codes are small non-negative numbers; anything else reaches the library as 0.
  *code = (std::isfinite(value) && value > -1.0 && value < 65536.0)
              ? static_cast<uint16_t>(static_cast<int32_t>(value))
              : 0;
  return true;
}

bool AnalogInputWindow(const DeviceSettings& device, uint32_t* first, uint32_t* last) {
  if (device.ChannelMapRow >= kDeviceMapRows) return false;
  const DeviceMapRow& row = ChannelDeviceMap.AnalogInput[device.ChannelMapRow];
  if (row.FirstMaskWord > row.LastMaskWord || row.LastMaskWord >= kAiMaskWords) return false;
  *first = row.FirstMaskWord;
  *last = row.LastMaskWord;
  return true;
}

bool HostRangeIndex(const HostDeviceInfo& host, uint32_t first, uint32_t chan, uint32_t* index) {
  const uint64_t host_channel = uint64_t{kChannelsPerMaskWord} * first + chan;
  if (host_channel >= kHostAiChannels) return false;
  *index = host.ChannelGains[host_channel].RangeIndex;
  return *index < kRangeRows;
}

uint32_t BuildScanSetup(const BoardDescription& board, DeviceSettings& device,
                        const HostDeviceInfo* H, const AiHardwareCollection* C, uint32_t dev,
                        double clock, MultiSpeedRate multi_speed_rate, ScanSetup* setup) {
  std::memset(setup, 0, sizeof(*setup));
  const uint32_t range_set = device.ADRange;
  if (range_set >= kInputRangeSets) return kHardwareNotFound;

  const uint32_t n = device.WorksheetAIChannels;
  if (n > 0) {
    uint32_t first = 0, last = 0;
    if (H == nullptr || !AnalogInputWindow(device, &first, &last)) return kHardwareNotFound;
    // The host's rate is the aggregate rate of the device's scan, so it sets the divider alone.
    if (!PacerDivider(clock, H->SamplingRate, &setup->divider)) return kRateTooHigh;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t c = FindNthSetBit(H->AiUsedMasks, first, k, last - first);
      uint32_t index = 0;
      if (c >= kScanChannels || !HostRangeIndex(*H, first, c, &index)) return kHardwareNotFound;
      InputRangeCode(board, range_set, index, &setup->gain[c]);
      setup->enable[c] = 1;
    }
    if (!ValidBlock(device.BlockLength)) return kHardwareNotFound;
    setup->block = static_cast<uint16_t>(device.BlockLength);
    setup->block_samples = device.BlockLength * n;
  }

  const uint32_t m = device.MultiSpeedAIChannels;
  if (m > 0) {
    if (!CollectionHolds(C, dev)) return kHardwareNotFound;
    if (multi_speed_rate == MultiSpeedRate::FromSampleDistance) {
      const double distance_ms = C->sample_distance_ms[dev];
      if (!std::isfinite(distance_ms) || !(distance_ms > 0.0)) return kRateTooHigh;
      // Written as one division so that whole distances give whole rates (1 ms: 1000 Hz).
      const double channel_rate = 1000.0 / distance_ms;
      if (!PacerDivider(clock, channel_rate * m, &setup->divider)) return kRateTooHigh;
    } else {
      if (H == nullptr) return kHardwareNotFound;
      if (!PacerDivider(clock, H->SamplingRate, &setup->divider)) return kRateTooHigh;
    }
    for (uint32_t k = 0; k < kScanChannels; ++k) {
      const uint32_t slot = k / kChannelsPerSlot, channel = k % kChannelsPerSlot;
      if (C->channel_used[dev][slot][channel] != 1) continue;
      if (!InputRangeCode(board, range_set, C->range_index[dev][slot][channel], &setup->gain[k])) {
        return kHardwareNotFound;
      }
      setup->enable[k] = 1;
    }
    const uint32_t block = C->block_size[dev];
    if (!ValidBlock(block) || block > UINT32_MAX / m) return kHardwareNotFound;
    setup->block = static_cast<uint16_t>(block);
    setup->block_samples = block * m;
  }

  // The library delivers block x enabled channels; that must fit the device's block.
  uint32_t enabled = 0;
  for (uint16_t e : setup->enable) enabled += e != 0 ? 1 : 0;
  if (uint64_t{enabled} * setup->block > setup->block_samples) return kHardwareNotFound;
  device.BlockSamples = setup->block_samples;
  return kErrorNone;
}

}  // namespace brelix
