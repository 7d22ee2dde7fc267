// The whole settings file written and read back: key names, order and round trips.
#include "settings_file_fixture.h"

namespace brelix_test {
namespace {

// Compares the written settings file line by line with a checked-in copy; on a difference the
// written file is left beside the program as <name>.actual for a look.
void ExpectCheckedInFile(const std::string& written, const char* name) {
  const std::vector<std::string> expected = ReadLines(ProgramFolder() + "\\" + name);
  const std::vector<std::string> lines = ReadLines(written);
  if (lines != expected) {
    CopyFileA(written.c_str(), (ProgramFolder() + "\\" + name + ".actual").c_str(), FALSE);
  }
  ASSERT_FALSE(expected.empty()) << name;
  for (size_t i = 0; i < expected.size() && i < lines.size(); ++i) {
    ASSERT_EQ(lines[i], expected[i]) << name << " line " << i + 1;
  }
  EXPECT_EQ(lines.size(), expected.size()) << name;
}

TEST_F(SettingsFileTest, OneDeviceMatchesTheGoldenFileKeyByKey) {
  ConfigureDevices(1);
  SaveDriverSettings();
  ExpectCheckedInFile(DriverIni(), "setup_golden_brelix.ini");
  EXPECT_EQ(ReadLines(SharedIni()), (std::vector<std::string>{"[SPRACHE]", "TYP=2"}));
}

TEST_F(SettingsFileTest, SaveLoadSaveGivesTheSameFileForThreeDevices) {
  ConfigureDevices(3);
  SaveDriverSettings();
  // The checked-in copy the load tests start from is this file.
  ExpectCheckedInFile(DriverIni(), "setup_saved_three_devices.ini");
  const std::vector<std::string> first = ReadLines(DriverIni());

  ClearSettings();
  DriverBlockSize = 0;
  LoadDriverSettings();
  EXPECT_EQ(S[0].NumInstalledBoards, 3u);
  EXPECT_EQ(S[2].NumInstalledBoards, 3u);
  EXPECT_EQ(DriverBlockSize.load(), 4096u);

  DeleteFileA(DriverIni().c_str());
  DeleteFileA(SharedIni().c_str());
  SaveDriverSettings();
  EXPECT_EQ(ReadLines(DriverIni()), first);
  EXPECT_EQ(DialogCounts()[IDD_UPDATE_NOTICE], 0);
}

TEST_F(SettingsFileTest, LoadRestoresEveryFieldOfEachDevice) {
  UseSavedConfiguration(3);
  DeviceSettings expected[3];
  std::memcpy(static_cast<void*>(expected), S, sizeof expected);

  ClearSettings();
  LoadDriverSettings();
  for (uint32_t n = 0; n < 3; ++n) {
    DeviceSettings& r = S[n];
    EXPECT_EQ(r.ID, expected[n].ID);
    EXPECT_EQ(r.TriggerLevel, expected[n].TriggerLevel);
    EXPECT_DOUBLE_EQ(r.ADTrgLow, expected[n].ADTrgLow);
    EXPECT_DOUBLE_EQ(r.ADTrgHigh, 123500.0);  // four significant digits survive the exponent form
    EXPECT_EQ(r.GPSetting1, expected[n].GPSetting1);
    EXPECT_EQ(0, std::memcmp(r.DIOConfig, expected[n].DIOConfig, sizeof r.DIOConfig));
    EXPECT_EQ(0, std::memcmp(r.Place, expected[n].Place, sizeof r.Place));
    EXPECT_EQ(r.Expansion[9].iTCOptions, expected[n].Expansion[9].iTCOptions);
    EXPECT_EQ(r.iQuadResetAfterLatch[31], expected[n].iQuadResetAfterLatch[31]);
    EXPECT_STREQ(r.PlaceSZ[19], expected[n].PlaceSZ[19]);
    EXPECT_STREQ(r.szPfad, expected[n].szPfad);
    EXPECT_DOUBLE_EQ(r.dADTrigLevel, -3.000e5);
    // Keys without a device index hold the last device's values.
    EXPECT_STREQ(r.szDLLVersion, "dll 2");
    EXPECT_STREQ(r.szDriverVersion, "driver 2");
    EXPECT_STREQ(r.szDriverVer, "v2.0");
    EXPECT_STREQ(r.szDriverName, "name 2");
  }
  EXPECT_EQ(0, std::memcmp(&S[0].ThreadSettings, &expected[0].ThreadSettings, sizeof S[0].ThreadSettings));
  EXPECT_EQ(S[0].Language, 2u);
  EXPECT_EQ(S[0].iAutoDownload[9], 59u);
}

TEST_F(SettingsFileTest, QuadChannelKeyStandsOncePerDevice) {
  ConfigureDevices(1);
  SaveDriverSettings();
  int count = 0;
  for (const std::string& line : ReadLines(DriverIni())) count += line.rfind("iQuadChannel[0]=", 0) == 0;
  EXPECT_EQ(count, 1);
}

TEST_F(SettingsFileTest, SimulationSuggestionIsSavedAsLastSetup) {
  ConfigureDevices(1);
  S[0].DriverMode = 1;
  S[0].DriverModeInit = 2;
  SaveDriverSettings();
  EXPECT_EQ(S[0].DriverModeInit, 3u);
  EXPECT_EQ(GetPrivateProfileIntA("General", "DriverModeInit", -1, DriverIni().c_str()), 3u);

  S[0].DriverMode = 0;  // hardware mode keeps its suggestion
  S[0].DriverModeInit = 2;
  SaveDriverSettings();
  EXPECT_EQ(S[0].DriverModeInit, 2u);
}

}  // namespace
}  // namespace brelix_test
