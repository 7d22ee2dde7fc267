// The start sequence and the stop on synthetic devices: slot order, failures with their lines,
// buffers (every allocation counted), running state and the engine launch.
#include <functional>

#include "measurement_fixture.h"

namespace meas_test {
namespace {

using namespace brelix;

class StartStopTest : public MeasurementTest {
 protected:
  void Reset() {
    TearDown();
    SetUp();
    ui_.events.clear();
  }
  DeviceSettings& S(uint32_t d) { return DeviceSettingsArray[d]; }
  BoardDescription& B(uint32_t d) { return InstalledBoards[d]; }

  // Device 0 uses every host direction; device 1 the three multi-speed directions (analog output
  // double-buffered, digital output single-buffered); device 2 multi-speed analog inputs.
  void UseEveryDirection(bool withMultiSpeedInputs) {
    Configure(withMultiSpeedInputs ? 3 : 2);
    UseInputs(0, 0, 2);
    host()->AoUsedMask = 1;
    host()->DiUsedMask = 1;
    host()->DoUsedMask = 1;
    host()->CounterInputUsedMask = 1;
    host()->CounterOutputUsedMask = 1;
    B(1).DiMultiSpeedBuffers = 1;
    DigitalInputCollection.board_time_base_id[1] = 1500;
    DigitalInputCollection.channel_used[1][0][0] = 1;
    DigitalInputCollection.block_size[1] = 10;
    DigitalInputCollection.ring_length[1] = 3;
    AnalogOutputCollection.board_time_base_id[1] = 2000;
    AnalogOutputCollection.channel_used[1][0][0] = 1;
    AnalogOutputCollection.buffer_mode[1] = 1;
    AnalogOutputCollection.mode1_buffer_length[1] = 16;
    DigitalOutputCollection.board_time_base_id[1] = 2500;
    DigitalOutputCollection.channel_used[1][0][0] = 1;
    DigitalOutputCollection.buffer_mode[1] = 2;
    DigitalOutputCollection.mode2_buffer_length[1] = 16;
    if (withMultiSpeedInputs) UseMultiSpeedInputs(2, 2);
  }

  std::vector<std::string> Log() const { return CallLog(); }

