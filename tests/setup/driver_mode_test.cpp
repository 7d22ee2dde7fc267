// The driver mode from DriverMode and DriverModeInit, the start-up probe and the suggested set-up.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/board_catalogue.h"
#include "catalogue/board_description.h"
#include "core/error_report.h"
#include "settings_fixture.h"
#include "settings_values.h"
#include "setup/device_settings.h"

namespace brelix_test {
namespace {

using namespace brelix;

// What the probe's binding slot saw and answers.
struct BindSpy {
  int calls = 0;
  uint32_t answer = 0;
  int32_t boundSeen = 0;
  uint32_t countSeen = 0;
  BoardDescription* boardsSeen = nullptr;
  DeviceSettings* settingsSeen = reinterpret_cast<DeviceSettings*>(1);
  ErrorReport* reportSeen = nullptr;
  uint32_t deviceSeen = 99;
};
BindSpy g_bind;

uint32_t SpyBindLibraries(BoardDescription* boards, DeviceSettings* settings, ErrorReport* report,
                          uint32_t device) {
  ++g_bind.calls;
  g_bind.boundSeen = HardwareBound;
  g_bind.countSeen = DeviceSettingsArray[0].NumInstalledBoards;
  g_bind.boardsSeen = boards;
  g_bind.settingsSeen = settings;
  g_bind.reportSeen = report;
  g_bind.deviceSeen = device;
  return g_bind.answer;
}

int g_defaultsCalls = 0;
uint32_t SpyDefaultSettings(DeviceSettings*, uint32_t) { return ++g_defaultsCalls, 0; }

class DriverModeTest : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    std::memset(static_cast<void*>(boards_), 0, sizeof boards_);
    boards_[0].Routines.BindLibraries = SpyBindLibraries;
    g_bind = BindSpy{};
    g_defaultsCalls = 0;
  }

  uint32_t Decide(uint32_t mode, uint32_t init) {
    DeviceSettingsArray[0].DriverMode = mode;
    DeviceSettingsArray[0].DriverModeInit = init;
    return DecideDriverMode(boards_, DeviceSettingsArray, 0);
  }

  static BoardDescription boards_[kBoardCount];
};
BoardDescription DriverModeTest::boards_[kBoardCount];

TEST_F(DriverModeTest, ModeTableAndWhenTheProbeRuns) {
  constexpr uint32_t kKeep = 0xFFFF;  // the previous mode stays
  struct Case {
    uint32_t driverMode, modeInit;
    uint32_t expected;
    bool probes;
  };
  const Case cases[] = {
      {0, 0, 0, true},     {0, 1, 1, true},     {0, 2, 2, true},     {0, 3, kKeep, true},
      {0, 7, kKeep, true}, {1, 0, 3, false},    {1, 1, 4, false},    {1, 2, 5, false},
      {1, 3, 3, false},    {1, 9, 3, false},    {2, 1, kKeep, false}, {50, 0, kKeep, false},
  };
  for (const Case& c : cases) {
    for (uint32_t previous : {0u, 4u}) {
      InternalDriverMode = previous;
      g_bind.calls = 0;
      DeviceSettingsArray[0].NumInstalledBoards = 1;
      EXPECT_EQ(Decide(c.driverMode, c.modeInit), 1u);
      const uint32_t expected = c.expected == kKeep ? previous : c.expected;
      EXPECT_EQ(InternalDriverMode.load(), expected) << c.driverMode << "/" << c.modeInit << " from " << previous;
      EXPECT_EQ(g_bind.calls, c.probes ? 1 : 0) << c.driverMode << "/" << c.modeInit;
    }
  }
}

