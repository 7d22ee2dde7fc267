// The hand-over of the configured devices to the broker: what the stand-in broker holds after
// a fill, checked against values worked out by hand from the board records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "broker/broker_binding.h"
#include "broker/broker_calls.h"
#include "broker/collection_handover.h"
#include "broker_fixture.h"
#include "catalogue/board_description.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace {

using namespace brelix;
using broker_test::ReadBroker;
using pivlib_test::EntryPoint;
using pivlib_test::Item;

// A PCI multifunction board as the catalogue describes NV-104H.
void DescribeMultifunctionBoard(BoardDescription& b) {
  std::memset(&b, 0, sizeof b);
  std::strcpy(b.Vendor, "Norvak Co.,LTD");
  std::strcpy(b.ModelText, "NV-104H, NV-104H/NDA");
  b.BusType = kBusPci;
  b.IdNumberLowest = 0;
  b.IdNumberHighest = 3;
  b.HasAnalogInput = 1;
  b.FeatureFlags[kFeatureSingleEnded] = 1;
  b.FeatureFlags[kFeatureDifferential] = 1;
  b.InputChannels[0] = 16;
  b.InputChannels[1] = 8;
  b.RateMin = 1.0;
  b.RateMax = 333000.0;
  b.SecondRateMin = 1.0;
  b.SecondRateMax = 333000.0;
  b.LimitedRateMin = 7.0;
  b.LimitedRateMax = 70000.0;
  b.PollingRateMin = 5.0;
  b.PollingRateMax = 5.0;
  b.AcquisitionModes = 516;
  b.ModeList[0] = 4;
  b.ModeList[1] = 512;
  b.MasterCapable = 1;
  b.DiPortFlags[kPortFlagWords] = 1;
  b.DoPortFlags[kPortFlagWords] = 1;
  b.OutputChannels = 2;
  b.DacCodes = 4096;
}

class Handover : public broker_test::BoundBroker {
 protected:
  void SetUp() override {
    ASSERT_EQ(PivlibAvailable.load(), 1u);
    ASSERT_TRUE(ui_->calls.empty()) << "binding a complete broker shows nothing";
    folder_ = broker_test::UsePrivateDriverFolder("broker_handover");
    std::memset(InstalledBoards, 0, sizeof InstalledBoards);
    std::memset(DeviceSettingsArray, 0, sizeof DeviceSettingsArray);
    std::memset(HardwareDescriptionTable, 0, sizeof HardwareDescriptionTable);
    std::memset(&ChannelDeviceMap, 0, sizeof ChannelDeviceMap);
    std::memset(&PrePostTriggers, 0, sizeof PrePostTriggers);
    host_ = std::make_unique<HostDeviceInfo>();
    std::memset(host_.get(), 0, sizeof *host_);
    HostRecord = host_.get();
    broker_test::ResetBroker();
  }
  void TearDown() override { HostRecord = nullptr; }

  // Device d configured as the multifunction board, its host channels starting at `first_word`.
  void ConfigureBoard(uint32_t d, uint32_t id, uint32_t first_word, double range_high) {
    DescribeMultifunctionBoard(InstalledBoards[d]);
    DeviceSettings& s = DeviceSettingsArray[d];
    s.ID = id;
    s.iPreTrigger = 100 + d;
    s.iPostTrigger = 200 + d;
    DeviceSettingsArray[0].NumInstalledBoards = std::max(DeviceSettingsArray[0].NumInstalledBoards, d + 1);
    const int16_t gains[4] = {1, 10, 100, -2};
    for (int g = 0; g < 4; ++g)
      HardwareDescriptionTable[d].AiGroup.GainCodes[g] = static_cast<uint16_t>(gains[g]);
    ChannelDeviceMap.AnalogInput[d].FirstMaskWord = first_word;
    host_->AiChannels[16 * first_word].RangeHigh = range_high;
    host_->AiChannels[16 * first_word].RangeLow = -range_high;
  }

  // Clears and transmits as the information fill does; the broker's copies come back.
  void HandOver() {
    ASSERT_EQ(ClearHardwareCollections(), 1u);
    ASSERT_EQ(TransmitHardwareCollections(), 1u);
    ASSERT_TRUE(ReadBroker(Item::AnalogInput, ai_.get(), &ai_count_));
    ASSERT_TRUE(ReadBroker(Item::PrePostTrigger, &list_, &list_count_));
    ASSERT_TRUE(ReadBroker(Item::DigitalInput, di_.get(), &di_count_));
    ASSERT_TRUE(ReadBroker(Item::AnalogOutput, ao_.get(), &ao_count_));
    ASSERT_TRUE(ReadBroker(Item::DigitalOutput, do_.get(), &do_count_));
  }

