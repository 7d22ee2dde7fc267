// Single values: the gate by driver mode, routing to the slots, numbers inside the device, and
// host numbers beyond the configuration.
#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/exports.h"
#include "hostinfo/port_kind.h"
#include "output/single_values.h"
#include "output_fixture.h"

namespace output_test {
namespace {

using namespace brelix;

class SingleValueTest : public OutputTest {
 protected:
  // Device 0: 2 D/A channels, 2 DI and 2 DO ports, 1 counter input, 1 counter output.
  // Device 1: 4 D/A channels, 3 DI and 3 DO ports, 2 counter inputs, 2 counter outputs.
  void TwoDevices() {
    AddDevice(2, 2, 2, 1, 1);
    AddDevice(4, 3, 3, 2, 2);
    Configure();
  }
  std::vector<uint32_t> Slots() const {
    std::vector<uint32_t> slots;
    for (const SlotCall& c : Calls()) slots.push_back(c.slot);
    return slots;
  }
  void WriteIni(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, folder_.PathOf("Brelix.INI").c_str());
  }
};

// Every call of the six in each mode, with the hardware bound or not.
TEST_F(SingleValueTest, GateByModeAndBinding) {
  TwoDevices();
  for (uint32_t mode = 0; mode <= 5; ++mode) {
    for (int32_t bound : {0, 1}) {
      SetMode(mode, bound);
      Calls().clear();
      double volts = -1.0;
      const int32_t ai = DRV_ReadAnalogInputPolling(0, 1, &volts, 0);
      const uint32_t ao = DRV_WriteAnalogOutput(0, 100);
      const int32_t dout = DRV_WriteDigitalOutput(0, 1);
      const uint32_t ct = DRV_WriteCounterOutput(0, 5);
      const uint32_t di = DRV_ReadDigitalInput(0x40000000);
      const uint32_t ci = DRV_ReadCounterInput(0);
      const std::string where = "mode " + std::to_string(mode) + " bound " + std::to_string(bound);
      if (mode >= 3) {
        EXPECT_TRUE(Calls().empty()) << where;
        EXPECT_EQ(ai, 1) << where;
        EXPECT_GE(volts, 0.0) << where;
        EXPECT_LT(volts, 2.0) << where;
        EXPECT_EQ(ao, 1u) << where;
        EXPECT_EQ(dout, 1) << where;
        EXPECT_EQ(ct, 1u) << where;
        EXPECT_LT(di, 100000u) << where;
        EXPECT_LT(ci, 1000u) << where;
      } else if (bound == 0) {
        EXPECT_TRUE(Calls().empty()) << where;
        EXPECT_EQ(ai, 0) << where;
        EXPECT_EQ(volts, -1.0) << where;
        EXPECT_EQ(ao | ct | di | ci, 0u) << where;
        EXPECT_EQ(dout, 0) << where;
      } else {
        EXPECT_EQ(ai, 1) << where;
        EXPECT_EQ(ao, 1u) << where;
        EXPECT_FALSE(Calls().empty()) << where;
      }
    }
  }
}

TEST_F(SingleValueTest, SimulatedAnalogWriteLooksAtNoMap) {
  SetMode(kSimulationLastSetup, 0);
  EXPECT_EQ(DRV_WriteAnalogOutput(31, 1), 1u);
  EXPECT_EQ(DRV_WriteAnalogOutput(0xFFFFFFFFu, 1), 1u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SingleValueTest, AnalogOutputReachesTheChannelInsideItsDevice) {
  TwoDevices();
  EXPECT_EQ(DRV_WriteAnalogOutput(3, 2047), 1u);
  EXPECT_EQ(DRV_WriteAnalogOutput(0, 5), 1u);
  const std::vector<SlotCall> expected = {{RoutineSlot::Execute_AnalogOutput, 1, 1, 0, 2047},
                                          {RoutineSlot::Execute_AnalogOutput, 0, 0, 0, 5}};
  EXPECT_EQ(Calls(), expected);
  NextResult = 21;
  EXPECT_EQ(DRV_WriteAnalogOutput(3, 1), 0u) << "a failing routine";
  Board(1).Routines.Execute_AnalogOutput = nullptr;
  EXPECT_EQ(DRV_WriteAnalogOutput(3, 1), 1u) << "nothing to do";
}

TEST_F(SingleValueTest, DigitalOutputGoesByPortKind) {
  TwoDevices();
  struct Case { uint32_t kind, slot; };  // slot 0: none
  const std::vector<Case> cases = {
      {kPlainOutputKind, RoutineSlot::Execute_DigitalOutput},
      {kSecondPlainOutputKind, RoutineSlot::Execute_DigitalOutput},
      {kOutputGroupPortKind[0][0], RoutineSlot::Execute_DigitalOutput_Port},
      {kOutputGroupPortKind[7][4], RoutineSlot::Execute_DigitalOutput_Port},
      {kOutputGroupPortKind[2][3], RoutineSlot::Execute_DigitalOutput_Port},
      {kPlainInputKind, 0},
      {kInputGroupPortKind[0][0], 0},
      {0, 0},
      {200, 0}};
  for (const Case& c : cases) {
    ChannelDeviceMap.DigitalOutput[3].OutputPortKind = c.kind;
    Calls().clear();
    EXPECT_EQ(DRV_WriteDigitalOutput(3, 0x1234), 1) << c.kind;
    if (c.slot == 0) {
      EXPECT_TRUE(Calls().empty()) << c.kind;
    } else {
      const std::vector<SlotCall> expected = {{c.slot, 1, 3, 1, 0x1234}};
      EXPECT_EQ(Calls(), expected) << c.kind;
    }
  }
  ChannelDeviceMap.DigitalOutput[3].OutputPortKind = kPlainOutputKind;
  NextResult = 21;
  EXPECT_EQ(DRV_WriteDigitalOutput(3, 1), -2);
}

TEST_F(SingleValueTest, DigitalInputGoesByPortKind) {
  TwoDevices();
  NextReadValue = 0x5A;
  struct Case { uint32_t kind, slot; };
  const std::vector<Case> cases = {
      {kPlainInputKind, RoutineSlot::Execute_DigitalInput},
      {kSecondPlainInputKind, RoutineSlot::Execute_DigitalInput},
      {kInputGroupPortKind[0][1], RoutineSlot::Execute_DigitalInput_Port},
      {kInputGroupPortKind[5][3], RoutineSlot::Execute_DigitalInput_Port},
      {kPlainOutputKind, 0},
      {kOutputGroupPortKind[1][2], 0},
      {0, 0}};
  for (const Case& c : cases) {
    ChannelDeviceMap.DigitalInput[4].InputPortKind = c.kind;
    Calls().clear();
    const uint32_t value = DRV_ReadDigitalInput(4);
    if (c.slot == 0) {
      EXPECT_TRUE(Calls().empty()) << c.kind;
      EXPECT_EQ(value, 0u) << c.kind;
    } else {
      const std::vector<SlotCall> expected = {{c.slot, 1, 4, 2, 0}};
      EXPECT_EQ(Calls(), expected) << c.kind;
      EXPECT_EQ(value, 0x5Au) << c.kind;
    }
  }
  NextResult = 21;
  ChannelDeviceMap.DigitalInput[4].InputPortKind = kPlainInputKind;
  EXPECT_EQ(DRV_ReadDigitalInput(4), 0x5Au) << "the routine's result is not looked at";
}

TEST_F(SingleValueTest, OpenAndCloseFlagWrapsTheRead) {
  TwoDevices();
  DRV_ReadDigitalInput(0x40000002);
  const std::vector<uint32_t> order = {
      RoutineSlot::Init_DigitalInput, RoutineSlot::Init_DigitalInput_Port,
      RoutineSlot::Execute_DigitalInput, RoutineSlot::Done_DigitalInput,
      RoutineSlot::Done_DigitalInput_Port};
  EXPECT_EQ(Slots(), order);
  for (const SlotCall& c : Calls()) EXPECT_EQ(c.device, 1u) << "port 2 is on device 1";
  Calls().clear();
  DRV_ReadDigitalInput(2);
  EXPECT_EQ(Slots(), std::vector<uint32_t>{RoutineSlot::Execute_DigitalInput});

  // A record without the open and close routines is read all the same.
  Board(1).Routines.Init_DigitalInput_Port = nullptr;
  Board(1).Routines.Done_DigitalInput = nullptr;
  Calls().clear();
  NextReadValue = 9;
  EXPECT_EQ(DRV_ReadDigitalInput(0x40000002), 9u);
  EXPECT_EQ(Slots().size(), 3u);
}

TEST_F(SingleValueTest, CounterOutputGoesByTheHostCounterMode) {
  TwoDevices();
  struct Case { uint16_t mode; uint32_t slot; };
  for (const Case& c : {Case{1, RoutineSlot::Execute_Counter_V2},
                        Case{2, RoutineSlot::Execute_Counter_V3},
                        Case{4, RoutineSlot::Execute_Counter_V4}, Case{3, 0}, Case{0, 0}}) {
    Host().CounterModes[2].CounterMode = c.mode;
    Calls().clear();
    EXPECT_EQ(DRV_WriteCounterOutput(2, 77), 1u) << c.mode;
    if (c.slot == 0) {
      EXPECT_TRUE(Calls().empty()) << c.mode;
    } else {
      // Host counter output 2 is the second of device 1 (device 0 has one).
      const std::vector<SlotCall> expected = {{c.slot, 1, 2, 1, 77}};
      EXPECT_EQ(Calls(), expected) << c.mode;
    }
  }
  Host().CounterModes[2].CounterMode = 1;
  NextResult = 21;
  EXPECT_EQ(DRV_WriteCounterOutput(2, 1), 0u);
}

TEST_F(SingleValueTest, CounterInputReadsBothRoutinesAndStoresItsSetting) {
  AddDevice(0, 0, 0, 1, 0);
  AddDevice(0, 0, 0, 2, 0);
  Board(1).CounterSettingTable[1][0] = 5;
  Configure();
  WriteIni("CT CHAN SETTINGS", "CT[2]", "33");
  NextReadValue = 1000;
  EXPECT_EQ(DRV_ReadCounterInput(2), 1000u + RoutineSlot::Execute_Counter_V1);
  EXPECT_EQ(Slots(), (std::vector<uint32_t>{RoutineSlot::Execute_Counter_V0,
                                            RoutineSlot::Execute_Counter_V1}));
  EXPECT_EQ(Calls()[0].device, 1u);
  EXPECT_EQ(Calls()[0].first, 1u) << "channel inside the device";
  EXPECT_EQ(Settings(1).CounterInputValues[5], 33u);

  // Not bound: nothing is read, but the setting is still stored.
  SetMode(kHardwareLastSetup, 0);
  Calls().clear();
  WriteIni("CT CHAN SETTINGS", "CT[2]", "44");
  EXPECT_EQ(DRV_ReadCounterInput(2), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Settings(1).CounterInputValues[5], 44u);

  // A table row naming a word beyond the counter words stores nothing.
  Board(1).CounterSettingTable[1][0] = kCounterInputValues;
  std::vector<uint32_t> before(std::begin(Settings(1).CounterInputValues),
                               std::end(Settings(1).CounterInputValues));
  DRV_ReadCounterInput(2);
  EXPECT_EQ(std::vector<uint32_t>(std::begin(Settings(1).CounterInputValues),
                                  std::end(Settings(1).CounterInputValues)),
            before);
}

TEST_F(SingleValueTest, HostNumbersBeyondTheConfigurationTouchNothing) {
  TwoDevices();
  // Stale rows beyond the counts name a device that is configured.
  for (auto* rows : {ChannelDeviceMap.AnalogOutput, ChannelDeviceMap.DigitalInput,
                     ChannelDeviceMap.DigitalOutput, ChannelDeviceMap.CounterInput,
                     ChannelDeviceMap.CounterOutput})
    for (uint32_t n = 6; n < 32; ++n) rows[n] = {1, 0, 0, {0}, kPlainInputKind, kPlainOutputKind};
  for (uint32_t n : {6u, 7u, 31u, 32u, 255u, 256u, 0xFFFFFFFFu}) {
    EXPECT_EQ(DRV_WriteAnalogOutput(n, 1), 1u) << n;
    EXPECT_EQ(DRV_WriteDigitalOutput(n, 1), 1) << n;
    EXPECT_EQ(DRV_WriteCounterOutput(n, 1), 1u) << n;
    EXPECT_EQ(DRV_ReadCounterInput(n), 0u) << n;
  }
  for (uint32_t arg : {5u, 31u, 255u, 0x400000FFu, 0x40000020u})
    EXPECT_EQ(DRV_ReadDigitalInput(arg), 0u) << arg;
  EXPECT_TRUE(Calls().empty());
  // A row naming a device that is not configured.
  ChannelDeviceMap.DigitalOutput[0].Device = 7;
  EXPECT_EQ(DRV_WriteDigitalOutput(0, 1), 1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SingleValueTest, PollingReadReportsAFailingRoutine) {
  TwoDevices();
  double volts = -1.0;
  NextVolts = 1.25;
  EXPECT_EQ(DRV_ReadAnalogInputPolling(0, 7, &volts, 1), 1);
  EXPECT_EQ(volts, 1.25);
  EXPECT_EQ(Calls(), (std::vector<SlotCall>{{RoutineSlot::ReadSingle_AnalogInput, 1, 7, 0, 0}}));
  EXPECT_TRUE(ui_.Calls().empty());

  NextResult = 11;
  NextVolts = 0.5;
  ui_.CaptureDialogs(true);
  EXPECT_EQ(DRV_ReadAnalogInputPolling(0, 7, &volts, 1), -2);
  EXPECT_EQ(volts, 0.5) << "written even on failure";
  ASSERT_EQ(ui_.Snapshots().size(), 1u);
  const norvak_test::DialogSnapshot& report = ui_.Snapshots()[0];
  std::string texts = report.caption;
  for (const auto& control : report.controls) texts += "|" + control.second;
  EXPECT_NE(texts.find("NV-T2"), std::string::npos) << texts;
  EXPECT_NE(texts.find("32"), std::string::npos) << texts;

  // On an engine thread the failure opens nothing; the host sees the code in its record.
  int32_t result = 0;
  std::thread engine([&] { result = DRV_ReadAnalogInputPolling(0, 7, &volts, 1); });
  engine.join();
  EXPECT_EQ(result, -2);
  EXPECT_EQ(ui_.Snapshots().size(), 1u);
  EXPECT_EQ(Host().PendingError, 11u);

  Board(1).Routines.ReadSingle_AnalogInput = nullptr;
  volts = -1.0;
  EXPECT_EQ(DRV_ReadAnalogInputPolling(0, 7, &volts, 1), 1);
  EXPECT_EQ(volts, -1.0) << "no single-read routine";
}

}  // namespace
}  // namespace output_test