  // Lines of the allocation failures, failing the first, second, ... allocation of the start
  // until it succeeds; after each refused start a stop frees everything it allocated.
  std::vector<uint32_t> AllocationFailureLines(const std::function<void()>& setup,
                                               bool beforeBoardStarts = true) {
    std::vector<uint32_t> lines;
    for (uint32_t n = 1; n < 100; ++n) {
      Reset();
      setup();
      const int32_t baseline = LiveMeasurementBlocks.load();
      FailAllocationNumber = n;
      const uint32_t result = DRV_StartMeas();
      FailAllocationNumber = 0;
      if (result == 1) break;
      if (ui_.events.empty() || !ui_.events.back().report || ui_.events.back().code != 6) {
        ADD_FAILURE() << "allocation " << n << " gave no report 6";
        break;
      }
      lines.push_back(ui_.events.back().line);
      // Before the board starts the refused start frees what it took; later the stop does.
      if (beforeBoardStarts) {
        EXPECT_EQ(LiveMeasurementBlocks.load(), baseline) << "allocation " << n;
      }
      EXPECT_EQ(DRV_StopMeas(), 1u);
      EXPECT_EQ(LiveMeasurementBlocks.load(), baseline) << "allocation " << n;
    }
    return lines;
  }
};

TEST_F(StartStopTest, HardwareStartAndStopCallTheSlotsInTheirOrder) {
  UseEveryDirection(false);
  ASSERT_EQ(DRV_StartMeas(), 1u);
  const std::vector<std::string> start = {
      "SearchCard:0", "CloseCard:0", "SearchCard:1", "CloseCard:1",
      "Init_Measurement:0", "Init_Measurement:1",
      "Init_AnalogInput_Phase_I:0", "Init_AnalogInput_Phase_II:0", "Init_AnalogOutput:0",
      "Init_DigitalInput:0", "Init_DigitalInput_Port:0", "Init_DigitalOutput:0",
      "Init_DigitalOutput_Port:0", "Init_Counter_V0:0", "Init_Counter_V1:0", "Init_Counter_V2:0",
      "Init_Counter_V3:0", "Init_Counter_V4:0", "Init_DigitalInput_MultiSpeed:1",
      "Init_AnalogOutput_MultiSpeed1:1", "Init_DigitalOutput_MultiSpeed2:1",
      "Init_AnalogInput_Phase_III:0"};
  EXPECT_EQ(Log(), start);
  EXPECT_EQ(MeasurementRunning.load(), 1u);
  EXPECT_EQ(EngineStatusWord.load(), uint32_t{kStatusMeasuring});
  EXPECT_EQ(std::string(MeasStatusRecord.StateText), "Measuring");
  EXPECT_NE(S(0).RawBlock, nullptr);
  EXPECT_NE(DigitalInputCollection.block_ring[1][4], 0u);
  EXPECT_EQ(DigitalInputCollection.block_ring[1][5], 0u);
  CallLog().clear();
  EXPECT_EQ(DRV_StopMeas(), 1u);
  const std::vector<std::string> stop = {
      "Done_Measurement:0", "Done_Measurement:1", "Done_AnalogInput:0", "Done_AnalogOutput:0",
      "Done_DigitalInput:0", "Done_DigitalInput_Port:0", "Done_DigitalOutput:0",
      "Done_DigitalOutput_Port:0", "Done_Counter_V0:0", "Done_Counter_V1:0", "Done_Counter_V2:0",
      "Done_Counter_V3:0", "Done_Counter_V4:0", "Done_DigitalInput_MultiSpeed:1",
      "Done_AnalogOutput_MultiSpeed1:1", "Done_DigitalOutput_MultiSpeed2:1"};
  EXPECT_EQ(Log(), stop);
  EXPECT_EQ(MeasurementRunning.load(), 0u);
  EXPECT_EQ(MeasStatusRecord.StateText[0], '\0');
  EXPECT_EQ(S(0).RawBlock, nullptr);
  EXPECT_EQ(DigitalInputCollection.block_ring[1][0], 0u);
  EXPECT_EQ(AnalogOutputCollection.mode1_buffer[0][1], 0u);
  EXPECT_EQ(S(0).AIChannelsUsed, 0u);
  EXPECT_EQ(S(1).MultiSpeedDIChannels, 0u);
}

TEST_F(StartStopTest, AFailingStartSlotRefusesWithItsLine) {
  struct Row {
    const char* slot;
    uint32_t device;
    uint32_t line;
  };
  const Row rows[] = {
      {"Init_Measurement", 0, 14}, {"Init_AnalogInput_Phase_I", 0, 84},
      {"Init_AnalogInput_Phase_II", 0, 152}, {"Init_AnalogOutput", 0, 184},
      {"Init_DigitalInput", 0, 204}, {"Init_DigitalInput_Port", 0, 206},
      {"Init_DigitalOutput", 0, 226}, {"Init_DigitalOutput_Port", 0, 228},
      {"Init_Counter_V0", 0, 248}, {"Init_Counter_V1", 0, 268}, {"Init_Counter_V2", 0, 291},
      {"Init_Counter_V3", 0, 294}, {"Init_Counter_V4", 0, 297},
      {"Init_DigitalInput_MultiSpeed", 1, 317}, {"Init_AnalogOutput_MultiSpeed1", 1, 344},
      {"Init_DigitalOutput_MultiSpeed2", 1, 390}, {"Init_AnalogInput_Phase_III", 0, 448},
  };
  for (const Row& row : rows) {
    Reset();
    UseEveryDirection(false);
    SlotResults()[std::string(row.slot) + ":" + std::to_string(row.device)] = 21 + row.line;
    EXPECT_EQ(DRV_StartMeas(), 0u) << row.slot;
    ASSERT_FALSE(ui_.events.empty()) << row.slot;
    EXPECT_EQ(ui_.events.back().code, 21 + row.line) << row.slot;
    EXPECT_EQ(ui_.events.back().title, "Model" + std::to_string(row.device)) << row.slot;
    EXPECT_EQ(ui_.events.back().line, row.line) << row.slot;
    EXPECT_EQ(MeasurementRunning.load(), 0u);
  }
}

TEST_F(StartStopTest, OtherModesCallTheirOwnSlots) {
  // A further device read value by value (kind 1) and a polling device (mode 512).
  Configure(2);
  S(0).ADChannelFromSlave = 1;
  UseInputs(0, 0, 1);
  UseInputs(1, 0, 1);
  EXPECT_EQ(DRV_StartMeas(), 1u);
  EXPECT_EQ(CallsOf("InitPolling_AnalogInput:1"), 1u);
  EXPECT_EQ(CallsOf("Init_AnalogInput_Phase_II:1"), 0u);
  CallLog().clear();
  DRV_StopMeas();
  EXPECT_EQ(CallsOf("DonePolling_AnalogInput:1"), 1u);
  EXPECT_EQ(CallsOf("Done_AnalogInput:0"), 1u);
  // Multi-speed output modes 2 and 1.
  Reset();
  UseEveryDirection(false);
  AnalogOutputCollection.buffer_mode[1] = 2;
  AnalogOutputCollection.mode2_buffer_length[1] = 16;
  DigitalOutputCollection.buffer_mode[1] = 1;
  DigitalOutputCollection.mode1_buffer_length[1] = 16;
  EXPECT_EQ(DRV_StartMeas(), 1u);
  EXPECT_EQ(CallsOf("Init_AnalogOutput_MultiSpeed2:1"), 1u);
  EXPECT_EQ(CallsOf("Init_DigitalOutput_MultiSpeed1:1"), 1u);
  DRV_StopMeas();
  EXPECT_EQ(CallsOf("Done_AnalogOutput_MultiSpeed2:1"), 1u);
  EXPECT_EQ(CallsOf("Done_DigitalOutput_MultiSpeed1:1"), 1u);
}

TEST_F(StartStopTest, AllocationFailuresReportTheirLinesAndTheStopFreesWhatWasTaken) {
  std::vector<uint32_t> expected = {324, 333};
  expected.insert(expected.end(), 5, 456);
  expected.push_back(473);
  expected.insert(expected.end(), 8, 483);
  expected.insert(expected.end(), {518, 525, 587});
  expected.insert(expected.end(), 5, 69);
  expected.insert(expected.end(), {324, 333});
  EXPECT_EQ(AllocationFailureLines([&] { UseEveryDirection(true); }), expected);
  EXPECT_EQ(AllocationFailureLines([&] {
              InternalDriverMode = kSimulationLastSetup;
              UseInputs(0, 0, 2);
            }),
            (std::vector<uint32_t>{52, 324, 333}));
  EXPECT_EQ(AllocationFailureLines([&] {
              UseMultiSpeedInputs(0, 2);
              S(0).Mode = 2;  // pre/post trigger
            }, false),
            (std::vector<uint32_t>{20, 30}));
}

TEST_F(StartStopTest, BlockMultipleBoxRefusesAndFreesTheBuffers) {
  B(0).BlockMultipleRequired = 1;
  B(0).BlockMultiple = 64;  // the engine block is 100
  UseInputs(0, 0, 1);
  const int32_t baseline = LiveMeasurementBlocks.load();
  EXPECT_EQ(DRV_StartMeas(), 0u);
  ASSERT_FALSE(ui_.events.empty());
  EXPECT_FALSE(ui_.events.back().report);
  EXPECT_EQ(ui_.events.back().title, "Model0");
  EXPECT_NE(ui_.events.back().text.find("64."), std::string::npos);
  EXPECT_EQ(LiveMeasurementBlocks.load(), baseline);
  EXPECT_EQ(CallsOf("Init_Measurement:0"), 0u);
}

TEST_F(StartStopTest, SampleLimitBoxRefusesAfterTheBoardStarts) {
  B(0).SampleLimitEnabled = 1;
  B(0).SampleLimit = 150;  // 100 samples x 2 channels exceed it
  UseInputs(0, 0, 2);
  EXPECT_EQ(DRV_StartMeas(), 0u);
  ASSERT_FALSE(ui_.events.empty());
  EXPECT_EQ(ui_.events.back().title, "Hardware driver");
  EXPECT_NE(ui_.events.back().text.find("Error 030"), std::string::npos);
  EXPECT_NE(ui_.events.back().text.find("75"), std::string::npos);
  EXPECT_EQ(MeasurementRunning.load(), 0u);
}

TEST_F(StartStopTest, ARingDeeperThanItsSlotsIsRefusedWithoutWritingPastThem) {
  UseMultiSpeedInputs(0, 2);
  AnalogInputCollection.ring_length[0] = 499;
  AnalogInputCollection.write_position[0] = 0xABCD;  // the word after the device's 500 slots
  EXPECT_EQ(DRV_StartMeas(), 0u);
  EXPECT_EQ(ui_.events.back().line, 69u);
  EXPECT_EQ(AnalogInputCollection.write_position[0], 0xABCDu);
}

TEST_F(StartStopTest, AFailingDoneSlotIsReportedAndEveryOtherDeviceIsStillStopped) {
  Configure(3);
  host()->AoUsedMask = 0x111;  // output 0 of each device
  ASSERT_EQ(DRV_StartMeas(), 1u);
  SlotResults()["Done_AnalogOutput:1"] = 31;
  SlotResults()["Done_AnalogOutput:2"] = 32;
  CallLog().clear();
  ui_.events.clear();
  EXPECT_EQ(DRV_StopMeas(), 0u);
  EXPECT_EQ(CallsOf("Done_AnalogOutput:2"), 1u);
  ASSERT_EQ(ui_.events.size(), 1u);  // the first failure only
  EXPECT_EQ(ui_.events[0].code, 31u);
  EXPECT_EQ(ui_.events[0].title, "Model1");
  EXPECT_EQ(ui_.events[0].line, 93u);
  EXPECT_EQ(S(2).AOChannelsUsed, 0u);
}

TEST_F(StartStopTest, SimulationCallsNoSlotButAllocatesAndStartsTheEngine) {
  InternalDriverMode = kSimulationLastSetup;
  UseInputs(0, 0, 2);
  EXPECT_EQ(DRV_StartMeas(), 1u);
  EXPECT_TRUE(Log().empty());
  EXPECT_NE(S(0).SimulatedBlock, nullptr);
  EXPECT_EQ(EngineLog(), (std::vector<std::string>{"timer"}));
  EXPECT_EQ(DRV_StopMeas(), 1u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(S(0).SimulatedBlock, nullptr);
  EXPECT_EQ(EngineLog(), (std::vector<std::string>{"timer", "halt", "wait 0", "wait threads"}));
}

TEST_F(StartStopTest, EngineLaunchFollowsTheThreadSettings) {
  struct Row {
    uint32_t ad;
    uint32_t di;
    bool diWanted;
    std::vector<std::string> start;
    std::vector<std::string> stop;
  };
  const Row rows[] = {
      {0, 0, true, {"timer"}, {"halt", "wait 6", "wait threads"}},
      {1, 1, true, {"thread 0", "thread 1"}, {"halt", "wait threads"}},
      {2, 1, false, {}, {"wait threads"}},
  };
  for (const Row& row : rows) {
    Reset();
    DeviceSettingsArray[0].ThreadSettings.AD.MMIThread = row.ad;
    DeviceSettingsArray[0].ThreadSettings.AD.DelayStopMeasurement = 3;
    DeviceSettingsArray[0].ThreadSettings.DI.MMIThread = row.di;
    UseInputs(0, 0, 1);
    if (row.diWanted) {
      Configure(2);
      DeviceSettingsArray[0].ThreadSettings.AD.MMIThread = row.ad;
      DeviceSettingsArray[0].ThreadSettings.AD.DelayStopMeasurement = 3;
      DeviceSettingsArray[0].ThreadSettings.DI.MMIThread = row.di;
      DigitalInputCollection.board_time_base_id[1] = 1600;
      DigitalInputCollection.channel_used[1][0][0] = 1;
      DigitalInputCollection.block_size[1] = 10;
    }
    EngineLog().clear();
    EXPECT_EQ(DRV_StartMeas(), 1u);
    EXPECT_EQ(EngineLog(), row.start) << row.ad;
    EngineLog().clear();
    DRV_StopMeas();
    EXPECT_EQ(EngineLog(), row.stop) << row.ad;
  }
}

TEST_F(StartStopTest, PollingStartsOnlyWithBlockOneAndAtMostFiveHertzPerRow) {
  struct Row {
    uint32_t block;
    double rate;
    uint32_t result;
  };
  for (const Row& row : {Row{1, 10.0, 1}, Row{1, 11.0, 0}, Row{2, 10.0, 0}}) {
    Reset();
    S(0).Mode = 1;  // ModeList[1]: polling
    UseInputs(0, 0, 2);
    host()->SamplingRate = row.rate;
    host()->BlockSizeParameters[1] = row.block;
    EXPECT_EQ(DRV_StartMeas(), row.result) << row.rate << " " << row.block;
    if (row.result == 0) {
      EXPECT_EQ(ui_.events.back().code, 45u);
      EXPECT_EQ(ui_.events.back().line, 47u);
    } else {
      EXPECT_EQ(InputRingPolling.load(), 1u);
      EXPECT_EQ(CallsOf("InitPolling_AnalogInput:0"), 1u);
    }
  }
}

TEST_F(StartStopTest, PollingBesideABlockDeviceIsRefusedSoTheRingHasOneWriter) {
  Configure(2);
  S(0).ADChannelFromSlave = 1;
  S(1).Mode = 1;  // polling
  UseInputs(0, 0, 1);
  UseInputs(1, 0, 1);
  host()->SamplingRate = 2.0;
  host()->BlockSizeParameters[1] = 1;
  EXPECT_EQ(DRV_StartMeas(), 0u);
  EXPECT_EQ(ui_.events.back().code, 45u);
  EXPECT_EQ(ui_.events.back().line, 47u);
}

TEST_F(StartStopTest, OnlyExpansionChannelsStartTheAnalogInputEngine) {
  AnalogInputCollection.expansion_flag[4] = 1;
  AnalogInputCollection.board_time_base_id[4] = 500;
  AnalogInputCollection.device_index[4] = 0;
  AnalogInputCollection.channel_used[4][0][0] = 1;
  AnalogInputCollection.channel_used[4][0][1] = 1;
  EXPECT_EQ(DRV_StartMeas(), 1u);
  EXPECT_EQ(S(0).Expansion[0].ExpansionChannelCount, 2u);
  EXPECT_EQ(S(0).Expansion[0].ExpansionCollectionEntry, 4u);
  EXPECT_EQ(CallsOf("Start_AnalogInput:0"), 1u);
  EXPECT_EQ(EngineLog(), (std::vector<std::string>{"timer"}));
  DRV_StopMeas();
  EXPECT_EQ(CallsOf("Done_AnalogInput_Phase_II:0"), 1u);
}

TEST_F(StartStopTest, StopWithoutBoundHardwareCallsNothingAndKeepsTheCounts) {
  UseInputs(0, 0, 1);
  ASSERT_EQ(DRV_StartMeas(), 1u);
  HardwareBound = 0;
  CallLog().clear();
  EXPECT_EQ(DRV_StopMeas(), 1u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(S(0).AIChannelsUsed, 1u);
  EXPECT_NE(S(0).RawBlock, nullptr);
  HardwareBound = 1;
}

TEST_F(StartStopTest, BufferFullSurvivesTheStop) {
  UseInputs(0, 0, 1);
  ASSERT_EQ(DRV_StartMeas(), 1u);
  std::memcpy(MeasStatusRecord.StateText, "Buffer full", 11);
  DRV_StopMeas();
  EXPECT_EQ(std::string(MeasStatusRecord.StateText, 11), "Buffer full");
}

TEST_F(StartStopTest, StartStopStartAndKillLeaveNoBuffer) {
  UseEveryDirection(true);
  const int32_t baseline = LiveMeasurementBlocks.load();
  ASSERT_EQ(DRV_StartMeas(), 1u);
  EXPECT_GT(LiveMeasurementBlocks.load(), baseline);
  EXPECT_EQ(DRV_StopMeas(), 1u);
  EXPECT_EQ(LiveMeasurementBlocks.load(), baseline);
  ASSERT_EQ(DRV_StartMeas(), 1u);
  // A second start while running is refused and allocates nothing.
  const int32_t running = LiveMeasurementBlocks.load();
  EXPECT_EQ(DRV_StartMeas(), 0u);
  EXPECT_EQ(ui_.events.back().code, 10u);
  EXPECT_EQ(LiveMeasurementBlocks.load(), running);
  // A refused start that is never stopped leaves nothing behind at the next start.
  MeasurementRunning = 0;
  SlotResults()["Init_Measurement:0"] = 21;
  EXPECT_EQ(DRV_StartMeas(), 0u);
  SlotResults().clear();
  ASSERT_EQ(DRV_StartMeas(), 1u);
  EXPECT_EQ(LiveMeasurementBlocks.load(), running);
  CallLog().clear();
  EXPECT_EQ(DRV_KillDevice(), 1u);  // stops the measurement, then frees the ring
  EXPECT_EQ(CallsOf("Done_Measurement:0"), 1u);
  EXPECT_EQ(MeasurementRunning.load(), 0u);
  EXPECT_EQ(LiveMeasurementBlocks.load(), baseline - 1);
}

}  // namespace
}  // namespace meas_test