  std::string folder_;
  std::unique_ptr<HostDeviceInfo> host_;
  std::unique_ptr<AiHardwareCollection> ai_ = std::make_unique<AiHardwareCollection>();
  std::unique_ptr<DiHardwareCollection> di_ = std::make_unique<DiHardwareCollection>();
  std::unique_ptr<AoHardwareCollection> ao_ = std::make_unique<AoHardwareCollection>();
  std::unique_ptr<DoHardwareCollection> do_ = std::make_unique<DoHardwareCollection>();
  PrePostTriggerList list_{};
  uint32_t ai_count_ = 99, list_count_ = 99, di_count_ = 99, ao_count_ = 99, do_count_ = 99;
};

TEST_F(Handover, MultifunctionBoardEntryHoldsItsNameChannelsRangesAndRates) {
  ConfigureBoard(0, 2, 0, 10.0);
  HandOver();
  EXPECT_EQ(ai_count_, 1u);
  EXPECT_EQ(list_count_, 1u);
  EXPECT_STREQ(ai_->board_name[0], "Norvak Co.,LTD NV-104H, NV-104H/NDA ID:2");
  EXPECT_EQ(ai_->board_index[0], 0u);
  EXPECT_EQ(ai_->device_index[0], 0u);
  EXPECT_EQ(ai_->expansion_flag[0], 0u);
  EXPECT_EQ(ai_->channel_count[0], 16u);  // single-ended configuration
  EXPECT_EQ(ai_->software_timed[0], 0u);  // mode code 4
  EXPECT_EQ(ai_->rate_min[0], 1.0);
  EXPECT_EQ(ai_->rate_max[0], 333000.0);
  EXPECT_EQ(ai_->rate_min_one_channel[0], 1.0);
  EXPECT_EQ(ai_->rate_max_one_channel[0], 333000.0);
  EXPECT_EQ(ai_->further_rate_1[0], 7.0);
  EXPECT_EQ(ai_->further_rate_2[0], 70000.0);
  EXPECT_EQ(ai_->gain_code[0][0], 1.0);
  EXPECT_EQ(ai_->gain_code[0][1], 10.0);
  EXPECT_EQ(ai_->gain_code[0][2], 100.0);
  EXPECT_EQ(ai_->gain_code[0][3], -2.0);
  EXPECT_EQ(ai_->gain_code[0][4], 0.0);
  EXPECT_STREQ(ai_->range_text[0][0], "+/- 10 V");
  EXPECT_STREQ(ai_->range_text[0][1], "+/- 1 V");
  EXPECT_STREQ(ai_->range_text[0][2], "+/- 100 mV");
  EXPECT_STREQ(ai_->range_text[0][3], "+/- 20 V");
  EXPECT_STREQ(ai_->range_text[0][4], "+/- 10 V") << "gain code 0 counts as 1";
  EXPECT_EQ(list_.mode_flag[0], 0u);
  EXPECT_EQ(list_.pre_trigger[0], 100u);
  EXPECT_EQ(list_.post_trigger[0], 200u);
  // The board offers no multi-speed digital or analog output: those go over empty.
  EXPECT_EQ(di_count_, 0u);
  EXPECT_EQ(ao_count_, 0u);
  EXPECT_EQ(do_count_, 0u);
  EXPECT_EQ(broker_test::ReadOvrin(folder_, "Drv-Interface"), "3");
  // What the broker holds is exactly the driver's copy.
  EXPECT_EQ(std::memcmp(ai_.get(), &AnalogInputCollection, sizeof *ai_), 0);
}

