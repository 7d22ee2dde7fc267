// A Kodra (NV-104) or Lumet (NV-102) device measured by the engine's acquisition pass: the
// library's scan thread reads the bench's board, the Execute routine hands each block to the
// engine, and the engine converts it to volts. The volts equal the bench's signal within one code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "binding/entry_points.h"
#include "binding/norvak_routines.h"
#include "broker/broker_binding.h"
#include "broker/meas_status.h"
#include "broker_fixture.h"
#include "catalogue/library_names.h"
#include "catalogue/models/pci_family_hooks.h"
#include "engine/acquisition_pass.h"
#include "engine/block_conversion.h"
#include "engine_fixture.h"
#include "bench_families.h"
#include "scan_library.h"

namespace {

using namespace brelix;
using hooks_test::BenchFamily;
using hooks_test::kBenchFamilies;
using engine_test::Appended;
using engine_test::TestHost;


constexpr DWORD kDroppedScans = 2;
constexpr double kLow = -10.0, kHigh = 10.0;
constexpr uint32_t kCodes = 4096;
constexpr uint32_t kBlockLength = 64;
const std::vector<int> kChannels = {1, 4, 9};

class ScanPass : public engine_test::EngineFixture, public ::testing::WithParamInterface<BenchFamily> {
 protected:
  static void SetUpTestSuite() {
    ui_ = new broker_test::RecordingUi;
    broker_test::UsePrivateDriverFolder("hooks_scan_pass");
    BindMultiSpeedLibrary();
  }
  static void TearDownTestSuite() {
    ReleaseMultiSpeedLibrary();
    delete ui_;
  }
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(PivlibAvailable.load(), 1u);
    broker_test::ResetBroker();
    NvBench_Reset();
    NvBench_EnableLog(0);
    PlaceBoards(*GetParam().library, 1);
    module_ = LoadLibraryA(GetParam().library->file);
    ASSERT_NE(module_, nullptr);
    const uint32_t L = GetParam().library_index;
    BoardDescription& board = InstalledBoards[0];
    board.LibraryIndex = L;
    board.LibraryHandles[L] = module_;
    ASSERT_EQ(BindLibraries_Norvak(InstalledBoards, DeviceSettingsArray, &report_, 0), kErrorNone);

    uint16_t mask = 0;
    for (int c : kChannels) mask = static_cast<uint16_t>(mask | 1u << c);
    AddDevice(0, mask, kCodes);
    SetRange(0, 0, kLow, kHigh);
    board.Routines.Execute_AnalogInput = GetParam().hooks.execute;
    board.Routines.Execute_AnalogInput_Phase_II = GetParam().hooks.execute_phase_ii;
    DeviceSettings& device = DeviceSettingsArray[0];
    device.ID = 0;
    device.ChannelMapRow = 0;
    device.BlockLength = kBlockLength;
    EngineBlockSize = kBlockLength;
    raw_.assign(kChannels.size() * kBlockLength * 2, 0);
    device.RawBlock = raw_.data();
    TestHost().SamplingRate = 100000.0;
  }
  void TearDown() override {
    Done();
    CloseCard_Norvak(InstalledBoards, DeviceSettingsArray, &report_, 0);
    ForgetBoundEntryPoints();
    if (module_ != nullptr) FreeLibrary(module_);
    EngineFixture::TearDown();
    EXPECT_TRUE(ui_->calls.empty()) << "the engine opened a dialog";
  }
  uint32_t Init() {
    return GetParam().hooks.init_phase_i(InstalledBoards, DeviceSettingsArray, &report_, &TestHost(), 0,
                                         &AnalogInputCollection);
  }
  void Done() {
    GetParam().hooks.done(InstalledBoards, DeviceSettingsArray, &report_, 0, &AnalogInputCollection);
  }

  HMODULE module_ = nullptr;
  ErrorReport report_{};
  std::vector<uint16_t> raw_;
  static inline broker_test::RecordingUi* ui_ = nullptr;
};

TEST_P(ScanPass, VoltsFollowTheBenchSignalOverManyBlocks) {
  ASSERT_EQ(Init(), kErrorNone);
  constexpr uint32_t kBlocks = 12;
  const size_t wanted = kChannels.size() * kBlockLength * kBlocks;
  for (int round = 0; round < 2000 && Appended.size() < wanted; ++round) {
    ASSERT_TRUE(Feed(0, DWORD(kChannels.size()) * kBlockLength / 4));
    ASSERT_TRUE(RunAcquisitionPass());
  }
  ASSERT_GE(Appended.size(), wanted);
  EXPECT_EQ(Appended.size() % (kChannels.size() * kBlockLength), 0u);
  // Neighbouring scans of the bench's pattern differ by one code: half a code tells them apart.
  const double half_code = (kHigh - kLow) / kCodes / 2;
  for (size_t i = 0; i < Appended.size(); ++i) {
    const size_t scan = i / kChannels.size(), k = i % kChannels.size();
    const WORD raw = PatternSample(kChannels[k], kDroppedScans + DWORD(scan)) & 0xFFF;
    const double expected = ConvertRawCode(raw, kLow, kHigh, kCodes);
    ASSERT_LE(std::fabs(Appended[i] - expected), half_code)
        << "value " << i << " scan " << scan << " channel " << kChannels[k];
  }
  EXPECT_EQ(EngineStatusWord.load(), kStatusMeasuring);
  EXPECT_EQ(AIOverrunCount[0], 0u);
}

TEST_P(ScanPass, ABoardFifoOverflowReachesTheStatusAndTheOverrunCount) {
  ASSERT_EQ(Init(), kErrorNone);
  for (int round = 0; round < 200 && Appended.empty(); ++round) {
    ASSERT_TRUE(Feed(0, DWORD(kChannels.size()) * kBlockLength / 4));
    ASSERT_TRUE(RunAcquisitionPass());
  }
  ASSERT_FALSE(Appended.empty());
  NvBench_KodraSetFault(0, NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, 10);
  NvBench_KodraPacerTicks(0, 64);
  // The library's thread sees the overflow when it is next scheduled: waited for with a deadline,
  // not a number of passes.
  ASSERT_TRUE(WaitFor([] { return !RunAcquisitionPass(); }));
  EXPECT_EQ(EngineStatusWord.load() & kStatusInputOverrun, static_cast<uint32_t>(kStatusInputOverrun));
  EXPECT_EQ(AIOverrunCount[0], 1u);
}

INSTANTIATE_TEST_SUITE_P(Families, ScanPass, ::testing::ValuesIn(kBenchFamilies),
                         hooks_test::BenchFamilyName);

}  // namespace
