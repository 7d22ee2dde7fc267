// The block routines of the continuous-scan families (Kodra, Lumet, Morsk) on the fake library.
#include <gtest/gtest.h>

#include <string>

#include "analog_input_world.h"
#include "catalogue/library_names.h"

namespace hooks_test {
namespace {

struct ScanFamilyCase {
  const char* prefix;
  uint32_t library;
  AnalogInputHooks hooks;
  uint32_t start_failure;  // result of a failed scan start
};

const ScanFamilyCase kScanFamilies[] = {
    {"Kodra", kLibraryKodra, kKodraAnalogInput, kBoardLibraryFailed},
    {"Lumet", kLibraryLumet, kLumetAnalogInput, kHardwareNotFound},
    {"Morsk", kLibraryMorsk, kMorskAnalogInput, kHardwareNotFound},
};

class ScanHooks : public ::testing::TestWithParam<ScanFamilyCase>, public AnalogInputWorld {
 protected:
  void SetUp() override { Build(GetParam().library); }
  void TearDown() override { Release(); }

  std::string Entry(const char* name) const { return std::string(GetParam().prefix) + "_" + name; }
  uint32_t Init(uint32_t dev) { return GetParam().hooks.init_phase_i(R.get(), S.get(), E(), H.get(), dev, C.get()); }
  uint32_t Execute(uint32_t dev) { return GetParam().hooks.execute(R.get(), S.get(), E(), H.get(), dev, C.get()); }
  uint32_t Done(uint32_t dev) { return GetParam().hooks.done(R.get(), S.get(), E(), dev, C.get()); }
};

TEST_P(ScanHooks, WorksheetChannelsProgramTheScanOfTheDevicesCard) {
  for (uint32_t dev : {0u, 1u}) {
    UseWorksheetChannels(dev, {2, 5, 7}, 512);
    ASSERT_EQ(Init(dev), kErrorNone);
    const char* card = dev == 0 ? "Card0_StartScan" : "Card1_StartScan";
    const FakeCall* start = g_fake.Last(Entry(card));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->args, (std::vector<uint32_t>{80, 512}));  // 8 MHz / 100 kHz; block
    const uint32_t first = dev;  // mask word of the device's window
    for (uint32_t c = 0; c < 32; ++c) {
      const bool used = c == 2 || c == 5 || c == 7;
      EXPECT_EQ(start->enable[c], used ? 1 : 0) << c;
      EXPECT_EQ(start->gain[c], used ? CodeOfRange(HostRange(16 * first + c)) : 0) << c;
    }
    EXPECT_EQ(S[dev].BlockSamples, 1536u);
    EXPECT_NE(S[dev].WorkBuffer, nullptr);
    EXPECT_EQ(S[dev].DriverInitialised, 1u);
  }
  // One library open for both devices; each device selects its board once.
  EXPECT_EQ(g_fake.Names(),
            (std::vector<std::string>{Entry("DriverInit"), Entry("ActiveBoard"), Entry("Card0_StartScan"),
                                      Entry("ActiveBoard"), Entry("Card1_StartScan")}));
  EXPECT_EQ(g_fake.calls[3].args, std::vector<uint32_t>{1});
}

TEST_P(ScanHooks, MultiSpeedChannelsTakeTheCollectionsRatesAndRanges) {
  UseMultiSpeedChannels(0, {0, 3, 17, 20}, 1.0, 250);
  ASSERT_EQ(Init(0), kErrorNone);
  const FakeCall* start = g_fake.Last(Entry("Card0_StartScan"));
  ASSERT_NE(start, nullptr);
  // 1 kHz per channel, 4 channels: 4 kHz in total.
  EXPECT_EQ(start->args, (std::vector<uint32_t>{2000, 250}));
  for (uint32_t k : {0u, 3u, 17u, 20u}) {
    EXPECT_EQ(start->enable[k], 1) << k;
    EXPECT_EQ(start->gain[k], CodeOfRange(k % 5)) << k;
  }
  EXPECT_EQ(start->enable[1], 0);
  EXPECT_EQ(S[0].BlockSamples, 1000u);
}

TEST_P(ScanHooks, AlreadyInitialisedDeviceOpensAndSelectsNothing) {
  UseWorksheetChannels(0, {1}, 16);
  S[0].DriverInitialised = 1;
  ASSERT_EQ(Init(0), kErrorNone);
  EXPECT_EQ(g_fake.Names(), std::vector<std::string>{Entry("Card0_StartScan")});
}

// Rates the pacer cannot take are refused before anything starts.
struct RateCase {
  double host_rate;
  uint32_t worksheet_channels;  // 0: multi-speed with 2 channels at `distance_ms`
  double distance_ms;
  uint32_t result;
  uint32_t divider;
};
const RateCase kRateCases[] = {
    {100000.0, 3, 0, kErrorNone, 80},
    {1000.0, 4, 0, kErrorNone, 8000},  // the host rate is the device's total rate
    {122.1, 1, 0, kErrorNone, 65520},
    {122.0, 1, 0, kRateTooHigh, 0},    // 65573.7 does not fit 16 bits
    {0.0, 1, 0, kRateTooHigh, 0},
    {-5.0, 1, 0, kRateTooHigh, 0},
    {5000000.0, 1, 0, kRateTooHigh, 0},  // divider 1
    {0, 0, 0.5, kErrorNone, 2000},
    {0, 0, 0.0, kRateTooHigh, 0},
    {0, 0, -1.0, kRateTooHigh, 0},
    {0, 0, 20.0, kRateTooHigh, 0},  // 100 Hz in total
};

TEST_P(ScanHooks, PacerDividerOrRefusal) {
  for (const RateCase& rate : kRateCases) {
    Release();
    Build(GetParam().library);
    H->SamplingRate = rate.host_rate;
    if (rate.worksheet_channels > 0) {
      UseWorksheetChannels(0, {0, 1, 2, 3}, 64);
      S[0].WorksheetAIChannels = rate.worksheet_channels;
    } else {
      UseMultiSpeedChannels(0, {4, 9}, rate.distance_ms, 64);
    }
    EXPECT_EQ(Init(0), rate.result) << rate.host_rate << " " << rate.distance_ms;
    const FakeCall* start = g_fake.Last(Entry("Card0_StartScan"));
    if (rate.result == kErrorNone) {
      ASSERT_NE(start, nullptr);
      EXPECT_EQ(start->args[0], rate.divider) << rate.host_rate << " " << rate.distance_ms;
    } else {
      EXPECT_EQ(start, nullptr);
      EXPECT_EQ(S[0].WorkBuffer, nullptr);
    }
  }
}

// Failures of the set-up: which call fails, what Init answers, and that nothing is left running.
struct InitFailureCase {
  const char* name;
  const char* failing_entry;  // scripted status 3, or "" for a settings fault
  void (*arrange)(AnalogInputWorld&);
  uint32_t result;           // 0: the family's scan-start failure code
};
const InitFailureCase kInitFailures[] = {
    {"open", "DriverInit", nullptr, kHardwareNotFound},
    {"select", "ActiveBoard", nullptr, kHardwareNotFound},
    {"start", "Card0_StartScan", nullptr, 0},
    {"board number 2", "", [](AnalogInputWorld& w) { w.S[0].ID = 2; }, kHardwareNotFound},
    {"range set", "", [](AnalogInputWorld& w) { w.S[0].ADRange = kInputRangeSets; }, kHardwareNotFound},
    {"host range index", "", [](AnalogInputWorld& w) { w.H->ChannelGains[2].RangeIndex = 16; },
     kHardwareNotFound},
    {"map row", "", [](AnalogInputWorld& w) { w.S[0].ChannelMapRow = kBoardCount; }, kHardwareNotFound},
    {"block length", "", [](AnalogInputWorld& w) { w.S[0].BlockLength = 70000; }, kHardwareNotFound},
    {"module range index", "",
     [](AnalogInputWorld& w) {
       w.S[0].WorksheetAIChannels = 0;
       w.UseMultiSpeedChannels(0, {6}, 1.0, 32);
       w.C->range_index[0][0][6] = 16;
     },
     kHardwareNotFound},
    {"module flags beyond the channel count", "",
     [](AnalogInputWorld& w) {
       w.S[0].WorksheetAIChannels = 0;
       w.UseMultiSpeedChannels(0, {6, 7, 8}, 1.0, 32);
       w.S[0].MultiSpeedAIChannels = 2;
     },
     kHardwareNotFound},
};

TEST_P(ScanHooks, InitFailuresStartNothingAndDoneStopsNothing) {
  for (const InitFailureCase& failure : kInitFailures) {
    Release();
    Build(GetParam().library);
    UseWorksheetChannels(0, {2}, 64);
    if (failure.arrange != nullptr) failure.arrange(*this);
    if (*failure.failing_entry != '\0') g_fake.status[Entry(failure.failing_entry)] = 3;
    const uint32_t expected = failure.result != 0 ? failure.result : GetParam().start_failure;
    EXPECT_EQ(Init(0), expected) << failure.name;
    EXPECT_EQ(S[0].WorkBuffer, nullptr) << failure.name;
    if (std::string(failure.failing_entry) != "Card0_StartScan") {
      EXPECT_EQ(g_fake.Count(Entry("Card0_StartScan")), 0u) << failure.name;
    }
    EXPECT_EQ(Done(0), kErrorNone) << failure.name;
    EXPECT_EQ(g_fake.Count(Entry("Card0_Stop")) + g_fake.Count(Entry("Card1_Stop")), 0u) << failure.name;
    EXPECT_EQ(S[0].DriverInitialised, 0u) << failure.name;
  }
}

TEST_P(ScanHooks, ScanStartFailureReport) {
  for (uint32_t dev : {0u, 1u}) {
    Release();
    Build(GetParam().library);
    UseWorksheetChannels(dev, {3}, 64);
    const std::string entry = dev == 0 ? "Card0_StartScan" : "Card1_StartScan";
    g_fake.status[Entry(entry.c_str())] = 16;
    std::strcpy(E()->DriverFunction, "untouched");
    EXPECT_EQ(Init(dev), GetParam().start_failure);
    if (GetParam().start_failure == kBoardLibraryFailed) {
      EXPECT_STREQ(E()->DriverFunction, "Init_AnalogInput_Phase_I_Norvak_Kodra");
      EXPECT_EQ(E()->ApiFunction, "API__Kodra_" + entry);
      EXPECT_EQ(E()->ApiErrorValue, 16u);
      EXPECT_STREQ(E()->SourcePath, "Norvak_LeseAI");
      EXPECT_EQ(E()->SourceLine, 1657u);
      EXPECT_EQ(E()->ErrorDevice, dev);
    } else {
      EXPECT_STREQ(E()->DriverFunction, "untouched");
    }
  }
}

TEST_P(ScanHooks, UnboundEntryPointGivesElevenWithoutACall) {
  for (const char* entry : {"Card0_StartScan", "ActiveBoard"}) {
    Release();
    Build(GetParam().library);
    UseWorksheetChannels(0, {3}, 64);
    UnbindEntry(Entry(entry));
    EXPECT_EQ(Init(0), kHardwareNotFound) << entry;
    EXPECT_EQ(S[0].WorkBuffer, nullptr) << entry;
  }
}

// Execute: ReadStatus's result and scan status decide.
struct ExecuteCase {
  uint16_t result;
  uint16_t scan_status;
  bool writes_status;
  uint32_t expected;
};
const ExecuteCase kExecuteCases[] = {
    {0, 1, true, kErrorNone},      {1, 1, true, kNoNewBlock},     {0, 8, true, kRateTooHigh},
    {1, 8, true, kRateTooHigh},    {1, 2, true, kNoNewBlock},     {1, 0x80, true, kNoNewBlock},
    {1, 0, false, kNoNewBlock},    // too few samples: the library leaves the status unwritten
};

TEST_P(ScanHooks, ExecuteResults) {
  UseWorksheetChannels(1, {0, 4}, 8);
  ASSERT_EQ(Init(1), kErrorNone);
  for (const ExecuteCase& c : kExecuteCases) {
    g_fake.read_result = c.result;
    g_fake.scan_status = c.scan_status;
    g_fake.writes_scan_status = c.writes_status;
    EXPECT_EQ(Execute(1), c.expected) << c.result << " " << c.scan_status << " " << c.writes_status;
    const FakeCall* read = g_fake.Last(Entry("Card1_ReadStatus"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->args[0], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(S[1].SampleBlock)));
    EXPECT_EQ(read->args[1], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(S[1].WorkBuffer)));
  }
  EXPECT_EQ(g_fake.Count(Entry("Card0_ReadStatus")), 0u);
}

