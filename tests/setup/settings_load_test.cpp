// Loading the settings file: missing keys and files, the update notice, hostile values.
#include "settings_file_fixture.h"

namespace brelix_test {
namespace {

TEST_F(SettingsFileTest, MissingKeysLeaveFieldsAndMissingBlockSizeGivesZero) {
  UseSavedConfiguration(3);
  SetKey(DriverIni(), "AD Trg High[1]", nullptr);
  SetKey(DriverIni(), "szPfad[1]", nullptr);
  SetKey(DriverIni(), "Blocksize", nullptr);
  S[1].ADTrgHigh = 42.5;
  std::strcpy(S[1].szPfad, "kept path");
  S[1].ADTrgLow = 0.0;
  DriverBlockSize = 77;

  LoadDriverSettings();
  EXPECT_DOUBLE_EQ(S[1].ADTrgHigh, 42.5);
  EXPECT_STREQ(S[1].szPfad, "kept path");
  EXPECT_DOUBLE_EQ(S[1].ADTrgLow, -2.25);
  EXPECT_EQ(DriverBlockSize.load(), 0u);
}

TEST_F(SettingsFileTest, MissingFileChangesNothingAndShowsNoNotice) {
  S[0].DriverMode = 1;
  S[5].Clock = 9;
  DriverBlockSize = 12;
  LoadDriverSettings();
  EXPECT_EQ(S[0].NumInstalledBoards, 0u);
  EXPECT_EQ(S[0].DriverMode, 1u);
  EXPECT_EQ(S[5].Clock, 9u);
  EXPECT_EQ(S[5].ID, 5u);  // every record's ID starts as its own index
  EXPECT_EQ(DriverBlockSize.load(), 0u);
  EXPECT_EQ(DialogCounts()[IDD_UPDATE_NOTICE], 0);
  EXPECT_FALSE(FileExists(DriverIni()));
}

TEST_F(SettingsFileTest, UpdateNoticeOnlyForAnotherDriverVersion) {
  struct Case {
    const char* stored;  // nullptr: no key
    int notices;
  };
  const Case cases[] = {{"Brelix 2.10", 1}, {"- - -", 0}, {"Brelix 2.25", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    UseSavedConfiguration(1);
    SetKey(DriverIni(), "Drv Version", c.stored);
    S[0].Clock = 0;
    DialogCounts().clear();
    LoadDriverSettings();
    EXPECT_EQ(DialogCounts()[IDD_UPDATE_NOTICE], c.notices) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(S[0].Clock, 7u) << "the notice follows a complete load";
  }
}

TEST_F(SettingsFileTest, HostileFileLoadsWithoutOutOfTableIndexes) {
  struct Case {
    const char* board;  // of device 1: past the catalogue, or a catalogue slot without a model
    const char* mode;   // of device 2: past the mode list, or an empty entry of it
  };
  const Case cases[] = {{"200", "50"}, {"29", "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    UseSavedConfiguration(3);
    SetKey(DriverIni(), "NumInstalledBoards", "500");
    SetKey(DriverIni(), "Board[1]", c.board);
    SetKey(DriverIni(), "AD Range[2]", "99");
    SetKey(DriverIni(), "AD Config[2]", "7");
    SetKey(DriverIni(), "Mode[2]", c.mode);
    SetKey(DriverIni(), "IRQPos[2]", "10");
    SetKey(DriverIni(), "DA Range[2][5]", "40");
    const std::string longText(300, 'z');
    SetKey(DriverIni(), "szPfad[0]", longText.c_str());
    SetKey(DriverIni(), "PlaceSZ[0][3]", longText.c_str());
    SetKey(DriverIni(), "szDriverName", longText.c_str());
    SetKey(DriverIni(), "Clock[2]", "4000000000");

    ClearSettings();
    LoadDriverSettings();
    // Device 1 names no model: device 2 moves up into its place; the count follows.
    EXPECT_EQ(S[0].NumInstalledBoards, 2u);
    EXPECT_EQ(S[1].NumInstalledBoards, 2u);
    EXPECT_EQ(S[1].Board, kTestBoards[2]);
    EXPECT_STREQ(InstalledBoards[1].ModelText, BoardCatalogue[kTestBoards[2]].ModelText);
    EXPECT_EQ(S[1].ID, 20001u);
    EXPECT_EQ(S[1].ADRange, 0u);
    EXPECT_EQ(S[1].ADConfig, 0u);
    EXPECT_EQ(S[1].Mode, 0u);
    EXPECT_EQ(S[1].IRQPos, 0u);
    EXPECT_EQ(S[1].DARangePerChannel[5], 0u);
    EXPECT_EQ(S[1].DARangePerChannel[6], 8u);
    EXPECT_EQ(S[1].Clock, 4000000000u);  // not an index: loaded as written
    EXPECT_EQ(std::string(S[0].szPfad), std::string(79, 'z'));
    EXPECT_EQ(std::string(S[0].PlaceSZ[3]), std::string(49, 'z'));
    EXPECT_EQ(std::string(S[0].szDriverName), std::string(15, 'z'));
    EXPECT_EQ(S[0].Mode, 1u);
    EXPECT_EQ(S[0].ADRange, 2u);
    EXPECT_EQ(S[0].IRQPos, 1u);
  }
}

TEST_F(SettingsFileTest, DeviceCountIsLimitedToTheSupportedDevices) {
  SetKey(DriverIni(), "NumInstalledBoards", "12");
  for (uint32_t n = 0; n < 12; ++n) {
    const std::string key = "Board[" + std::to_string(n) + "]";
    SetKey(DriverIni(), key.c_str(), std::to_string(n % 3).c_str());
  }
  LoadDriverSettings();
  EXPECT_EQ(S[0].NumInstalledBoards, kSupportedDevices);
  EXPECT_EQ(S[9].NumInstalledBoards, kSupportedDevices);
  EXPECT_EQ(S[9].Board, 0u);
  EXPECT_EQ(S[10].NumInstalledBoards, 0u);
}

TEST_F(SettingsFileTest, DeviceWithoutBoardKeyIsNotLoaded) {
  SetKey(DriverIni(), "NumInstalledBoards", "3");
  SetKey(DriverIni(), "Board[0]", "1");
  SetKey(DriverIni(), "Board[2]", "2");
  SetKey(DriverIni(), "Clock[2]", "5");
  LoadDriverSettings();
  EXPECT_EQ(S[0].NumInstalledBoards, 2u);
  EXPECT_EQ(S[1].Board, 2u);
  EXPECT_EQ(S[1].Clock, 5u);
}

}  // namespace
}  // namespace brelix_test
