// The status call: the status word, the answers to the modules' single-value requests, the
// pre/post-trigger steps and the clearing of digital-output stop requests while idle.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "broker/broker_binding.h"
#include "broker/broker_calls.h"
#include "broker/meas_status.h"
#include "engine/channel_use.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "broker_fixture.h"
#include "catalogue/board_description.h"
#include "core/exports.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace {

using namespace brelix;
using broker_test::ReadBroker;
using broker_test::WriteBroker;
using pivlib_test::Item;
using pivlib_test::PollingAI;
using pivlib_test::PollingDI;

// What the recording board routines saw.
std::vector<std::string> g_calls;
uint32_t g_step_result[5] = {};
uint32_t g_state_seen_by_step1 = 0;

uint32_t InitPolling(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t d,
                     AiHardwareCollection*) {
  g_calls.push_back("InitPolling " + std::to_string(d));
  return 0;
}
uint32_t ReadSingle(BoardDescription*, DeviceSettings*, uint32_t channel, double* value,
                    ErrorReport*, HostDeviceInfo*, uint32_t d, AiHardwareCollection*) {
  g_calls.push_back("ReadSingle " + std::to_string(d) + " " + std::to_string(channel));
  *value = 1.5;
  return 21;  // ignored
}
uint32_t DonePolling(BoardDescription*, DeviceSettings*, ErrorReport*, uint32_t d,
                     AiHardwareCollection*) {
  g_calls.push_back("DonePolling " + std::to_string(d));
  return 0;
}
uint32_t InitDigital(BoardDescription*, DeviceSettings*, ErrorReport*, uint32_t d) {
  g_calls.push_back("InitDI " + std::to_string(d));
  return 0;
}
uint32_t ExecuteDigital(BoardDescription*, DeviceSettings*, uint32_t channel, uint32_t port,
                        uint32_t* value, ErrorReport*, uint32_t d) {
  g_calls.push_back("ExecuteDI " + std::to_string(d) + " " + std::to_string(channel) + " " +
                    std::to_string(port));
  *value = 0xA5;
  return 0;
}
uint32_t DoneDigital(BoardDescription*, DeviceSettings*, ErrorReport*, uint32_t d) {
  g_calls.push_back("DoneDI " + std::to_string(d));
  return 0;
}
uint32_t Step1(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
               AiHardwareCollection*, PrePostTriggerList* list) {
  g_calls.push_back("Step1");
  g_state_seen_by_step1 = list->trigger_state[0];
  return g_step_result[1];
}
uint32_t Step2(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
               AiHardwareCollection*, PrePostTriggerList*) {
  g_calls.push_back("Step2");
  return g_step_result[2];
}
uint32_t Step3(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
               AiHardwareCollection*, PrePostTriggerList*) {
  g_calls.push_back("Step3");
  return g_step_result[3];
}
uint32_t Step4(BoardDescription*, DeviceSettings*, ErrorReport*, uint32_t, AiHardwareCollection*,
               PrePostTriggerList*) {
  g_calls.push_back("Step4");
  return g_step_result[4];
}