TEST_P(ScanHooks, ExecuteWithoutAStartedScanCallsNothing) {
  EXPECT_EQ(Execute(0), kHardwareNotFound);
  S[0].ID = 2;
  EXPECT_EQ(Execute(0), kHardwareNotFound);
  EXPECT_TRUE(g_fake.calls.empty());
}

TEST_P(ScanHooks, DeliveredBlockStandsInTheSampleBlock) {
  UseWorksheetChannels(0, {1, 2}, 2);
  g_fake.block_samples = {0, 2047, 2048, 4095};
  ASSERT_EQ(Init(0), kErrorNone);
  ASSERT_EQ(Execute(0), kErrorNone);
  // Morsk's library delivers codes with the two halves of the range swapped.
  const bool swapped = std::string(GetParam().prefix) == "Morsk";
  const std::vector<uint16_t> expected =
      swapped ? std::vector<uint16_t>{2048, 4095, 0, 2047} : std::vector<uint16_t>{0, 2047, 2048, 4095};
  EXPECT_EQ(std::vector<uint16_t>(S[0].SampleBlock, S[0].SampleBlock + 4), expected);
  EXPECT_EQ(S[0].SampleBlock[4], 0xEEEE);  // nothing past the block
}

// Done stops exactly the scans that were started, whatever cleared the shared open flag.
struct DoneCase {
  const char* name;
  bool init;
  void (*during_run)(ScanHooks&);
  uint32_t stops;
};

