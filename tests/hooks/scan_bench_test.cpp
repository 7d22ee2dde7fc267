// The block routines of Kodra (NV-104/NV-105) and Lumet (NV-102) on the real board libraries and
// the bench: the library's scan thread reads the bench's board, Execute hands finished blocks into
// the device's sample block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "binding/entry_points.h"
#include "binding/norvak_routines.h"
#include "broker/hardware_collections.h"
#include "catalogue/board_description.h"
#include "catalogue/library_names.h"
#include "catalogue/models/pci_family_hooks.h"
#include "core/error_report.h"
#include "hostinfo/host_device_info.h"
#include "bench_families.h"
#include "scan_library.h"
#include "setup/device_settings.h"

namespace {

using namespace brelix;
using hooks_test::BenchFamily;
using hooks_test::kBenchFamilies;

constexpr uint32_t kDevices = 2;
constexpr DWORD kDroppedScans = 2;  // the library drops the first two scans of a start


class ScanBench : public ::testing::TestWithParam<BenchFamily> {
 protected:
  void SetUp() override {
    NvBench_Reset();
    NvBench_EnableLog(0);
    PlaceBoards(*GetParam().library, 2);
    module_ = LoadLibraryA(GetParam().library->file);
    ASSERT_NE(module_, nullptr);
    std::memset(DeviceSettingsArray[0].LibraryInUseFlags, 0,
                sizeof(DeviceSettingsArray[0].LibraryInUseFlags));
    R.reset(new BoardDescription[kDevices]);
    S.reset(new DeviceSettings[kDevices]);
    H.reset(new HostDeviceInfo);
    C.reset(new AiHardwareCollection);
    std::memset(R.get(), 0, sizeof(BoardDescription) * kDevices);
    std::memset(S.get(), 0, sizeof(DeviceSettings) * kDevices);
    std::memset(H.get(), 0, sizeof(HostDeviceInfo));
    std::memset(C.get(), 0, sizeof(AiHardwareCollection));
    std::memset(&ChannelDeviceMap, 0, sizeof(ChannelDeviceMap));
    for (uint32_t d = 0; d < kDevices; ++d) {
      R[d].LibraryIndex = GetParam().library_index;
      R[d].LibraryHandles[GetParam().library_index] = module_;
      for (uint32_t i = 0; i < kRangeRows; ++i) R[d].InputRanges[0][i].BoardCode = i;
      S[d].ID = d;
      S[d].ChannelMapRow = d;
      // Device d has host channels 32d .. 32d + 31.
      ChannelDeviceMap.AnalogInput[d].FirstMaskWord = 2 * d;
      ChannelDeviceMap.AnalogInput[d].LastMaskWord = 2 * d + 1;
    }
    H->SamplingRate = 100000.0;
    ASSERT_EQ(BindLibraries_Norvak(R.get(), S.get(), &report_, 0), kErrorNone);
    ASSERT_EQ(LibraryAvailableFlags[GetParam().library_index - 1], 1u);
  }
  void TearDown() override {
    for (uint32_t d = 0; d < kDevices; ++d) Done(d);
    CloseCard_Norvak(R.get(), S.get(), &report_, 0);
    ForgetBoundEntryPoints();
    if (module_ != nullptr) FreeLibrary(module_);
  }

  void Use(uint32_t dev, std::vector<int> channels, uint32_t block_length) {
    for (int c : channels) {
      const uint32_t host = 32 * dev + c;
      H->AiUsedMasks[host / 16] = static_cast<uint16_t>(H->AiUsedMasks[host / 16] | (1u << (host % 16)));
    }
    channels_[dev] = channels;
    S[dev].WorksheetAIChannels = static_cast<uint32_t>(channels.size());
    S[dev].BlockLength = block_length;
    blocks_[dev].assign(channels.size() * block_length * 2, 0);
    S[dev].SampleBlock = blocks_[dev].data();
  }
  const AnalogInputHooks& Hooks() const { return GetParam().hooks; }
  uint32_t Init(uint32_t dev) { return Hooks().init_phase_i(R.get(), S.get(), &report_, H.get(), dev, C.get()); }
  uint32_t Execute(uint32_t dev) { return Hooks().execute(R.get(), S.get(), &report_, H.get(), dev, C.get()); }
  uint32_t Done(uint32_t dev) { return Hooks().done(R.get(), S.get(), &report_, dev, C.get()); }

  // Paces the board until Execute delivers a block; the result of the last Execute.
  uint32_t NextBlock(uint32_t dev) {
    const DWORD portion = DWORD(channels_[dev].size()) * S[dev].BlockLength / 4 + 1;
    uint32_t result = Execute(dev);
    for (int round = 0; round < 200 && result == kNoNewBlock; ++round) {
      if (!Feed(int(dev), portion)) return 99;
      result = Execute(dev);
    }
    return result;
  }
  // Checks the device's block against the bench pattern from scan `first_scan` on.
  void ExpectPattern(uint32_t dev, DWORD first_scan) {
    const size_t n = channels_[dev].size();
    for (size_t s = 0; s < S[dev].BlockLength; ++s) {
      for (size_t k = 0; k < n; ++k) {
        const WORD expected = PatternSample(channels_[dev][k], first_scan + DWORD(s)) & 0xFFF;
        ASSERT_EQ(S[dev].SampleBlock[s * n + k], expected)
            << "device " << dev << " scan " << first_scan + s << " channel " << channels_[dev][k];
      }
    }
  }
  // Paces a few conversions and finds the library's thread that reads the board's FIFO.
  DWORD ScanThread(uint32_t dev, DWORD conversions) {
    NvBench_EnableLog(1);
    const bool fed = Feed(int(dev), conversions);
    WORD bars[4];
    NvBench_KodraGetBars(int(dev), bars);
    const DWORD thread = ThreadReadingPort(bars[3]);
    NvBench_EnableLog(0);
    return fed ? thread : 0;
  }