TEST_F(DriverModeTest, ProbeResultSetsHardwareBoundAndIsMinusOneMeanwhile) {
  struct Case {
    bool slotPresent;
    uint32_t answer;
    int32_t bound;
  };
  const Case cases[] = {{true, 0, 1}, {true, 18, 0}, {true, 19, 0}, {false, 0, 0}};
  for (const Case& c : cases) {
    boards_[0].Routines.BindLibraries = c.slotPresent ? SpyBindLibraries : nullptr;
    g_bind = BindSpy{};
    g_bind.answer = c.answer;
    HardwareBound = 7;
    Decide(0, 0);
    EXPECT_EQ(HardwareBound.load(), c.bound) << c.answer;
    if (c.slotPresent) {
      EXPECT_EQ(g_bind.boundSeen, -1);
      EXPECT_EQ(g_bind.boardsSeen, boards_);
      EXPECT_EQ(g_bind.settingsSeen, nullptr);
      EXPECT_EQ(g_bind.reportSeen, &DriverErrorReport);
      EXPECT_EQ(g_bind.deviceSeen, 0u);
    }
    EXPECT_EQ(InternalDriverMode.load(), 0u) << "the mode does not depend on the probe";
  }
}

TEST_F(DriverModeTest, SimulationKeepsTheLastProbeResult) {
  for (int32_t previous : {0, 1}) {
    HardwareBound = previous;
    Decide(1, 1);
    EXPECT_EQ(HardwareBound.load(), previous);
  }
}

TEST_F(DriverModeTest, ProbeForcesOneDeviceOnlyWhenNoneIsConfigured) {
  DeviceSettingsArray[0].NumInstalledBoards = 0;
  EXPECT_EQ(ProbeHardware(boards_, DeviceSettingsArray, 0), 1u);
  EXPECT_EQ(g_bind.countSeen, 1u);
  EXPECT_EQ(DeviceSettingsArray[0].NumInstalledBoards, 0u);

  DeviceSettingsArray[0].NumInstalledBoards = 3;
  g_bind.answer = 11;
  EXPECT_EQ(ProbeHardware(boards_, DeviceSettingsArray, 0), 0u);
  EXPECT_EQ(g_bind.countSeen, 3u);
  EXPECT_EQ(DeviceSettingsArray[0].NumInstalledBoards, 3u);
}

TEST_F(DriverModeTest, CatalogueRecordZeroBindsTheLoadedLibraries) {
  // With no device the driver start probes the catalogue itself; its slot 0 is the real binding.
  DeviceSettingsArray[0].NumInstalledBoards = 0;
  ASSERT_NE(BoardCatalogue[0].Routines.BindLibraries, nullptr);
  ProbeHardware(BoardCatalogue, DeviceSettingsArray, 0);
  EXPECT_EQ(DeviceSettingsArray[0].NumInstalledBoards, 0u);
}