class StatusCall : public broker_test::BoundBroker {
 protected:
  void SetUp() override {
    ASSERT_EQ(PivlibAvailable.load(), 1u);
    std::memset(InstalledBoards, 0, sizeof InstalledBoards);
    std::memset(DeviceSettingsArray, 0, sizeof DeviceSettingsArray);
    std::memset(HardwareDescriptionTable, 0, sizeof HardwareDescriptionTable);
    std::memset(&PrePostTriggers, 0, sizeof PrePostTriggers);
    std::memset(&AnalogInputCollection, 0, sizeof AnalogInputCollection);
    std::memset(&DigitalInputCollection, 0, sizeof DigitalInputCollection);
    host_ = std::make_unique<HostDeviceInfo>();
    HostRecord = host_.get();
    InternalDriverMode = kSimulationLastSetup;
    HardwareBound = 0;
    MeasurementRunning = 0;
    EngineStatusWord = 0;
    g_calls.clear();
    std::memset(g_step_result, 0, sizeof g_step_result);
    broker_test::ResetBroker();
    for (uint32_t d = 0; d < 2; ++d) {
      BoardDescription& b = InstalledBoards[d];
      b.InputChannels[0] = 16;
      b.Routines.InitPolling_AnalogInput = InitPolling;
      b.Routines.ReadSingle_AnalogInput = ReadSingle;
      b.Routines.DonePolling_AnalogInput = DonePolling;
      b.Routines.Init_DigitalInput = InitDigital;
      b.Routines.Execute_DigitalInput = ExecuteDigital;
      b.Routines.Done_DigitalInput = DoneDigital;
      b.Routines.TriggerStep1_AnalogInput = Step1;
      b.Routines.TriggerStep2_AnalogInput = Step2;
      b.Routines.TriggerStep3_AnalogInput = Step3;
      b.Routines.TriggerStep4_AnalogInput = Step4;
      HardwareDescriptionTable[d].DiGroup.Count = 2;
    }
    DeviceSettingsArray[0].NumInstalledBoards = 2;
  }
  void TearDown() override { HostRecord = nullptr; }

  static void UseBoundHardware() {
    InternalDriverMode = kHardwareLastSetup;
    HardwareBound = 1;
  }
  static PollingAI RequestAI(uint32_t board, uint32_t channel, uint32_t state = 1) {
    PollingAI request{};
    request.board = board;
    request.channel = channel;
    request.range_item[0] = 4;
    request.state = state;
    EXPECT_TRUE(WriteBroker(Item::PollingAI, request));
    EXPECT_NE(DRV_GetMeasInfoEx(), nullptr);
    PollingAI answer{};
    EXPECT_TRUE(ReadBroker(Item::PollingAI, &answer));
    return answer;
  }
  static PollingDI RequestDI(uint32_t board, uint32_t port) {
    PollingDI request{board, port, 0x1234, 1};
    EXPECT_TRUE(WriteBroker(Item::PollingDI, request));
    EXPECT_NE(DRV_GetMeasInfoEx(), nullptr);
    PollingDI answer{};
    EXPECT_TRUE(ReadBroker(Item::PollingDI, &answer));
    return answer;
  }
  static uint32_t TriggerState(uint32_t d) {
    PrePostTriggerList list{};
    EXPECT_TRUE(ReadBroker(Item::PrePostTrigger, &list));
    return list.trigger_state[d];
  }
  static void RequestTriggerStart(uint32_t d) {
    PrePostTriggerList list{};
    list.trigger_state[d] = 1;
    const uint32_t count = 1;
    ASSERT_TRUE(WriteBroker(Item::PrePostTrigger, list, &count));
  }

  std::unique_ptr<HostDeviceInfo> host_;
};

TEST_F(StatusCall, ReturnsTheRecordWithTheStatusWordAndTellsTheModulesTheRunState) {
  EngineStatusWord = kStatusMeasuring;
  MeasurementRunning = 1;
  EXPECT_EQ(DRV_GetMeasInfoEx(), &MeasStatusRecord);
  EXPECT_EQ(MeasStatusRecord.StatusWord, kStatusMeasuring);
  pivlib_test::ToolkitInfo toolkit{};
  ASSERT_TRUE(ReadBroker(Item::ToolkitInfo, &toolkit));
  EXPECT_EQ(toolkit.running, 1u);
  EXPECT_EQ(broker_test::BrokerCalls(pivlib_test::EntryPoint::InfoFromDrvToolkit, 0), 1u);

  HostRecord = nullptr;
  EXPECT_EQ(DRV_GetMeasInfoEx(), nullptr) << "a usable broker and no host record";
}

TEST_F(StatusCall, AnalogInputRequestIsAnsweredWithASimulatedValue) {
  for (int i = 0; i < 20; ++i) {
    PollingAI answer = RequestAI(1, 3);
    EXPECT_EQ(answer.state, 2u);
    EXPECT_GE(answer.value, 0.0);
    EXPECT_LT(answer.value, 2.0);
    EXPECT_EQ(answer.board, 1u);
    EXPECT_EQ(answer.range_item[0], 4u) << "the range item is passed on";
  }
  EXPECT_TRUE(g_calls.empty()) << "simulation touches no board";
}

