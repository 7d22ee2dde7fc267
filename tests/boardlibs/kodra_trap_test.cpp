// The native port path: the library executes the in/out instructions themselves and the bench
// answers them from its exception handler.
#include <gtest/gtest.h>

#include "kodra_library.h"

namespace {

const char* const kTrappedBench = R"(
[Bench]
Clock=virtual
Ports=trapped
[Interfaces]
Kodra=1
[Board A]
Bus=1
Device=7
Channel3=dc -2.2
)";

TEST(KodraTrapTest, PolledReadPassesWithTheNativePortInstructions) {
  NvBench_Reset();
  LoadBenchIni(kTrappedBench);
  KodraLibrary kodra;
  ASSERT_TRUE(kodra.Load());  // takes the trapped mode at its first hardware access
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(kodra.ActiveBoard(0), 0);
  ASSERT_EQ(kodra.SetChannelConfig(3, 4), 0);
  NvBench_ClearLog();
  DWORD trappedBefore = NvBench_TrappedAccessCount();
  EXPECT_GT(trappedBefore, 0u);

  float volts = 0;
  ASSERT_EQ(kodra.AdPolling(&volts), 0);
  EXPECT_NEAR(volts, -2.2, 10.0 / 2048);
  WORD bars[4];
  NvBench_KodraGetBars(0, bars);
  std::vector<Access> expected = {
      {'W', bars[1], 16, 0x2000}, {'W', bars[1], 16, 0xA000},           {'W', WORD(bars[1] + 4), 16, 0xFFFF},
      {'R', bars[1], 16, 0x64},   {'R', bars[3], 16, DWORD(NvBench_KodraExpectedRaw(0, 3, 4))},
  };
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);
  EXPECT_EQ(NvBench_TrappedAccessCount() - trappedBefore, expected.size());

  // Byte and 32-bit forms: a raw byte read zero-extends, the PCI address register reads back.
  EXPECT_EQ(kodra.InputByte(0x2F0), 0x00FF);
  kodra.OutputWord(0x2F0, 0x1234);
  EXPECT_EQ(NvBench_PortRead(0xCF8, 32) & 0x80000000u, 0x80000000u);
  EXPECT_EQ(NvBench_ViolationCount(), 0u) << Violations();
  kodra.DriverClose();
}

}  // namespace