TEST_P(ScanHooks, DoneStopsAStartedScanOnce) {
  const DoneCase cases[] = {
      {"never initialised", false, nullptr, 0},
      {"plain run", true, nullptr, 1},
      {"single-value request during the run", true,
       [](ScanHooks& t) {
         t.GetParam().hooks.done_polling(t.R.get(), t.S.get(), t.E(), 1, t.C.get());
       },
       1},
      {"digital read during the run", true, [](ScanHooks& t) { t.S[1].DriverInitialised = 0; }, 1},
  };
  for (const DoneCase& c : cases) {
    Release();
    Build(GetParam().library);
    UseWorksheetChannels(1, {3}, 64);
    if (c.init) {
      ASSERT_EQ(Init(1), kErrorNone) << c.name;
    }
    if (c.during_run != nullptr) c.during_run(*this);
    g_fake.calls.clear();
    EXPECT_EQ(Done(1), kErrorNone) << c.name;
    EXPECT_EQ(g_fake.Count(Entry("Card1_Stop")), c.stops) << c.name;
    EXPECT_EQ(g_fake.calls.size(), c.stops) << c.name;
    EXPECT_EQ(S[1].WorkBuffer, nullptr) << c.name;
    EXPECT_EQ(S[1].DriverInitialised, 0u) << c.name;
    EXPECT_EQ(Done(1), kErrorNone) << c.name;
    EXPECT_EQ(g_fake.Count(Entry("Card1_Stop")), c.stops) << c.name << ": stopped twice";
  }
}