TEST_F(StatusCall, AnalogInputRequestReadsTheBoardWithBoundHardware) {
  UseBoundHardware();
  PollingAI answer = RequestAI(1, 3);
  EXPECT_EQ(answer.state, 2u);
  EXPECT_EQ(answer.value, 1.5);
  const std::vector<std::string> expected = {"InitPolling 1", "ReadSingle 1 3", "DonePolling 1"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(StatusCall, RequestsOutsideTheConfiguredDevicesAreRefused) {
  struct Case {
    const char* what;
    uint32_t board, channel;
    bool bound;
  };
  const Case cases[] = {
      {"device not configured", 2, 0, true},
      {"device far out", 0xFFFFFFFFu, 0, true},
      {"channel beyond the device", 1, 16, true},
      {"channel far out", 0, 0x80000000u, true},
      {"hardware mode without bound hardware", 0, 0, false},
  };
  for (const Case& c : cases) {
    InternalDriverMode = kHardwareLastSetup;
    HardwareBound = c.bound ? 1 : 0;
    g_calls.clear();
    PollingAI answer = RequestAI(c.board, c.channel);
    EXPECT_EQ(answer.state, 2u) << c.what;
    EXPECT_EQ(answer.value, 0.0) << c.what;
    EXPECT_TRUE(g_calls.empty()) << c.what;
  }
  // The eleventh device has no place in the collections either.
  DeviceSettingsArray[0].NumInstalledBoards = 11;
  UseBoundHardware();
  g_calls.clear();
  EXPECT_EQ(RequestAI(10, 0).value, 0.0);
  EXPECT_TRUE(g_calls.empty());
  PollingDI di = RequestDI(10, 0);
  EXPECT_EQ(di.state, 2u);
  EXPECT_EQ(di.value, 0u);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(StatusCall, RequestsInOtherStatesGoBackUnchanged) {
  UseBoundHardware();
  for (uint32_t state : {0u, 2u, 7u}) {
    PollingAI request{};
    request.board = 0;
    request.value = 0.75;
    request.state = state;
    ASSERT_TRUE(WriteBroker(Item::PollingAI, request));
    DRV_GetMeasInfoEx();
    PollingAI answer{};
    ASSERT_TRUE(ReadBroker(Item::PollingAI, &answer));
    EXPECT_EQ(answer.state, state);
    EXPECT_EQ(answer.value, 0.75);
  }
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(StatusCall, DigitalInputRequestIsAnsweredInBothModes) {
  for (int i = 0; i < 20; ++i) {
    PollingDI answer = RequestDI(0, 1);
    EXPECT_EQ(answer.state, 2u);
    EXPECT_LT(answer.value, 100000u);
  }
  EXPECT_TRUE(g_calls.empty());

  UseBoundHardware();
  PollingDI answer = RequestDI(1, 1);
  EXPECT_EQ(answer.state, 2u);
  EXPECT_EQ(answer.value, 0xA5u);
  const std::vector<std::string> expected = {"InitDI 1", "ExecuteDI 1 1 1", "DoneDI 1"};
  EXPECT_EQ(g_calls, expected) << "the port goes as channel and as port";

  g_calls.clear();
  answer = RequestDI(1, 2);  // the device has two input ports
  EXPECT_EQ(answer.state, 2u);
  EXPECT_EQ(answer.value, 0u);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(StatusCall, PrePostTriggerWalksOneStepPerCall) {
  UseBoundHardware();
  DeviceSettingsArray[0].PrePostAIChannels = 2;
  RequestTriggerStart(0);
  const uint32_t expected_states[] = {2, 3, 4, 0, 0};
  const char* expected_calls[] = {"Step1", "Step2", "Step3", "Step4", nullptr};
  for (int i = 0; i < 5; ++i) {
    g_calls.clear();
    DRV_GetMeasInfoEx();
    EXPECT_EQ(TriggerState(0), expected_states[i]) << "call " << i;
    if (expected_calls[i] != nullptr) {
      ASSERT_EQ(g_calls.size(), 1u) << "call " << i;
      EXPECT_EQ(g_calls[0], expected_calls[i]);
    } else {
      EXPECT_TRUE(g_calls.empty());
    }
  }
  EXPECT_EQ(g_state_seen_by_step1, 2u) << "the state moves on before the first step runs";
}

TEST_F(StatusCall, PrePostTriggerFailuresAndEmptySlots) {
  UseBoundHardware();
  DeviceSettingsArray[0].PrePostAIChannels = 1;

  // A second step that keeps failing holds the device in state 2.
  RequestTriggerStart(0);
  g_step_result[2] = 1;
  for (int i = 0; i < 4; ++i) DRV_GetMeasInfoEx();
  EXPECT_EQ(TriggerState(0), 2u);

  // A failing first step falls back to idle and is reported.
  EXPECT_TRUE(ui_->calls.empty());
  RequestTriggerStart(0);
  g_step_result[1] = 11;
  DRV_GetMeasInfoEx();
  EXPECT_EQ(TriggerState(0), 0u);
  ASSERT_EQ(ui_->calls.size(), 1u);
  EXPECT_EQ(ui_->calls[0].kind, UiCallKind::Dialog);
  EXPECT_EQ(ui_->calls[0].templateId, 10005u) << "the error report";
  ui_->calls.clear();

  // An empty first step slot goes back to idle without a call.
  InstalledBoards[0].Routines.TriggerStep1_AnalogInput = nullptr;
  RequestTriggerStart(0);
  g_calls.clear();
  DRV_GetMeasInfoEx();
  EXPECT_EQ(TriggerState(0), 0u);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(StatusCall, PrePostTriggerLeavesDevicesAloneThatItMustNotStep) {
  // Device 1 has no pre/post channels; and no step runs in simulation.
  UseBoundHardware();
  RequestTriggerStart(1);
  DRV_GetMeasInfoEx();
  EXPECT_EQ(TriggerState(1), 1u);
  InternalDriverMode = kSimulationLastSetup;
  DeviceSettingsArray[1].PrePostAIChannels = 1;
  DRV_GetMeasInfoEx();
  EXPECT_EQ(TriggerState(1), 1u);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(StatusCall, DigitalOutputStopRequestsAreClearedOnlyWhileIdle) {
  auto block = std::make_unique<DoHardwareCollection>();
  std::memset(block.get(), 0, sizeof *block);
  block->stop_request[2] = 1;
  block->stop_request[3] = 2;
  block->stop_word[2] = 0xF0;
  const uint32_t count = 4;
  ASSERT_TRUE(WriteBroker(Item::DigitalOutput, *block, &count));

  MeasurementRunning = 1;
  DRV_GetMeasInfoEx();
  ASSERT_TRUE(ReadBroker(Item::DigitalOutput, block.get()));
  EXPECT_EQ(block->stop_request[2], 1u);

  MeasurementRunning = 0;
  DRV_GetMeasInfoEx();
  uint32_t got_count = 0;
  ASSERT_TRUE(ReadBroker(Item::DigitalOutput, block.get(), &got_count));
  EXPECT_EQ(block->stop_request[2], 0u);
  EXPECT_EQ(block->stop_request[3], 2u);
  EXPECT_EQ(block->stop_word[2], 0xF0u);
  EXPECT_EQ(got_count, 4u);
}

TEST_F(StatusCall, WithoutTheBrokerOnlyTheStatusWordIsRefreshed) {
  ReleaseMultiSpeedLibrary();
  HostRecord = nullptr;
  EngineStatusWord = kStatusInputOverrun;
  EXPECT_EQ(DRV_GetMeasInfoEx(), &MeasStatusRecord);
  EXPECT_EQ(MeasStatusRecord.StatusWord, kStatusInputOverrun);
  BindMultiSpeedLibrary();
  ASSERT_EQ(PivlibAvailable.load(), 1u);
}

}  // namespace