TEST_F(DriverModeTest, SuggestedSetUpFillsDeviceZeroWithTheDefaults) {
  DeviceSettings& r = DeviceSettingsArray[0];
  FillGlobalValues(r);
  FillDeviceValues(r, 1);
  const DeviceSettings before = r;
  std::memset(&InstalledBoards[0], 0xAB, sizeof InstalledBoards[0]);

  Decide(1, 2);
  EXPECT_EQ(InternalDriverMode.load(), static_cast<uint32_t>(kSimulationSuggest));
  EXPECT_EQ(0, std::memcmp(&InstalledBoards[0], &BoardCatalogue[0], sizeof InstalledBoards[0]));
  EXPECT_EQ(r.NumInstalledBoards, 1u);
  EXPECT_EQ(r.Board, 0u);
  EXPECT_EQ(r.BaseAddress, BoardCatalogue[0].BaseAddressDefault);
  EXPECT_EQ(r.IRQPos, BoardCatalogue[0].DefaultIrqPos);

  const uint32_t zeroFields[] = {r.ID,   r.Place1,   r.Place2,  r.PlaceMDA1,   r.PlaceMDA2,
                                 r.DIHighSpeed, r.Clock, r.Mode, r.ADRange, r.ADConfig,
                                 r.ADScanOrder, r.ADUseTrg, r.TCScale, r.TCOptions,
                                 r.iDARange0_3, r.iDARange4_7, r.ADChannelFromSlave, r.iQuadChannel};
  for (uint32_t value : zeroFields) EXPECT_EQ(value, 0u);
  EXPECT_EQ(r.ADTrgType, 1600u);
  EXPECT_EQ(r.ADTrgLow, 0.0);
  EXPECT_EQ(r.ADTrgHigh, 0.0);
  EXPECT_EQ(r.TriggerMode + r.TriggerSource + r.TriggerLevel + r.TriggerSlope + r.TriggerClock +
                r.TriggerClockSource, 0);
  EXPECT_EQ(r.TriggerPostCount, 1);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(r.Trg_7741[k], 0) << k;
  EXPECT_EQ(r.Trg_7741[7], 1);
  EXPECT_EQ(r.Trg_7741[8], 1);
  EXPECT_EQ(r.iPreTrigger, 512u);
  EXPECT_EQ(r.iPostTrigger, 512u);
  for (uint32_t f = 0; f < kPortGroupFields; ++f) EXPECT_EQ(r.DIOConfig[0][f], 0u);
  for (uint32_t range : r.DARangePerChannel) EXPECT_EQ(range, 0u);
  const uint32_t threadDefaults[] = {1, 1, 3, 1, 0, 1, 1, 3, 1, 0, 1, 1, 3, 1, 0, 1, 1, 3, 1, 0, 1};
  EXPECT_EQ(0, std::memcmp(r.ThreadSettings.Words, threadDefaults, sizeof threadDefaults));
  for (const ExpansionEntry& e : r.Expansion) {
    EXPECT_EQ(e.iType + e.iMuxInput_0_15 + e.iMuxGain_0_15 + e.iMuxGain_16_31 + e.iThermoType +
                  e.iVexc + e.iTCScale + e.iTCOptions, 0u);
    EXPECT_EQ(e.iMuxInput_16_31, 1u);
    EXPECT_EQ(e.iCJCInput, 8u);
  }
  for (uint32_t q = 0; q < kQuadChannels; ++q) {
    EXPECT_EQ(r.iQuadInputMode[q] + r.iQuadLatchSource[q] + r.iQuadResetValue[q] + r.iQuadFreeRun[q] +
                  r.iQuadResetAfterLatch[q], 0u);
  }

  // Outside the table: untouched.
  EXPECT_EQ(0, std::memcmp(r.ADRangePerChannel, before.ADRangePerChannel, sizeof r.ADRangePerChannel));
  EXPECT_EQ(0, std::memcmp(r.DIOConfig[1], before.DIOConfig[1], sizeof r.DIOConfig[0] * 7));
  EXPECT_EQ(0, std::memcmp(r.Place, before.Place, sizeof r.Place));
  EXPECT_STREQ(r.szPfad, before.szPfad);
  EXPECT_STREQ(r.PlaceSZ[4], before.PlaceSZ[4]);
  EXPECT_EQ(r.GPSetting1, before.GPSetting1);
  EXPECT_EQ(0, std::memcmp(r.bDIO_DirectionOut, before.bDIO_DirectionOut, sizeof r.bDIO_DirectionOut));
  EXPECT_EQ(r.Language, before.Language);
  EXPECT_EQ(r.Master, before.Master);
  EXPECT_EQ(r.DriverMode, 1u);
  EXPECT_EQ(r.DriverModeInit, 2u);
}

TEST_F(DriverModeTest, SuggestionCallsTheDefaultSettingsSlotWhenPresent) {
  EXPECT_EQ(SuggestDeviceSettings(DeviceSettingsArray, 0), 1u);
  EXPECT_EQ(g_defaultsCalls, 0);  // no catalogue model provides it

  const DefaultsRoutine saved = BoardCatalogue[0].Routines.DefaultSettings;
  BoardCatalogue[0].Routines.DefaultSettings = SpyDefaultSettings;
  SuggestDeviceSettings(DeviceSettingsArray, 0);
  BoardCatalogue[0].Routines.DefaultSettings = saved;
  EXPECT_EQ(g_defaultsCalls, 1);
}

}  // namespace
}  // namespace brelix_test
