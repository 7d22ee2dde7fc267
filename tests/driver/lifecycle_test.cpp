// Start-up and tear-down inside the test program (the core linked in, its INI files in the output
// folder), the language setting, and the dialog calls through the recording UI runner.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/pending.h"
#include "broker/broker_binding.h"
#include "core/windows_version.h"
#include "hostinfo/host_device_info.h"
#include "recording_ui_runner.h"
#include "setup/device_settings.h"
#include "temp_folder.h"

namespace {

using brelix::UiCallKind;

DWORD g_platform = VER_PLATFORM_WIN32_NT;
DWORD g_major = 5;
DWORD g_minor = 1;
DWORD g_build = 2600;

BOOL WINAPI ScriptedVersion(OSVERSIONINFOA* info) {
  info->dwPlatformId = g_platform;
  info->dwMajorVersion = g_major;
  info->dwMinorVersion = g_minor;
  info->dwBuildNumber = g_build;
  return TRUE;
}

std::string SharedIniValue(const char* key) {
  char value[256] = "";
  GetPrivateProfileStringA("General", key, "", value, sizeof value,
                           (norvak_test::OutputFolder() + "Ovrin.INI").c_str());
  return value;
}

class DriverLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { record_ = std::make_unique<brelix::HostDeviceInfo>(); }
  void TearDown() override {
    DRV_KillDevice();
    brelix::SetWindowsVersionQuery(nullptr);
    SetThreadLocale(1033);
  }
  brelix::HostDeviceInfo* Record() { return record_.get(); }
  std::unique_ptr<brelix::HostDeviceInfo> record_;
  norvak_test::RecordingUiRunner ui_;  // start-up messages never open a window here
};

TEST_F(DriverLifecycle, NullRecordDoesNothing) {
  brelix::HostDeviceInfo* before = brelix::HostRecord.load();
  WritePrivateProfileStringA("General", "Drv Version", "untouched",
                             (norvak_test::OutputFolder() + "Ovrin.INI").c_str());
  EXPECT_EQ(DRV_InitDevice(nullptr), 0u);
  EXPECT_EQ(brelix::HostRecord.load(), before);
  EXPECT_EQ(SharedIniValue("Drv Version"), "untouched");
}

TEST_F(DriverLifecycle, StartUpFillsTheDriverStateAndTheRecordDefaults) {
  ASSERT_EQ(DRV_InitDevice(Record()), 1u);
  EXPECT_EQ(brelix::HostRecord.load(), Record());
  EXPECT_STREQ(brelix::DriverNameText, "Brelix 2.25");
  EXPECT_STREQ(brelix::ToolkitNameText, "NV-xxxx Toolkit");
  EXPECT_EQ(std::string(brelix::NoLibrariesText).rfind("The driver DLL files cannot be found", 0), 0u);
  EXPECT_EQ(brelix::DriverStringId, 30007u);
  EXPECT_EQ(std::string(brelix::DriverFolder), norvak_test::OutputFolder());
  EXPECT_EQ(Record()->SamplingRate, 1000.0);
  EXPECT_EQ(Record()->HostBlockSize, 512u);
  // The date macro pads a one-digit day with a blank.
  const std::regex version(R"(Brelix 2\.25 / [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} / [0-9]{2}:[0-9]{2}:[0-9]{2})");
  EXPECT_TRUE(std::regex_match(SharedIniValue("Drv Version"), version)) << SharedIniValue("Drv Version");

  EXPECT_EQ(DRV_KillDevice(), 1u);
  EXPECT_EQ(SharedIniValue("Drv Version"), "- - -");
  EXPECT_EQ(brelix::HardwareBound.load(), 0);
  EXPECT_EQ(brelix::PivlibHandle, nullptr);
  EXPECT_EQ(brelix::PivlibAvailable.load(), 0u);
  EXPECT_EQ(brelix::HostRecord.load(), Record());  // kept after the tear-down
}

TEST_F(DriverLifecycle, StartUpClearsTheConfiguredDevices) {
  brelix::DeviceSettingsArray[7].NumInstalledBoards = 3;
  brelix::InstalledBoards[7].BusType = 2;
  ASSERT_EQ(DRV_InitDevice(Record()), 1u);
  EXPECT_EQ(brelix::DeviceSettingsArray[7].NumInstalledBoards, 0u);
  EXPECT_EQ(brelix::InstalledBoards[7].BusType, 0u);
}