TEST_F(Handover, RateFieldsFollowTheSelectedAcquisitionMode) {
  struct Case {
    uint32_t mode_code;
    uint32_t software_timed;
    double rate_min, rate_max, further_2;
    uint32_t pre_post_flag;
  };
  const Case cases[] = {
      {4, 0, 1.0, 333000.0, 70000.0, 0},  // board rates
      {1024, 0, 1.0, 333000.0, 70000.0, 0},
      {512, 1, 5.0, 5.0, 5.0, 0},        // polling rates in all six fields
      {2048, 0, 0.0, 0.0, 0.0, 1},       // pre/post trigger: no rate fields
      {3, 0, 0.0, 0.0, 0.0, 0},          // unknown code: nothing
  };
  for (const Case& c : cases) {
    ConfigureBoard(0, 0, 0, 10.0);
    InstalledBoards[0].ModeList[0] = c.mode_code;
    HandOver();
    EXPECT_EQ(ai_->software_timed[0], c.software_timed) << c.mode_code;
    EXPECT_EQ(ai_->rate_min[0], c.rate_min) << c.mode_code;
    EXPECT_EQ(ai_->rate_max[0], c.rate_max) << c.mode_code;
    EXPECT_EQ(ai_->further_rate_2[0], c.further_2) << c.mode_code;
    EXPECT_EQ(list_.mode_flag[0], c.pre_post_flag) << c.mode_code;
    EXPECT_EQ(ai_->channel_count[0], 16u) << c.mode_code;
  }
  // A mode setting beyond the mode list selects no mode.
  ConfigureBoard(0, 0, 0, 10.0);
  DeviceSettingsArray[0].Mode = kModeListLength;
  HandOver();
  EXPECT_EQ(ai_->rate_max[0], 0.0);
}

TEST_F(Handover, BoardWordsNamesAndConfigurationsAreTakenAsConfigured) {
  ConfigureBoard(0, 1, 0, 10.0);
  BoardDescription& b = InstalledBoards[0];
  b.ModeSelectRule = 2;
  b.RateLimitEnabled = 1;
  b.BlockMultipleRequired = 1;
  b.BlockMultiple = 4;
  std::strcpy(b.Vendor, " ");
  DeviceSettingsArray[0].ADConfig = 1;
  HandOver();
  EXPECT_STREQ(ai_->board_name[0], "NV-104H, NV-104H/NDA ID:1") << "a blank vendor is left out";
  EXPECT_EQ(ai_->channel_count[0], 8u);
  EXPECT_EQ(ai_->rate_division_mode[0], 2u);
  EXPECT_EQ(ai_->board_flag[0], 1u);
  EXPECT_EQ(ai_->block_multiple_flag[0], 1u);
  EXPECT_EQ(ai_->block_multiple[0], 4u);

  // An input configuration outside the table offers no channels; a long name is cut.
  std::strcpy(b.Vendor, "Norvak Co.,LTD");
  std::memset(b.ModelText, 'M', sizeof b.ModelText - 1);
  b.ModelText[sizeof b.ModelText - 1] = '\0';
  b.IdNumberLowest = 1000000;
  DeviceSettingsArray[0].ADConfig = 7;
  HandOver();
  EXPECT_EQ(ai_->channel_count[0], 0u);
  EXPECT_EQ(std::strlen(ai_->board_name[0]), kCollectionNameLength - 1);
  EXPECT_EQ(std::string(ai_->board_name[0]).substr(0, 16), "Norvak Co.,LTD M");
}

TEST_F(Handover, EntriesSitAtTheirDeviceNumbersAndRangeTextsUseTheDevicesOwnChannels) {
  // Device 0 is a digital board, devices 1 and 2 analog-input boards.
  DeviceSettingsArray[0].NumInstalledBoards = 3;
  std::strcpy(InstalledBoards[0].ModelText, "NV-201");
  ConfigureBoard(1, 0, 0, 10.0);
  ConfigureBoard(2, 1, 1, 5.0);
  InstalledBoards[1].InputChannels[0] = 8;  // padded to 16 host channels
  PrePostTriggers.mode_flag[0] = 1;         // stale values of an earlier hand-over
  PrePostTriggers.pre_trigger[0] = 55;
  HandOver();
  EXPECT_EQ(ai_count_, 3u);
  EXPECT_EQ(ai_->channel_count[0], 0u);
  EXPECT_STREQ(ai_->board_name[0], "");
  EXPECT_EQ(list_.mode_flag[0], 0u);
  EXPECT_EQ(list_.pre_trigger[0], 0u);
  EXPECT_EQ(ai_->device_index[1], 1u);
  EXPECT_EQ(ai_->board_index[2], 2u);
  EXPECT_EQ(ai_->channel_count[1], 8u);
  EXPECT_EQ(list_.pre_trigger[2], 102u);
  EXPECT_STREQ(ai_->range_text[1][0], "+/- 10 V");
  EXPECT_STREQ(ai_->range_text[2][0], "+/- 5 V") << "device 2's window starts at host channel 16";
  EXPECT_STREQ(ai_->range_text[2][1], "+/- 500 mV");
}

