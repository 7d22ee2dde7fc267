// The block-size query: host mode 1, the one-shot question and the [Quadrel] record.
#include <windows.h>

#include <gtest/gtest.h>

#include "settings_fixture.h"
#include "setup/device_settings.h"
#include "setup/setup_resource_ids.h"

namespace brelix_test {
namespace {

using namespace brelix;

class BlockSizeTest : public DriverFolderTest {
 protected:
  UINT Recorded() { return GetPrivateProfileIntA("Quadrel", "Blocksize", 9999, DriverIni().c_str()); }
};

TEST_F(BlockSizeTest, HostModeOneSetsTheSizeWithoutFileOrDialog) {
  BlockSizeQueryArmed = 1;
  EXPECT_EQ(QueryBlockSize(1, 256, 1), 256u);
  EXPECT_EQ(DriverBlockSize.load(), 256u);
  EXPECT_EQ(BlockSizeQueryArmed.load(), 1u);
  EXPECT_EQ(DialogCounts()[IDD_BLOCK_SIZE], 0);
  EXPECT_FALSE(FileExists(DriverIni()));
}

TEST_F(BlockSizeTest, ArmedQueryAsksOnceThenDisarms) {
  DriverBlockSize = 512;
  BlockSizeQueryArmed = 1;
  EXPECT_EQ(QueryBlockSize(0, 99, 1), 512u);
  EXPECT_EQ(QueryBlockSize(0, 99, 1), 512u);
  EXPECT_EQ(DialogCounts()[IDD_BLOCK_SIZE], 1);
  EXPECT_EQ(BlockSizeQueryArmed.load(), 0u);
  EXPECT_EQ(Recorded(), 512u);
}

TEST_F(BlockSizeTest, QueryWithoutAskOnlyDisarms) {
  DriverBlockSize = 64;
  BlockSizeQueryArmed = 1;
  EXPECT_EQ(QueryBlockSize(2, 0, 0), 64u);
  EXPECT_EQ(BlockSizeQueryArmed.load(), 0u);
  EXPECT_EQ(DialogCounts()[IDD_BLOCK_SIZE], 0);
  QueryBlockSize(2, 0, 1);
  EXPECT_EQ(DialogCounts()[IDD_BLOCK_SIZE], 0);
  EXPECT_EQ(Recorded(), 64u);
}

TEST_F(BlockSizeTest, RecordIsWrittenOnlyWhenTheSizeChanges) {
  DriverBlockSize = 128;
  QueryBlockSize(0, 0, 0);
  EXPECT_EQ(Recorded(), 128u);
  // A hand edit between two queries of the same size stays: the unchanged size is not rewritten.
  WritePrivateProfileStringA("Quadrel", "Blocksize", "7", DriverIni().c_str());
  QueryBlockSize(0, 0, 0);
  EXPECT_EQ(Recorded(), 7u);
  DriverBlockSize = 256;
  QueryBlockSize(0, 0, 0);
  EXPECT_EQ(Recorded(), 256u);
}

}  // namespace
}  // namespace brelix_test