TEST_F(DriverLifecycle, LanguageSettingSetsTheThreadLocaleOnTheNtFamilyOnly) {
  struct Case { DWORD platform, major, minor, build; uint32_t language; LCID locale; uint32_t active; };
  const DWORD kNt = VER_PLATFORM_WIN32_NT;
  const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
  const Case cases[] = {
      {kNt, 5, 1, 2600, 1, 1031, 1}, {kNt, 5, 1, 2600, 2, 1033, 2}, {kNt, 5, 0, 2195, 3, 1028, 3},
      {kNt, 4, 0, 1381, 4, 1054, 4}, {kNt, 3, 51, 1057, 1, 1031, 1},
      {kNt, 5, 1, 2600, 0, 1033, 0}, {kNt, 5, 1, 2600, 5, 1033, 0},
      {k9x, 4, 10, 2222, 1, 1033, 0}, {k9x, 4, 90, 3000, 1, 1033, 0},
      {kNt, 6, 1, 7601, 1, 1033, 0},  // code 0
  };
  brelix::SetWindowsVersionQuery(&ScriptedVersion);
  const std::string shared_ini = norvak_test::OutputFolder() + "Ovrin.INI";
  for (const Case& c : cases) {
    g_platform = c.platform;
    g_major = c.major;
    g_minor = c.minor;
    g_build = c.build;
    SetThreadLocale(1033);
    brelix::ActiveLanguage = 0;
    brelix::DeviceSettingsArray[0].Language = c.language;
    WritePrivateProfileStringA("SPRACHE", "TYP", std::to_string(c.language).c_str(),
                               shared_ini.c_str());
    ASSERT_EQ(DRV_InitDevice(Record()), 1u);
    EXPECT_EQ(GetThreadLocale(), c.locale) << c.major << "." << c.minor << " TYP " << c.language;
    EXPECT_EQ(brelix::ActiveLanguage, c.active) << c.major << "." << c.minor << " TYP " << c.language;
    DRV_KillDevice();
  }
  WritePrivateProfileStringA("SPRACHE", "TYP", nullptr, shared_ini.c_str());
  brelix::DeviceSettingsArray[0].Language = 0;
}

class ShowDialog : public ::testing::Test {
 protected:
  void TearDown() override { brelix::MeasurementRunning = 0; }
  norvak_test::RecordingUiRunner ui_;
};

TEST_F(ShowDialog, SetupWhileMeasuringOpensNothing) {
  brelix::MeasurementRunning = 1;
  EXPECT_EQ(DRV_ShowDialog(1, 0), 1u);
  EXPECT_TRUE(ui_.Calls().empty());
}

TEST_F(ShowDialog, HardwareSetupFollowsOnlyAConfirmedAssistant) {
  ui_.Answer(0);
  EXPECT_EQ(DRV_ShowDialog(1, 0), 1u);
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].templateId, 10010);
  EXPECT_EQ(ui_.Calls()[0].proc, &brelix::SetupAssistantDlgProc);

  ui_.Clear();
  ui_.Answer(1);
  ui_.Answer(1);
  EXPECT_EQ(DRV_ShowDialog(1, 0), 1u);
  ASSERT_EQ(ui_.Calls().size(), 2u);
  EXPECT_EQ(ui_.Calls()[0].templateId, 10010);
  EXPECT_EQ(ui_.Calls()[1].templateId, 10008);
  EXPECT_EQ(ui_.Calls()[1].proc, &brelix::HardwareSetupDlgProc);
}

TEST_F(ShowDialog, CounterDialogGetsItsChannelAndOtherKindsNothing) {
  EXPECT_EQ(DRV_ShowDialog(4, 6), 1u);
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].templateId, 10002);
  EXPECT_EQ(ui_.Calls()[0].proc, &brelix::CounterChannelDlgProc);
  EXPECT_EQ(brelix::CounterDialogChannel, 6u);
  ui_.Clear();
  for (int32_t kind : {0, 2, 3, 5, -1}) EXPECT_EQ(DRV_ShowDialog(kind, 1), 1u);
  EXPECT_TRUE(ui_.Calls().empty());
}

TEST(WorksheetCalls, AnswerAsTheHostExpects) {
  EXPECT_EQ(DRV_NewWorksheet(), 1u);
  EXPECT_EQ(DRV_LoadWorksheet(7), 1u);
  EXPECT_EQ(DRV_SaveWorksheet(7), 1u);
  EXPECT_EQ(DRV_SetScanList(1, 2, 3), 0u);
  EXPECT_EQ(DRV_SetScanList(0, 0, 0), 0u);
  EXPECT_NE(DRV_GetHardwareDescription(), nullptr);
}

}  // namespace