TEST_F(Handover, BoardsThatAreNotMasterCapableOrOfferNoConfigurationAreLeftOut) {
  ConfigureBoard(0, 0, 0, 10.0);
  ConfigureBoard(1, 1, 1, 10.0);
  InstalledBoards[0].MasterCapable = 0;
  InstalledBoards[1].FeatureFlags[kFeatureSingleEnded] = 0;
  InstalledBoards[1].FeatureFlags[kFeatureDifferential] = 0;
  HandOver();
  EXPECT_EQ(ai_count_, 0u);
  EXPECT_EQ(list_count_, 0u);
  EXPECT_STREQ(ai_->board_name[0], "");
  EXPECT_STREQ(ai_->board_name[1], "");
}

TEST_F(Handover, ExpansionsFollowTheDevicesKindsOneToFiveFirst) {
  ConfigureBoard(0, 3, 0, 10.0);
  BoardDescription& b = InstalledBoards[0];
  std::strcpy(b.ExpansionTable[1].Name, "Thermo");
  b.ExpansionTable[1].Kind = 2;
  b.ExpansionTable[1].Channels = 16;
  b.ExpansionTable[1].FixedRate = 50.0;
  std::strcpy(b.ExpansionTable[2].Name, "Strain");
  b.ExpansionTable[2].Kind = 6;
  b.ExpansionTable[2].Channels = 4;
  b.ExpansionTable[2].FixedRate = 10.0;
  DeviceSettings& s = DeviceSettingsArray[0];
  s.Expansion[0] = {};
  s.Expansion[0].iType = 6;
  s.Expansion[1].iType = 2;
  s.Expansion[1].iMuxInput_0_15 = 5;
  s.Expansion[2].iType = 4;  // no row of that kind
  s.Expansion[3].iType = 2;
  s.Expansion[3].iMuxInput_0_15 = 7;
  PrePostTriggers.post_trigger[1] = 9;  // stale
  HandOver();
  ASSERT_EQ(ai_count_, 4u);
  EXPECT_EQ(list_count_, 4u);
  EXPECT_STREQ(ai_->board_name[1], "NV-104H, NV-104H/NDA ID:3, Thermo, A/D ch 5");
  EXPECT_STREQ(ai_->board_name[2], "NV-104H, NV-104H/NDA ID:3, Thermo, A/D ch 7");
  EXPECT_STREQ(ai_->board_name[3], "NV-104H, NV-104H/NDA ID:3");
  for (uint32_t h = 1; h <= 3; ++h) {
    EXPECT_EQ(ai_->board_index[h], h);
    EXPECT_EQ(ai_->expansion_flag[h], 1u);
    EXPECT_EQ(ai_->device_index[h], 0u);
    EXPECT_EQ(list_.post_trigger[h], 0u);
  }
  EXPECT_EQ(ai_->channel_count[1], 16u);
  EXPECT_EQ(ai_->rate_min[1], 50.0);
  EXPECT_EQ(ai_->further_rate_2[2], 50.0);
  EXPECT_EQ(ai_->channel_count[3], 4u);
  EXPECT_EQ(ai_->rate_max_one_channel[3], 10.0);
}

TEST_F(Handover, NoEntryIsWrittenBeyondTenPositions) {
  // Eleven boards: devices 0..9 take the ten positions, device 10 has none.
  for (uint32_t d = 0; d < 11; ++d) ConfigureBoard(d, d, d, 10.0);
  InstalledBoards[10].DiPortFlags[kPortFlagMultiSpeed] = 1;
  HandOver();
  EXPECT_EQ(ai_count_, kCollectionBoards);
  EXPECT_EQ(ai_->device_index[9], 9u);
  EXPECT_EQ(di_count_, 0u);

  // Nine boards and expansions: one expansion fits, the rest is dropped.
  std::memset(InstalledBoards, 0, sizeof InstalledBoards);
  std::memset(DeviceSettingsArray, 0, sizeof DeviceSettingsArray);
  for (uint32_t d = 0; d < 9; ++d) ConfigureBoard(d, d, d, 10.0);
  InstalledBoards[0].ExpansionTable[1].Kind = 1;
  std::strcpy(InstalledBoards[0].ExpansionTable[1].Name, "Mux");
  for (auto& x : DeviceSettingsArray[0].Expansion) x.iType = 1;
  HandOver();
  EXPECT_EQ(ai_count_, kCollectionBoards);
  EXPECT_EQ(ai_->expansion_flag[9], 1u);
  EXPECT_EQ(list_count_, kCollectionBoards);
}

