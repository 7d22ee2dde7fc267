// Every refusal of the measurement start checks and of DRV_TestStruct, one configuration each.
// Every case runs on synthetic descriptions; the "catalogue" column marks the refusals a catalogue
// model can reach, and those run once more on a catalogue model's description. The others are
// dormant with the shipped models. Not in the
// table: 37 needs a platform outside the NT family, and 53 at line 19 cannot arise, because a
// device's module selection counts either as multi-speed or as pre/post trigger, never as both.
#include <functional>

#include "engine/simulated_signals.h"
#include "measurement_fixture.h"

namespace meas_test {
namespace {

using namespace brelix;

struct Expected {
  bool report;       // error report (else a message box)
  uint32_t code;     // message number (box: string id at the start of the text is not checked)
  const char* title;
  uint32_t line;
  uint32_t result;
};

struct Case {
  const char* name;
  bool catalogue;  // reachable with a catalogue model
  std::function<void()> setup;
  Expected expected;
};

class StartChecksTest : public MeasurementTest {
 protected:
  void Reset() {
    TearDown();
    SetUp();
    ui_.events.clear();
  }
  // "VendorN" / "ModelN" of the synthetic devices, or the texts of the catalogue model.
  std::string TitleOf(const std::string& name) const {
    if (catalogueModel_ < 0 || name.size() < 6) return name;
    const uint32_t d = static_cast<uint32_t>(name.back() - '0');
    if (name.rfind("Vendor", 0) == 0) return InstalledBoards[0].Vendor;
    if (name.rfind("Model", 0) == 0) return InstalledBoards[d].ModelText;
    return name;
  }
  // Each case runs on synthetic devices; a case a catalogue model reaches runs on that model too.
  void RunCases(const std::vector<Case>& cases, uint32_t(__stdcall* call)()) {
    const int32_t model = FirstAnalogInputModel();
    ASSERT_GE(model, 0);
    for (const Case& c : cases) {
      for (int32_t form : {-1, model}) {
        if (form >= 0 && !c.catalogue) continue;
        catalogueModel_ = form;
        RunCase(c, call);
      }
    }
    catalogueModel_ = -1;
  }
  void RunCase(const Case& c, uint32_t(__stdcall* call)()) {
    {
      Reset();
      c.setup();
      const uint32_t result = call();
      EXPECT_EQ(result, c.expected.result) << c.name << " model " << catalogueModel_;
      ASSERT_FALSE(ui_.events.empty()) << c.name << " model " << catalogueModel_;
      const UiEvent& e = ui_.events.back();
      EXPECT_EQ(e.report, c.expected.report) << c.name;
      EXPECT_EQ(e.title, TitleOf(c.expected.title)) << c.name << " model " << catalogueModel_;
      if (c.expected.report) {
        EXPECT_EQ(e.code, c.expected.code) << c.name << " model " << catalogueModel_;
        EXPECT_EQ(e.line, c.expected.line) << c.name << " model " << catalogueModel_;
      } else {
        char id[16];
        std::snprintf(id, sizeof id, "%03u", c.expected.code);
        EXPECT_NE(e.text.find(id), std::string::npos) << c.name << ": " << e.text;
      }
      if (c.expected.code != kMessageExperimentRunning) {
        EXPECT_EQ(MeasurementRunning.load(), 0u) << c.name;
      }
    }
  }
  DeviceSettings& S(uint32_t d) { return DeviceSettingsArray[d]; }
  BoardDescription& B(uint32_t d) { return InstalledBoards[d]; }
  void PrePost(uint32_t d, uint32_t count, uint32_t first = 0) {
    UseMultiSpeedInputs(d, count, first);
    S(d).Mode = 2;  // ModeList[2]: pre/post trigger
  }
};

TEST_F(StartChecksTest, EveryStartRefusalReportsItsTripleAndResult) {
  const std::vector<Case> cases = {
      {"already running", true, [&] { MeasurementRunning = 1; }, {true, 10, "Vendor0", 3, 0}},
      {"hardware not bound", true, [&] { HardwareBound = 0; }, {true, 18, "Vendor0", 8, 1}},
      {"broker not available", true, [&] { PivlibAvailable = 0; }, {true, 52, "Vendor0", 22, 1}},
      {"513 scan rows", false,
       [&] {
         Configure(2);
         for (uint32_t d = 0; d < 2; ++d) {
           ChannelDeviceMap.AnalogInput[d].FirstMaskWord = 0;
           ChannelDeviceMap.AnalogInput[d].LastMaskWord = 31;
           ChannelDeviceMap.AnalogInput[d].ChannelCount = 512;
         }
         for (uint16_t& w : host()->AiUsedMasks) w = 0xFFFF;
       },
       {false, 24, "Hardware driver", 0, 1}},
      {"search fails, card closed after use", true,
       [&] {
         UseInputs(0, 0, 1);
         SlotResults()["SearchCard:0"] = 11;
       },
       {true, 11, "Model0", 24, 1}},
      {"search fails, card kept open", false,
       [&] {
         Configure(2);
         B(1).KeepCardOpen = 1;
         SlotResults()["SearchCard:1"] = 11;
       },
       {true, 11, "Model1", 40, 1}},
      {"high-speed digital inputs", false,
       [&] {
         B(0).CounterFlags[1] = 1;
         UseInputs(0, 0, 1);
         host()->DiUsedMask = 1;
       },
       {true, 22, "Model0", 217, 0}},
      {"limited multi-channel rate", false,
       [&] {
         B(0).RateLimitEnabled = 1;
         B(0).LimitedRateMax = 500.0;
         UseInputs(0, 0, 2);
       },
       {true, 41, "Model0", 34, 0}},
      {"rate below RateMin of driving device 1", true,
       [&] {
         Configure(2);
         UseInputs(1, 0, 2);
         B(1).RateMin = 600.0;
       },
       {true, 32, "Model1", 10, 0}},
      {"rate above RateMax", true,
       [&] {
         Configure(2);
         UseInputs(1, 0, 2);
         B(1).RateMax = 400.0;
       },
       {true, 32, "Model1", 16, 0}},
      {"rate below SecondRateMin", true,
       [&] {
         Configure(2);
         UseInputs(1, 0, 2);
         B(1).SecondRateMin = 600.0;
       },
       {true, 32, "Model1", 22, 0}},
      {"rate above SecondRateMax", true,
       [&] {
         Configure(2);
         UseInputs(1, 0, 2);
         B(1).SecondRateMax = 400.0;
       },
       {true, 32, "Model1", 28, 0}},
      {"inputs on devices 1 and 2", true,
       [&] {
         Configure(3);
         UseInputs(1, 0, 1);
         UseInputs(2, 0, 1);
       },
       {true, 33, "Vendor0", 40, 0}},
      {"inputs on device 1 only", true,
       [&] {
         Configure(2);
         UseInputs(1, 0, 1);
       },
       {true, 39, "Vendor0", 50, 0}},
      {"two input devices, no slave channels (before the digital-input rule)", true,
       [&] {
         Configure(2);
         UseInputs(0, 0, 1);
         UseInputs(1, 0, 1);
         host()->DiUsedMask = 1;
       },
       {true, 49, "Vendor0", 7, 0}},
      {"two input devices with digital inputs", true,
       [&] {
         Configure(2);
         S(0).ADChannelFromSlave = 1;
         UseInputs(0, 0, 1);
         UseInputs(1, 0, 1);
         host()->SecondDiUsedMask = 1;
       },
       {true, 43, "Vendor0", 13, 0}},
      {"two input devices with counter inputs", true,
       [&] {
         Configure(2);
         S(0).ADChannelFromSlave = 1;
         UseInputs(0, 0, 1);
         UseInputs(1, 0, 1);
         host()->CounterInputUsedMask = 1;
       },
       {true, 44, "Vendor0", 19, 0}},
      {"two input devices with analog outputs", true,
       [&] {
         Configure(2);
         S(0).ADChannelFromSlave = 1;
         UseInputs(0, 0, 1);
         UseInputs(1, 0, 1);
         host()->AoUsedMask = 1;
       },
       {true, 48, "Vendor0", 25, 0}},
      {"two input devices with digital outputs", true,
       [&] {
         Configure(2);
         S(0).ADChannelFromSlave = 1;
         UseInputs(0, 0, 1);
         UseInputs(1, 0, 1);
         host()->DoUsedMask = 1;
       },
       {true, 46, "Vendor0", 31, 0}},
      {"two input devices with counter outputs", true,
       [&] {
         Configure(2);
         S(0).ADChannelFromSlave = 1;
         UseInputs(0, 0, 1);
         UseInputs(1, 0, 1);
         host()->CounterOutputUsedMask = 1;
       },
       {true, 47, "Vendor0", 37, 0}},
      {"worksheet and multi-speed inputs on one device", true,
       [&] {
         UseInputs(0, 0, 1);
         UseMultiSpeedInputs(0, 2);
       },
       {true, 53, "Model0", 7, 0}},
      {"worksheet and pre/post inputs on one device", false,
       [&] {
         UseInputs(0, 0, 1);
         PrePost(0, 2);
       },
       {true, 53, "Model0", 13, 0}},
      {"list must start at 0: scan rows", false,
       [&] {
         B(0).SequentialChannelsRequired = 1;
         UseInputs(0, 1, 2);
       },
       {true, 17, "Model0", 36, 0}},
      {"list must start at 0: multi-speed", false,
       [&] {
         B(0).SequentialChannelsRequired = 1;
         UseMultiSpeedInputs(0, 2, 1);
       },
       {true, 17, "Model0", 54, 0}},
      {"list must start at 0: pre/post", false,
       [&] {
         B(0).SequentialChannelsRequired = 1;
         PrePost(0, 2, 1);
       },
       {true, 17, "Model0", 70, 0}},
      {"list must be contiguous: worksheet", false,
       [&] {
         B(0).SequentialChannelsRequired = 2;
         UseInputs(0, 0, 1);
         UseInputs(0, 2, 1);
       },
       {true, 59, "Model0", 109, 0}},
      {"list must be contiguous: multi-speed", false,
       [&] {
         B(0).SequentialChannelsRequired = 2;
         UseMultiSpeedInputs(0, 1, 0);
         UseMultiSpeedInputs(0, 1, 2);
       },
       {true, 59, "Model0", 143, 0}},
      {"list must be contiguous: pre/post", false,
       [&] {
         B(0).SequentialChannelsRequired = 2;
         PrePost(0, 1, 1);
         PrePost(0, 1, 3);
       },
       {true, 59, "Model0", 174, 0}},
      {"same range: worksheet", false,
       [&] {
         B(0).SameRangeRequired = 1;
         UseInputs(0, 0, 2);
         host()->ChannelGains[1].RangeIndex = 3;
       },
       {true, 40, "Model0", 31, 0}},
      {"same range: multi-speed", false,
       [&] {
         B(0).SameRangeRequired = 1;
         UseMultiSpeedInputs(0, 2);
         AnalogInputCollection.range_index[0][0][1] = 2;
       },
       {true, 40, "Model0", 49, 0}},
      {"same range: pre/post", false,
       [&] {
         B(0).SameRangeRequired = 1;
         PrePost(0, 2);
         AnalogInputCollection.range_index[0][0][1] = 2;
       },
       {true, 40, "Model0", 71, 0}},
  };
  RunCases(cases, &DRV_StartMeas);
}

TEST_F(StartChecksTest, EveryTestStructRefusalReportsItsTriple) {
  const std::vector<Case> cases = {
      {"no ring", true, [&] { DRV_SetInputBufferSize(0); }, {true, 6, "Vendor0", 12, 0}},
      {"host block 0", true, [&] { host()->HostBlockSize = 0; }, {true, 3, "Vendor0", 57, 0}},
      {"ring cannot grow to two host blocks", true,
       [&] {
         host()->HostBlockSize = 3000;
         FailAllocationNumber = 1;
       },
       {true, 6, "Vendor0", 55, 0}},  // after the ring's own report at line 28
      {"rate above the limit", true, [&] { host()->SamplingRate = 2e5; }, {true, 16, "Vendor0", 63, 0}},
      {"ring size smaller than one host block", true,
       [&] { host()->InputRingWords = 50; },
       {true, 6, "Vendor0", 55, 0}},
      {"block size not a multiple of the sample limit", false,
       [&] {
         B(0).BufferLimitCheck = 1;
         B(0).SampleLimit = 64;
         UseInputs(0, 0, 1);
       },
       {false, 38, "Model0", 0, 0}},
  };
  RunCases(cases, &DRV_TestStruct);
}

TEST_F(StartChecksTest, TestStructCorrectsTheRecordAndAcceptsTheNextCall) {
  host()->SamplingRate = 2e5;
  EXPECT_EQ(DRV_TestStruct(), 0u);
  EXPECT_EQ(host()->SamplingRate, 1e5);
  host()->HostBlockSize = 300;
  host()->InputRingWords = 131072;
  EXPECT_EQ(DRV_TestStruct(), 1u);
  EXPECT_EQ(InputRing.Size.load(), 130800u);
  EXPECT_EQ(host()->InputRingWords, 130800u);
  EXPECT_EQ(InputRing.HostBlock.load(), 300u);
  for (uint32_t v : host()->HostValues) EXPECT_EQ(v, 1u);
  EXPECT_EQ(BlockSizeDialogPending.load(), 1u);
  // A host block larger than half the ring enlarges it.
  host()->HostBlockSize = 70000;
  host()->InputRingWords = 140000;
  EXPECT_EQ(DRV_TestStruct(), 1u);
  EXPECT_EQ(InputRing.Size.load(), 140000u);
}

TEST_F(StartChecksTest, TestStructRateGridBoxSetsTheRateAndGoesOn) {
  B(0).RateGridEnabled = 1;
  B(0).RateMin = 250.0;
  UseInputs(0, 0, 2);
  EXPECT_EQ(DRV_TestStruct(), 1u);
  EXPECT_EQ(host()->SamplingRate, 500.0);
  ASSERT_EQ(ui_.events.size(), 1u);
  EXPECT_EQ(ui_.events[0].title, "Hardware driver");
  EXPECT_NE(ui_.events[0].text.find("Error 029"), std::string::npos);
  EXPECT_NE(ui_.events[0].text.find("250.0000"), std::string::npos);
}

TEST_F(StartChecksTest, TestStructExtraSlotFailureRefusesSilently) {
  B(0).Routines.Extra14 = [](auto... a) -> uint32_t { return Record("Extra14", a...) + 5; };
  EXPECT_EQ(DRV_TestStruct(), 0u);
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_EQ(CallsOf("Extra14:0"), 1u);
}

TEST_F(StartChecksTest, ScanTableOrdersRowsByDeviceAndChannelAndCountsUse) {
  Configure(2);
  UseInputs(0, 3, 1);
  UseInputs(0, 5, 2);
  host()->AoUsedMask = 0x3 << 4;        // device 1's outputs 0 and 1
  host()->SecondDiUsedMask = 0x1;       // device 0's port 0
  EXPECT_EQ(DRV_StartMeas(), 1u);
  ASSERT_EQ(ScanRowCount, 3u);
  EXPECT_EQ(ScanTable[0].Channel, 3);
  EXPECT_EQ(ScanTable[1].Channel, 5);
  EXPECT_EQ(ScanTable[2].Channel, 6);
  EXPECT_EQ(ScanTable[2].Ordinal, 2u);
  EXPECT_EQ(DeviceSettingsArray[0].AIChannelsUsed, 3u);
  EXPECT_EQ(DeviceSettingsArray[1].AOChannelsUsed, 2u);
  EXPECT_EQ(DeviceSettingsArray[0].DIPortsUsed, 1u);
  EXPECT_EQ(AIDeviceCount, 1u);
  EXPECT_EQ(DrivingDevice, 0u);
  EXPECT_EQ(EngineBlockSize, 100u);
  EXPECT_EQ(InstalledBoards[0].AcquisitionKind, 0u);
  EXPECT_EQ(InstalledBoards[1].AcquisitionKind, 1u);
}

TEST_F(StartChecksTest, MultiSpeedCountsFollowTheTimeBaseRanges) {
  Configure(4);
  UseMultiSpeedInputs(0, 3);
  UseMultiSpeedInputs(1, 3);
  AnalogInputCollection.board_time_base_id[1] = 1500;  // not an analog-input module
  AnalogInputCollection.channel_used[2][0][0] = 7;     // a flag other than 1 counts once
  AnalogInputCollection.board_time_base_id[2] = 1499;
  DigitalInputCollection.board_time_base_id[3] = 1500;
  DigitalInputCollection.channel_used[3][0][0] = 1;
  AnalogOutputCollection.board_time_base_id[3] = 2000;
  AnalogOutputCollection.channel_used[3][0][1] = 1;
  DigitalOutputCollection.board_time_base_id[3] = 2499;
  DigitalOutputCollection.channel_used[3][0][1] = 1;
  DRV_StartMeas();
  EXPECT_EQ(DeviceSettingsArray[0].MultiSpeedAIChannels, 3u);
  EXPECT_EQ(DeviceSettingsArray[1].MultiSpeedAIChannels, 0u);
  EXPECT_EQ(DeviceSettingsArray[2].MultiSpeedAIChannels, 1u);
  EXPECT_EQ(DeviceSettingsArray[3].MultiSpeedDIChannels, 1u);
  EXPECT_EQ(DeviceSettingsArray[3].MultiSpeedAOChannels, 1u);
  EXPECT_EQ(DeviceSettingsArray[3].MultiSpeedDOChannels, 0u);
  EXPECT_EQ(ThreadWanted[kEngineDI], 1u);
  EXPECT_EQ(ThreadWanted[kEngineAO], 1u);
  EXPECT_EQ(ThreadWanted[kEngineDO], 0u);
}

TEST_F(StartChecksTest, ResetAtStartClearsStatusRingAndSimulationStateByMode) {
  for (uint32_t mode : {kHardwareLastSetup, kSimulationLastSetup}) {
    InternalDriverMode = mode;
    MeasStatusRecord.FillPercentage = 9;
    InputRing.Overflow = 1;
    InputRing.WritePosition = 10;
    AIOverrunCount[3] = 5;
    SimulatedClockAIState.Reference[3] = 1;
    SimulatedPhaseDI[3][511] = 2.0f;
    DRV_StartMeas();
    DRV_StopMeas();
    EXPECT_EQ(MeasStatusRecord.FillPercentage, 0u);
    EXPECT_EQ(InputRing.Overflow.load(), 0u);
    EXPECT_EQ(InputRing.WritePosition.load(), 0u);
    const bool hardware = mode == kHardwareLastSetup;
    EXPECT_EQ(AIOverrunCount[3], hardware ? 0u : 5u);
    EXPECT_EQ(SimulatedClockAIState.Reference[3], hardware ? 1u : 0xFFFFFFFFu);
    EXPECT_EQ(SimulatedPhaseDI[3][511], hardware ? 2.0f : 0.0f);
  }
}

TEST_F(StartChecksTest, ModeSelectRuleTwoSetsTheModeByDevice) {
  B(0).ModeSelectRule = 2;
  S(0).Mode = 1;
  UseInputs(0, 0, 1);
  DRV_StartMeas();
  EXPECT_EQ(S(0).Mode, 0u);
}

}  // namespace
}  // namespace meas_test
