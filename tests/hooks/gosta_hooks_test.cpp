// The block routines of the burst family (Gosta) on the fake library.
#include <gtest/gtest.h>

#include <string>

#include "analog_input_world.h"
#include "catalogue/library_names.h"

namespace hooks_test {
namespace {

class GostaHooks : public ::testing::Test, public AnalogInputWorld {
 protected:
  void SetUp() override { Build(kLibraryGosta); }
  void TearDown() override {
    Done(0);
    Done(1);
    Release();
  }

  uint32_t Init(uint32_t dev) {
    return Init_AnalogInput_Phase_I_Norvak_Gosta(R.get(), S.get(), E(), H.get(), dev, C.get());
  }
  uint32_t Execute(uint32_t dev) {
    return Execute_AnalogInput_Norvak_Gosta(R.get(), S.get(), E(), H.get(), dev, C.get());
  }
  uint32_t Done(uint32_t dev) { return Done_AnalogInput_Norvak_Gosta(R.get(), S.get(), E(), dev, C.get()); }
};

TEST_F(GostaHooks, InitKeepsTheSetUpAndProgramsEachChannel) {
  UseWorksheetChannels(0, {0, 3}, 4);
  ASSERT_EQ(Init(0), kErrorNone);
  EXPECT_EQ(g_fake.Names(),
            (std::vector<std::string>{"Gosta_DriverInit", "Gosta_ActiveBoard", "Gosta_SetChannelConfig",
                                      "Gosta_SetChannelConfig"}));
  EXPECT_EQ(g_fake.calls[2].args, (std::vector<uint32_t>{0, CodeOfRange(HostRange(0))}));
  EXPECT_EQ(g_fake.calls[3].args, (std::vector<uint32_t>{3, CodeOfRange(HostRange(3))}));
  EXPECT_EQ(S[0].ScanDivider, 40);  // 4 MHz / 100 kHz
  EXPECT_EQ(S[0].ScanBlockLength, 4);
  EXPECT_EQ(S[0].ScanChannelEnabled[3], 1);
  EXPECT_EQ(S[0].ScanChannelEnabled[1], 0);
  EXPECT_EQ(S[0].BlockSamples, 8u);
  EXPECT_NE(S[0].StagingBuffer, nullptr);
  // A second start selects the board again but does not reopen.
  g_fake.calls.clear();
  ASSERT_EQ(Init(0), kErrorNone);
  EXPECT_EQ(g_fake.calls.front().name, "Gosta_ActiveBoard");
}

TEST_F(GostaHooks, MultiSpeedChannelsArePacedAtTheHostRate) {
  UseMultiSpeedChannels(0, {1, 16}, 1.0, 10);
  H->SamplingRate = 2000.0;
  ASSERT_EQ(Init(0), kErrorNone);
  EXPECT_EQ(S[0].ScanDivider, 2000);
  EXPECT_EQ(S[0].ScanChannelEnabled[16], 1);
  EXPECT_EQ(S[0].ScanGainCodes[16], CodeOfRange(16 % 5));
  EXPECT_EQ(S[0].BlockSamples, 20u);
}

TEST_F(GostaHooks, ExecuteBurstsPerChannelAndInterleaves) {
  UseWorksheetChannels(0, {0, 3}, 4);
  ASSERT_EQ(Init(0), kErrorNone);
  g_fake.calls.clear();
  ASSERT_EQ(Execute(0), kErrorNone);
  EXPECT_EQ(g_fake.Names(),
            (std::vector<std::string>{"Gosta_ActiveBoard", "Gosta_SetChannelConfig", "Gosta_AdsPacerHex",
                                      "Gosta_SetChannelConfig", "Gosta_AdsPacerHex"}));
  EXPECT_EQ(g_fake.calls[2].args, (std::vector<uint32_t>{4, 40}));
  // a0..a3 = 1000..1003, b0..b3 = 1100..1103
  EXPECT_EQ(std::vector<uint16_t>(S[0].SampleBlock, S[0].SampleBlock + 9),
            (std::vector<uint16_t>{1000, 1100, 1001, 1101, 1002, 1102, 1003, 1103, 0xEEEE}));
}

TEST_F(GostaHooks, FailuresOfInitAndExecute) {
  struct Case {
    const char* failing;
    bool in_execute;
    uint32_t result;
  };
  const Case cases[] = {
      {"Gosta_DriverInit", false, kHardwareNotFound},  {"Gosta_ActiveBoard", false, kHardwareNotFound},
      {"Gosta_SetChannelConfig", false, kRateTooHigh}, {"Gosta_ActiveBoard", true, kHardwareNotFound},
      {"Gosta_AdsPacerHex", true, kRateTooHigh},       {"Gosta_SetChannelConfig", true, kErrorNone},
  };
  for (const Case& c : cases) {
    Release();
    Build(kLibraryGosta);
    UseWorksheetChannels(0, {2, 6}, 16);
    if (c.in_execute) {
      ASSERT_EQ(Init(0), kErrorNone) << c.failing;
    }
    g_fake.status[c.failing] = 5;
    EXPECT_EQ(c.in_execute ? Execute(0) : Init(0), c.result) << c.failing << " " << c.in_execute;
    EXPECT_EQ(Done(0), kErrorNone);
    EXPECT_EQ(S[0].StagingBuffer, nullptr);
  }
}

TEST_F(GostaHooks, TheMeasurementsAreaStaysTheMeasurements) {
  std::vector<uint16_t> measurement_area(64, 7);
  S[0].StagingBuffer = measurement_area.data();
  UseWorksheetChannels(0, {2, 5}, 16);
  ASSERT_EQ(Init(0), kErrorNone);
  EXPECT_NE(S[0].StagingBuffer, measurement_area.data());
  ASSERT_EQ(Execute(0), kErrorNone);
  EXPECT_EQ(Done(0), kErrorNone);
  EXPECT_EQ(S[0].StagingBuffer, nullptr);
  EXPECT_EQ(measurement_area[0], 7);  // neither written nor given back by the routines
  // An area the routines did not size is never burst into.
  S[0].StagingBuffer = measurement_area.data();
  EXPECT_EQ(Execute(0), kHardwareNotFound);
  EXPECT_EQ(Done(0), kErrorNone);
  EXPECT_EQ(S[0].StagingBuffer, measurement_area.data());
}

TEST_F(GostaHooks, OutOfRangeRatesAreRefused) {
  for (double rate : {61.0, 0.0, 3000000.0}) {
    H->SamplingRate = rate;
    UseWorksheetChannels(0, {2}, 16);
    EXPECT_EQ(Init(0), kRateTooHigh) << rate;
  }
  H->SamplingRate = 61.1;  // 65466
  EXPECT_EQ(Init(0), kErrorNone);
  EXPECT_EQ(S[0].ScanDivider, 65466);
}

TEST_F(GostaHooks, DoneFreesTheStagingAreaWithoutACall) {
  EXPECT_EQ(Done(0), kErrorNone);
  UseWorksheetChannels(0, {2}, 16);
  ASSERT_EQ(Init(0), kErrorNone);
  ASSERT_EQ(Init(0), kErrorNone);  // the first area is given back, not lost
  g_fake.calls.clear();
  EXPECT_EQ(Done(0), kErrorNone);
  EXPECT_TRUE(g_fake.calls.empty());
  EXPECT_EQ(S[0].StagingBuffer, nullptr);
  EXPECT_EQ(S[0].DriverInitialised, 0u);
  EXPECT_EQ(Execute(0), kHardwareNotFound);  // nothing to read into
}

}  // namespace
}  // namespace hooks_test
