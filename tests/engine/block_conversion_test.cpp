// End-of-pass conversion: exact volts, scan order, the several-device order, the simulated order.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace {

using namespace brelix;
using engine_test::Appended;
using engine_test::EngineFixture;
using engine_test::TestHost;

using BlockConversion = EngineFixture;

TEST_F(BlockConversion, RawCodesGiveExactVolts) {
  struct Case {
    uint32_t codes;
    double low, high;
    uint16_t raw;
    float volts;
  };
  const Case cases[] = {
      {4096, -10.0, 10.0, 0, -10.0f},
      {4096, -10.0, 10.0, 1, -9.9951171875f},
      {4096, -10.0, 10.0, 2048, 0.0f},
      {4096, -10.0, 10.0, 4095, 9.9951171875f},
      {4096, 0.0, 10.0, 1, 0.00244140625f},
      {4096, 0.0, 10.0, 4095, 9.99755859375f},
      {65536, -5.0, 5.0, 0, -5.0f},
      {65536, -5.0, 5.0, 32768, 0.0f},
      {65536, -5.0, 5.0, 65535, 4.999847412109375f},
      {65536, 0.0, 10.0, 1, 0.000152587890625f},
      {65536, 0.0, 10.0, 32768, 5.0f},
      {65536, 0.0, 10.0, 65535, 9.999847412109375f},
      {65536, -10.0, 10.0, 12345, static_cast<float>(12345 * 20.0 / 65536 - 10.0)},
  };
  for (const Case& c : cases) {
    SetUp();
    AddDevice(0, 0x1, c.codes);
    SetRange(0, 0, c.low, c.high);
    EngineBlockSize = 1;
    DeviceSettingsArray[0].DeviceBlockSize = 1;
    uint16_t raw[1] = {c.raw};
    DeviceSettingsArray[0].RawBlock = raw;
    DeviceSettingsArray[0].RawSampleCount = 1;
    ConvertHardwareBlock();
    ASSERT_EQ(Appended.size(), 1u);
    EXPECT_EQ(Appended[0], c.volts) << c.codes << " " << c.low << " " << c.raw;
  }
}

TEST_F(BlockConversion, OneDeviceAppendsScanByScanWithEachChannelsRange) {
  AddDevice(0, 0x0B);  // local channels 0, 1, 3
  SetRange(0, 0, -10.0, 10.0);
  SetRange(0, 1, 0.0, 10.0);
  SetRange(0, 2, -1.0, 1.0);
  TestHost().ChannelGains[1].RangeIndex = 1;
  TestHost().ChannelGains[3].RangeIndex = 2;
  EngineBlockSize = 2;
  DeviceSettingsArray[0].DeviceBlockSize = 2;
  uint16_t raw[6] = {0, 0, 0, 4095, 4095, 4095};
  DeviceSettingsArray[0].RawBlock = raw;
  DeviceSettingsArray[0].RawSampleCount = 8;  // more than the block holds: six are read
  ConvertHardwareBlock();
  const std::vector<float> expected = {-10.0f, 0.0f, -1.0f, 9.9951171875f, 9.99755859375f,
                                       0.99951171875f};
  EXPECT_EQ(Appended, expected);
}

uint32_t Extra20Calls = 0;
uint32_t WidenLimits(BoardDescription*, DeviceSettings*, uint32_t, double* low, double* high,
                     HostDeviceInfo*, uint32_t) {
  ++Extra20Calls;
  *low = 0.0;
  *high = 4096.0;
  return 0;
}

TEST_F(BlockConversion, Extra20ReplacesTheLimitsAndOutOfRangeRowsReadAsZero) {
  AddDevice(0, 0x3);
  SetRange(0, 0, -10.0, 10.0);
  TestHost().ChannelGains[1].RangeIndex = 40;  // no such row
  EngineBlockSize = 1;
  DeviceSettingsArray[0].DeviceBlockSize = 1;
  uint16_t raw[2] = {100, 100};
  DeviceSettingsArray[0].RawBlock = raw;
  DeviceSettingsArray[0].RawSampleCount = 2;
  ConvertHardwareBlock();
  EXPECT_EQ(Appended, (std::vector<float>{static_cast<float>(100 * 20.0 / 4096 - 10.0), 0.0f}));

  Appended.clear();
  InstalledBoards[0].Routines.Extra20 = WidenLimits;
  ConvertHardwareBlock();
  EXPECT_EQ(Appended, (std::vector<float>{100.0f, 100.0f}));
  EXPECT_EQ(Extra20Calls, 2u);
}

uint32_t SlaveReads = 0;
uint32_t ReadSlave(BoardDescription*, DeviceSettings*, uint32_t, double* volts, ErrorReport*,
                   HostDeviceInfo*, uint32_t, AiHardwareCollection*) {
  *volts = 0.5 + SlaveReads++;
  return 0;
}

TEST_F(BlockConversion, SeveralDevicesAppendSlaveValuesAfterEachMasterBlock) {
  AddDevice(0, 0x3);  // master rows 0, 1
  AddDevice(1, 0x1);  // one slave row
  HardwareBound = 1;
  InstalledBoards[1].Routines.ReadSingle_AnalogInput = ReadSlave;
  SlaveReads = 0;
  SetRange(0, 0, 0.0, 4096.0);
  EngineBlockSize = 1;
  DeviceSettingsArray[0].DeviceBlockSize = 1;
  uint16_t raw[2] = {7, 8};
  DeviceSettingsArray[0].RawBlock = raw;
  DeviceSettingsArray[0].RawSampleCount = 2;

  std::vector<uint32_t> requests;
  for (int pass = 0; pass < 7; ++pass) {
    ConvertHardwareBlock();
    requests.push_back(SlaveReadRequest);
  }
  HardwareBound = 0;
  // The first block has no slave values before it; each later block is preceded by the slave
  // value of the latest read: reads in passes 1, 4 and 6 (once the counter has settled, every
  // second pass).
  const float latest_read[7] = {0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 2.5f};
  std::vector<float> expected = {7.0f, 8.0f};
  for (int pass = 1; pass < 7; ++pass) expected.insert(expected.end(), {latest_read[pass], 7.0f, 8.0f});
  EXPECT_EQ(Appended, expected);
  EXPECT_EQ(requests, (std::vector<uint32_t>{0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(SlaveReads, 3u);
}

TEST_F(BlockConversion, SimulationTakesEveryDevicesBlockScanByScan) {
  InternalDriverMode = kSimulationLastSetup;
  AddDevice(0, 0x3);
  AddDevice(1, 0x1);
  EngineBlockSize = 2;
  float master[4] = {1.0f, 2.0f, 3.0f, 4.0f};  // channel-major: ch0 = 1 2, ch1 = 3 4
  float slave[2] = {5.0f, 6.0f};
  DeviceSettingsArray[0].SimulatedBlock = master;
  DeviceSettingsArray[1].SimulatedBlock = slave;
  ConvertAndAppendBlock();
  EXPECT_EQ(Appended, (std::vector<float>{1.0f, 3.0f, 5.0f, 2.0f, 4.0f, 6.0f}));
}

}  // namespace