  HMODULE module_ = nullptr;
  std::unique_ptr<BoardDescription[]> R;
  std::unique_ptr<DeviceSettings[]> S;
  std::unique_ptr<HostDeviceInfo> H;
  std::unique_ptr<AiHardwareCollection> C;
  ErrorReport report_{};
  std::vector<int> channels_[kDevices];
  std::vector<uint16_t> blocks_[kDevices];
};

TEST_P(ScanBench, BothCardsDeliverTheBenchSignalInScanOrderWithNoSampleLost) {
  Use(0, {1, 4, 9}, 200);
  Use(1, {0, 17, 31}, 150);
  ASSERT_EQ(Init(0), kErrorNone);
  ASSERT_EQ(Init(1), kErrorNone);
  DWORD next[kDevices] = {kDroppedScans, kDroppedScans};
  for (int block = 0; block < 8; ++block) {
    for (uint32_t dev = 0; dev < kDevices; ++dev) {
      ASSERT_EQ(NextBlock(dev), kErrorNone) << "device " << dev << " block " << block;
      ASSERT_NO_FATAL_FAILURE(ExpectPattern(dev, next[dev]));
      next[dev] += S[dev].BlockLength;
    }
  }
}

TEST_P(ScanBench, DoneEndsTheScanThreadEvenAfterASingleValueRequest) {
  Use(0, {2, 3}, 64);
  ASSERT_EQ(Init(0), kErrorNone);
  const DWORD thread = ScanThread(0, 8);
  ASSERT_NE(thread, 0u);
  ASSERT_EQ(Hooks().done_polling(R.get(), S.get(), &report_, 0, C.get()), kErrorNone);
  ASSERT_EQ(Done(0), kErrorNone);
  EXPECT_TRUE(WaitFor([&] { return ThreadGone(thread); }));
  EXPECT_EQ(S[0].WorkBuffer, nullptr);
  // The next start runs a fresh scan.
  ASSERT_EQ(Init(0), kErrorNone);
  ASSERT_EQ(NextBlock(0), kErrorNone);
  // The bench's sequence runs on across starts: the block continues from its first sample.
  ExpectPattern(0, S[0].SampleBlock[0] & 0x7F);
}

TEST_P(ScanBench, AReaderThatFallsBehindGetsTheOverrun) {
  Use(0, {0, 1, 2}, 100);
  ASSERT_EQ(Init(0), kErrorNone);
  const DWORD thread = ScanThread(0, 6);
  ASSERT_NE(thread, 0u);
  bool ended = false;
  for (int portion = 0; portion < 400 && !ended; ++portion) {
    NvBench_KodraPacerTicks(0, 512);
    ASSERT_TRUE(WaitFor([&] { return ThreadGone(thread) || NvBench_KodraFifoLevel(0) == 0; }));
    ended = ThreadGone(thread);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(Execute(0), kRateTooHigh);
  EXPECT_EQ(Done(0), kErrorNone);
}

TEST_P(ScanBench, ABoardFifoOverflowGivesTheOverrun) {
  Use(0, {0, 1}, 32);
  ASSERT_EQ(Init(0), kErrorNone);
  const DWORD thread = ScanThread(0, 4);
  ASSERT_NE(thread, 0u);
  ASSERT_EQ(NextBlock(0), kErrorNone);
  NvBench_KodraSetFault(0, NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, 10);
  NvBench_KodraPacerTicks(0, 64);
  ASSERT_TRUE(WaitFor([&] { return ThreadGone(thread); }));
  EXPECT_EQ(Execute(0), kRateTooHigh);
  EXPECT_EQ(Done(0), kErrorNone);
}

TEST_P(ScanBench, SingleValueReadsTheBench) {
  S[0].DriverInitialised = 0;
  ASSERT_EQ(Hooks().init_polling(R.get(), S.get(), &report_, H.get(), 0, C.get()),
            kErrorNone);
  double value = -99.0;
  ASSERT_EQ(Hooks().read_single(R.get(), S.get(), 3, &value, &report_, H.get(), 0, C.get()),
            kErrorNone);
  EXPECT_NE(value, -99.0);
  EXPECT_EQ(Hooks().done_polling(R.get(), S.get(), &report_, 0, C.get()), kErrorNone);
}

INSTANTIATE_TEST_SUITE_P(Families, ScanBench, ::testing::ValuesIn(kBenchFamilies),
                         hooks_test::BenchFamilyName);

}  // namespace
