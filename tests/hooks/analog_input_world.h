#pragma once
// Two devices of one PCI family on the fake library: device 0 is board number 0 with host
// channels 0..31 (mask words 0..1), device 1 is board number 1 with host channels 16..31 (mask
// word 1). Range set 1 of every model gives range i the code 10 + i (stored as 10.7 + i, so the
// truncation shows); host channel h has range index h % 7.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "binding/entry_points.h"
#include "broker/hardware_collections.h"
#include "catalogue/board_description.h"
#include "catalogue/models/pci_family_hooks.h"
#include "core/error_report.h"
#include "fake_board_library.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace hooks_test {

using namespace brelix;

constexpr uint32_t kDevices = 2;
constexpr uint32_t kRangeSet = 1;

inline uint16_t CodeOfRange(uint32_t index) { return static_cast<uint16_t>(10 + index); }
inline uint32_t HostRange(uint32_t host_channel) { return host_channel % 7; }

class AnalogInputWorld {
 public:
  void Build(uint32_t library) {
    library_ = library;
    InstallFakeLibrary(library);
    g_fake = FakeLibrary{};
    std::memset(DeviceSettingsArray[0].LibraryInUseFlags, 0,
                sizeof(DeviceSettingsArray[0].LibraryInUseFlags));
    R.reset(new BoardDescription[kDevices]);
    S.reset(new DeviceSettings[kDevices]);
    std::memset(R.get(), 0, sizeof(BoardDescription) * kDevices);
    std::memset(S.get(), 0, sizeof(DeviceSettings) * kDevices);
    H.reset(new HostDeviceInfo);
    C.reset(new AiHardwareCollection);
    std::memset(H.get(), 0, sizeof(HostDeviceInfo));
    std::memset(C.get(), 0, sizeof(AiHardwareCollection));
    std::memset(&report_, 0, sizeof(report_));
    std::memset(&ChannelDeviceMap, 0, sizeof(ChannelDeviceMap));
    for (uint32_t d = 0; d < kDevices; ++d) {
      R[d].LibraryIndex = library;
      R[d].AdcCodes = 4096;
      for (uint32_t i = 0; i < kRangeRows; ++i) R[d].InputRanges[kRangeSet][i].BoardCode = 10.7 + i;
      S[d].ADRange = kRangeSet;
      S[d].ID = d;
      S[d].ChannelMapRow = d;
      blocks_[d].assign(1 << 16, 0xEEEE);
      S[d].SampleBlock = blocks_[d].data();
    }
    ChannelDeviceMap.AnalogInput[0].FirstMaskWord = 0;
    ChannelDeviceMap.AnalogInput[0].LastMaskWord = 1;
    ChannelDeviceMap.AnalogInput[1].FirstMaskWord = 1;
    ChannelDeviceMap.AnalogInput[1].LastMaskWord = 1;
    for (uint32_t h = 0; h < kHostAiChannels; ++h) {
      H->ChannelGains[h].RangeIndex = static_cast<uint16_t>(HostRange(h));
    }
    H->SamplingRate = 100000.0;
  }

  void Release() {
    for (uint32_t d = 0; d < kDevices && S; ++d) {
      std::free(S[d].WorkBuffer);  // a scan the test left running
      S[d].WorkBuffer = nullptr;
    }
    ForgetBoundEntryPoints();
  }

  // Device channels used through the driver interface.
  void UseWorksheetChannels(uint32_t dev, std::initializer_list<uint32_t> channels,
                            uint32_t block_length) {
    const uint32_t first = ChannelDeviceMap.AnalogInput[dev].FirstMaskWord;
    for (uint32_t c : channels) {
      const uint32_t host = 16 * first + c;
      H->AiUsedMasks[host / 16] = static_cast<uint16_t>(H->AiUsedMasks[host / 16] | (1u << (host % 16)));
    }
    S[dev].WorksheetAIChannels = static_cast<uint32_t>(channels.size());
    S[dev].BlockLength = block_length;
  }
  // Board channels (slot x 16 + channel) used by multi-speed modules, range index k % 5.
  void UseMultiSpeedChannels(uint32_t dev, std::initializer_list<uint32_t> channels,
                             double distance_ms, uint32_t block) {
    for (uint32_t k : channels) {
      C->channel_used[dev][k / 16][k % 16] = 1;
      C->range_index[dev][k / 16][k % 16] = k % 5;
    }
    C->sample_distance_ms[dev] = distance_ms;
    C->block_size[dev] = block;
    S[dev].MultiSpeedAIChannels = static_cast<uint32_t>(channels.size());
  }

  std::unique_ptr<BoardDescription[]> R;
  std::unique_ptr<DeviceSettings[]> S;
  std::unique_ptr<HostDeviceInfo> H;
  std::unique_ptr<AiHardwareCollection> C;
  ErrorReport* E() { return &report_; }
  ErrorReport report_;

 private:
  uint32_t library_ = 0;
  std::vector<uint16_t> blocks_[kDevices];
};

}  // namespace hooks_test
