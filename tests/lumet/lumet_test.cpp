// Lumet_D.DLL on a bench with NV-102 and NV-104 boards side by side: each library finds only its
// own boards and opens its own interface class; the NV-102 paced read converts only at the end.
#include <gtest/gtest.h>

#include <vector>

#include "scan_library.h"

namespace {

class LumetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NvBench_Reset();
    NvBench_SetInterfaceCount(NVB_KODRA, 1);
    NvBench_SetInterfaceCount(NVB_LUMET, 1);
    NvBenchKodraConfig config{};
    config.device = 1;
    kodraBoard = NvBench_AddKodraBoard(&config);
    config.device = 2;
    lumetBoard = NvBench_AddLumetBoard(&config);
    config.device = 3;
    NvBench_AddLumetBoard(&config);
    NvBenchSignal dc{};
    dc.kind = NVB_SIGNAL_DC;
    dc.volts = 2.5;
    NvBench_KodraSetSignal(lumetBoard, 0, &dc);
  }
  int kodraBoard = -1, lumetBoard = -1;
  ScanLibrary lumet;
};

TEST_F(LumetTest, EachLibraryFindsItsOwnBoardsAndOpensItsOwnInterface) {
  ASSERT_TRUE(lumet.Load(kLumetFamily));
  WORD count = 0;
  ASSERT_EQ(lumet.DriverInit(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(NvBench_OpenCount(NVB_LUMET), 1u);
  EXPECT_EQ(NvBench_OpenCount(NVB_KODRA), 0u);
  ScanLibrary kodra;
  ASSERT_TRUE(kodra.Load(kKodraFamily));
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(NvBench_OpenCount(NVB_KODRA), 1u);
}

TEST_F(LumetTest, PacedReadConvertsAllSamplesAtTheEndAndLeavesThePacerRunning) {
  ASSERT_TRUE(lumet.Load(kLumetFamily));
  WORD count = 0;
  ASSERT_EQ(lumet.DriverInit(&count), 0);
  ASSERT_EQ(lumet.ActiveBoard(0), 0);
  ASSERT_EQ(lumet.SetChannelConfig(0, 0), 0);
  std::vector<float> volts(16, -99.0f);
  ASSERT_EQ(lumet.AdsPacer(volts.data(), 16, 100), 0);
  for (float v : volts) EXPECT_NEAR(v, 2.5f, 0.01f);
  EXPECT_NE(NvBench_KodraPacerTicks(lumetBoard, 0), 1u);
  WORD bars[4];
  NvBench_KodraGetBars(lumetBoard, bars);
  // A time-out in the middle: nothing reaches the caller's buffer.
  volts.assign(16, -99.0f);
  NvBench_KodraSetFault(lumetBoard, NVB_KODRA_CONVERSIONS_STOP_AFTER, 5);
  NvBench_KodraSetManualPacer(lumetBoard, 0);
  EXPECT_EQ(lumet.AdsPacer(volts.data(), 16, 100), 9);
  EXPECT_EQ(volts, std::vector<float>(16, -99.0f));
}

TEST_F(LumetTest, PacedReadWithoutMemoryAnswers25BeforeTheBoardCheck) {
  ASSERT_TRUE(lumet.Load(kLumetFamily));
  float volts[4] = {};
  NvBench_FailNextHeapAllocs(1);
  EXPECT_EQ(lumet.AdsPacer(volts, 4, 100), 25);  // no board active either
  EXPECT_EQ(lumet.AdsPacer(volts, 4, 100), 19);
  EXPECT_EQ(lumet.AdsPacer(volts, 0, 100), 19);
}

}  // namespace
