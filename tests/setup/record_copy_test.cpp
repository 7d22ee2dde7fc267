// Copies between settings records carry the device's persisted fields only.
#include <gtest/gtest.h>

#include <cstring>

#include "settings_values.h"
#include "setup/device_settings.h"

namespace brelix_test {
namespace {

using namespace brelix;

TEST(RecordCopyTest, KeepsHeadThreadSettingsLibraryFlagsAndRunTimeState) {
  static DeviceSettings live;
  static DeviceSettings edited;
  std::memset(static_cast<void*>(&live), 0, sizeof live);
  std::memset(static_cast<void*>(&edited), 0, sizeof edited);
  FillGlobalValues(live);
  live.NumInstalledBoards = 2;
  live.LibraryInUseFlags[5] = 1;
  live.DriverInitialised = 1;
  live.CardState = 3;
  live.ChannelMapRow = 4;
  live.DaChannelShown = 2;
  live.Expansion[3].ModuleActive = 16;
  live.Expansion[3].CollectionIndex = 2;
  static uint16_t block[4];
  live.SampleBlock = block;
  live.BlockSamples = 4;

  FillDeviceValues(edited, 1);
  edited.NumInstalledBoards = 9;
  edited.DriverMode = 0;
  edited.ThreadSettings.AD.ThreadSleep = 99;
  edited.DriverInitialised = 0;
  edited.Expansion[3].ModuleActive = 0;

  CopyDevicePersistedFields(live, edited);

  EXPECT_EQ(live.NumInstalledBoards, 2u);
  EXPECT_EQ(live.DriverMode, 1u);
  EXPECT_EQ(live.Language, 2u);
  EXPECT_EQ(live.ThreadSettings.AD.ThreadSleep, 73u);
  EXPECT_EQ(live.LibraryInUseFlags[5], 1u);
  EXPECT_EQ(live.DriverInitialised, 1u);
  EXPECT_EQ(live.CardState, 3u);
  EXPECT_EQ(live.ChannelMapRow, 4u);
  EXPECT_EQ(live.DaChannelShown, 2u);
  EXPECT_EQ(live.SampleBlock, block);
  EXPECT_EQ(live.BlockSamples, 4u);
  EXPECT_EQ(live.Expansion[3].ModuleActive, 16u);
  EXPECT_EQ(live.Expansion[3].CollectionIndex, 2u);

  EXPECT_EQ(live.ID, edited.ID);
  EXPECT_EQ(live.Board, kTestBoards[1]);
  EXPECT_DOUBLE_EQ(live.ADTrgHigh, edited.ADTrgHigh);
  EXPECT_EQ(live.TriggerMode, edited.TriggerMode);
  EXPECT_EQ(live.Expansion[3].iType, edited.Expansion[3].iType);
  EXPECT_EQ(live.iPostTrigger, edited.iPostTrigger);
  EXPECT_STREQ(live.PlaceSZ[19], edited.PlaceSZ[19]);
}

}  // namespace
}  // namespace brelix_test