TEST_P(ScanHooks, UnboundStopStillGivesTheBufferBack) {
  UseWorksheetChannels(0, {3}, 64);
  ASSERT_EQ(Init(0), kErrorNone);
  UnbindEntry(Entry("Card0_Stop"));
  EXPECT_EQ(Done(0), kHardwareNotFound);
  EXPECT_EQ(S[0].WorkBuffer, nullptr);
  EXPECT_EQ(S[0].DriverInitialised, 0u);
}

TEST_P(ScanHooks, ModuleChannelsOfADeviceTheCollectionDoesNotHold) {
  std::unique_ptr<DeviceSettings[]> many(new DeviceSettings[kCollectionBoards + 1]);
  std::unique_ptr<BoardDescription[]> boards(new BoardDescription[kCollectionBoards + 1]);
  std::memset(many.get(), 0, sizeof(DeviceSettings) * (kCollectionBoards + 1));
  std::memset(boards.get(), 0, sizeof(BoardDescription) * (kCollectionBoards + 1));
  const uint32_t dev = kCollectionBoards;
  boards[dev].LibraryIndex = GetParam().library;
  many[dev].MultiSpeedAIChannels = 1;
  EXPECT_EQ(GetParam().hooks.init_phase_i(boards.get(), many.get(), E(), H.get(), dev, C.get()),
            kHardwareNotFound);
  EXPECT_EQ(g_fake.Count(Entry("Card0_StartScan")), 0u);
  double value = 0;
  EXPECT_EQ(GetParam().hooks.execute_polling(boards.get(), many.get(), 0, &value, E(), H.get(), dev, C.get()),
            kHardwareNotFound);
}

TEST_P(ScanHooks, SecondStartEndsTheScanStillRunning) {
  UseWorksheetChannels(0, {3}, 64);
  ASSERT_EQ(Init(0), kErrorNone);
  S[0].DriverInitialised = 0;  // cleared by another direction's Done
  ASSERT_EQ(Init(0), kErrorNone);
  EXPECT_EQ(g_fake.Names(),
            (std::vector<std::string>{Entry("DriverInit"), Entry("ActiveBoard"), Entry("Card0_StartScan"),
                                      Entry("Card0_Stop"), Entry("ActiveBoard"), Entry("Card0_StartScan")}));
}

TEST_P(ScanHooks, PhaseTwoAndThreeDoNothing) {
  const AnalogInputHooks& h = GetParam().hooks;
  EXPECT_EQ(h.init_phase_ii(R.get(), S.get(), E(), H.get(), 0, C.get()), kErrorNone);
  EXPECT_EQ(h.init_phase_iii(R.get(), S.get(), E(), H.get(), 0, C.get()), kErrorNone);
  EXPECT_EQ(h.execute_phase_ii(R.get(), S.get(), E(), H.get(), 0, C.get()), kErrorNone);
  EXPECT_TRUE(g_fake.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Families, ScanHooks, ::testing::ValuesIn(kScanFamilies),
                         [](const auto& info) { return std::string(info.param.prefix); });

}  // namespace
}  // namespace hooks_test