TEST_F(Handover, MultiSpeedDigitalAndOutputBoardsAreOfferedAtTheirDeviceNumbers) {
  DeviceSettingsArray[0].NumInstalledBoards = 2;
  ConfigureBoard(1, 0, 0, 10.0);
  BoardDescription& b = InstalledBoards[1];
  b.DiPortFlags[kPortFlagMultiSpeed] = 1;
  b.MultiSpeedInputPorts = 3;
  b.FeatureFlags[kFeatureMultiSpeedAo] = 1;
  b.MultiSpeedOutputChannels = 2;
  b.OutputRanges[0] = {-10.0, 10.0, 0.0, nullptr, 1, 0.0};
  b.OutputRanges[1] = {0.0, 5.0, 1.0, nullptr, 1, 0.0};
  b.OutputBrokerWords[2] = 77;
  b.DoPortFlags[kPortFlagMultiSpeed] = 1;
  b.MultiSpeedOutputPorts = 16;
  b.DoBrokerWords[0] = 5;
  DeviceSettingsArray[1].DARangePerChannel[1] = 1;
  DeviceSettingsArray[1].DARangePerChannel[2] = 99;  // outside the table: no range
  HandOver();
  EXPECT_EQ(di_count_, 2u);
  EXPECT_EQ(di_->channel_count[0], 0u);
  EXPECT_EQ(di_->channel_count[1], 3u);
  EXPECT_EQ(di_->device_index[1], 1u);
  EXPECT_EQ(di_->further_rate_1[1], 7.0);
  EXPECT_STREQ(di_->board_name[1], "Norvak Co.,LTD NV-104H, NV-104H/NDA ID:0");
  EXPECT_EQ(ao_count_, 2u);
  EXPECT_EQ(ao_->output_channel_count[1], 2u);
  EXPECT_EQ(ao_->dac_code_count[1], 4096.0);
  EXPECT_EQ(ao_->range_low[1][0], -10.0);
  EXPECT_EQ(ao_->range_high[1][1], 5.0);
  EXPECT_EQ(ao_->range_high[1][2], 0.0);
  EXPECT_EQ(ao_->board_value[2][1], 77u);
  EXPECT_EQ(do_count_, 2u);
  EXPECT_EQ(do_->channel_count[1], 16u);
  EXPECT_EQ(do_->board_value[0][1], 5u);
  EXPECT_EQ(do_->rate_max[1], 333000.0);
}

TEST_F(Handover, CollectionsGoOverInOrderAsPutsAndInterfaceIsWrittenWithoutDevices) {
  HandOver();
  const auto log = broker_test::BrokerLog();
  ASSERT_EQ(log.size(), 5u);
  const EntryPoint order[] = {EntryPoint::TransmissionAI, EntryPoint::PrePostTrigger,
                              EntryPoint::TransmissionDI, EntryPoint::TransmissionAO,
                              EntryPoint::TransmissionDO};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(log[i].entry_point, static_cast<uint32_t>(order[i])) << i;
    EXPECT_EQ(log[i].mode, 0u) << i;
  }
  EXPECT_EQ(ai_count_, 0u);
  EXPECT_EQ(list_count_, 0u);
  EXPECT_EQ(broker_test::ReadOvrin(folder_, "Drv-Interface"), "3");
}

TEST_F(Handover, ClearZeroesTheCollectionsAndCountsButKeepsThePrePostList) {
  ConfigureBoard(0, 0, 0, 10.0);
  HandOver();
  ASSERT_EQ(AnalogInputCount, 1u);
  DigitalOutputCollection.stop_request[3] = 1;
  AnalogOutputCollection.channel_used[1][0][0] = 1;
  ASSERT_EQ(ClearHardwareCollections(), 1u);
  const auto zero = std::make_unique<AoHardwareCollection>();
  std::memset(zero.get(), 0, sizeof *zero);
  EXPECT_EQ(std::memcmp(&AnalogOutputCollection, zero.get(), sizeof *zero), 0);
  EXPECT_EQ(std::memcmp(&AnalogInputCollection, zero.get(), sizeof AnalogInputCollection), 0);
  EXPECT_EQ(std::memcmp(&DigitalInputCollection, zero.get(), sizeof DigitalInputCollection), 0);
  EXPECT_EQ(std::memcmp(&DigitalOutputCollection, zero.get(), sizeof DigitalOutputCollection), 0);
  EXPECT_EQ(AnalogInputCount + DigitalInputCount + AnalogOutputCount + DigitalOutputCount +
                PrePostTriggerCount,
            0u);
  EXPECT_EQ(PrePostTriggers.pre_trigger[0], 100u);
  EXPECT_EQ(broker_test::BrokerCalls(EntryPoint::TransmissionAI), 1u) << "clearing calls nobody";
}

}  // namespace
