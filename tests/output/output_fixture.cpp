#include "output_fixture.h"

#include <cstdio>

#include "broker/broker_calls.h"
#include "hostinfo/host_device_info.h"

namespace output_test {

using namespace brelix;

std::vector<SlotCall>& Calls() {
  static std::vector<SlotCall> calls;
  return calls;
}
uint32_t NextResult = 0;
uint32_t NextReadValue = 0;
double NextVolts = 0.0;

namespace {

uint32_t Record(uint32_t slot, uint32_t device, uint32_t first = 0, uint32_t second = 0,
                uint32_t value = 0) {
  Calls().push_back({slot, device, first, second, value});
  return NextResult;
}

uint32_t AnalogWrite(BoardDescription*, DeviceSettings*, uint32_t channel, uint16_t code,
                     ErrorReport*, uint32_t d) {
  return Record(RoutineSlot::Execute_AnalogOutput, d, channel, 0, code);
}

template <uint32_t Slot>
uint32_t DigitalWrite(BoardDescription*, DeviceSettings*, uint32_t port, uint32_t ordinal,
                      uint16_t value, ErrorReport*, HostDeviceInfo*, uint32_t d) {
  return Record(Slot, d, port, ordinal, value);
}

template <uint32_t Slot>
uint32_t DigitalRead(BoardDescription*, DeviceSettings*, uint32_t port, uint32_t ordinal,
                     uint32_t* value, ErrorReport*, uint32_t d) {
  *value = NextReadValue;
  return Record(Slot, d, port, ordinal);
}

template <uint32_t Slot>
uint32_t DeviceCall(BoardDescription*, DeviceSettings*, ErrorReport*, uint32_t d) {
  return Record(Slot, d);
}

template <uint32_t Slot>
uint32_t CounterRead(BoardDescription*, DeviceSettings*, uint32_t inside, uint32_t* value,
                     ErrorReport*, uint32_t d) {
  *value = NextReadValue + Slot;  // tells the two readers apart
  return Record(Slot, d, inside);
}

template <uint32_t Slot>
uint32_t CounterWrite(BoardDescription*, DeviceSettings*, uint32_t channel, uint32_t inside,
                      uint32_t value, ErrorReport*, HostDeviceInfo*, uint32_t d) {
  return Record(Slot, d, channel, inside, value);
}

uint32_t SingleRead(BoardDescription*, DeviceSettings*, uint32_t channel, double* volts,
                    ErrorReport*, HostDeviceInfo*, uint32_t d, AiHardwareCollection*) {
  *volts = NextVolts;
  return Record(RoutineSlot::ReadSingle_AnalogInput, d, channel);
}

}  // namespace

void InstallRecordingSlots(BoardDescription& board) {
  RoutineTable& r = board.Routines;
  r.Execute_AnalogOutput = AnalogWrite;
  r.Execute_DigitalOutput = DigitalWrite<RoutineSlot::Execute_DigitalOutput>;
  r.Execute_DigitalOutput_Port = DigitalWrite<RoutineSlot::Execute_DigitalOutput_Port>;
  r.Execute_DigitalInput = DigitalRead<RoutineSlot::Execute_DigitalInput>;
  r.Execute_DigitalInput_Port = DigitalRead<RoutineSlot::Execute_DigitalInput_Port>;
  r.Init_DigitalInput = DeviceCall<RoutineSlot::Init_DigitalInput>;
  r.Init_DigitalInput_Port = DeviceCall<RoutineSlot::Init_DigitalInput_Port>;
  r.Done_DigitalInput = DeviceCall<RoutineSlot::Done_DigitalInput>;
  r.Done_DigitalInput_Port = DeviceCall<RoutineSlot::Done_DigitalInput_Port>;
  r.Execute_Counter_V0 = CounterRead<RoutineSlot::Execute_Counter_V0>;
  r.Execute_Counter_V1 = CounterRead<RoutineSlot::Execute_Counter_V1>;
  r.Execute_Counter_V2 = CounterWrite<RoutineSlot::Execute_Counter_V2>;
  r.Execute_Counter_V3 = CounterWrite<RoutineSlot::Execute_Counter_V3>;
  r.Execute_Counter_V4 = CounterWrite<RoutineSlot::Execute_Counter_V4>;
  r.ReadSingle_AnalogInput = SingleRead;
}

void OutputTest::SetUp() {
  storage_.assign(sizeof(HostDeviceInfo), 0);
  host_ = reinterpret_cast<HostDeviceInfo*>(storage_.data());
  HostRecord.store(host_);
  NoteHostThread();
  std::snprintf(DriverFolder, sizeof DriverFolder, "%s", folder_.Path().c_str());
  std::memset(InstalledBoards, 0, sizeof InstalledBoards);
  std::snprintf(BoardCatalogue[0].SettingsFileName, sizeof BoardCatalogue[0].SettingsFileName,
                "Brelix.INI");
  std::memset(DeviceSettingsArray, 0, sizeof DeviceSettingsArray);
  std::memset(&ChannelDeviceMap, 0, sizeof ChannelDeviceMap);
  std::memset(HardwareDescriptionTable, 0, sizeof HardwareDescriptionTable);
  Calls().clear();
  NextResult = 0;
  NextReadValue = 0;
  NextVolts = 0.0;
  devices_ = 0;
  SetMode(kHardwareLastSetup, 1);
}

void OutputTest::TearDown() {
  SetMode(kHardwareLastSetup, 0);
  HostRecord.store(nullptr);
  DriverFolder[0] = '\0';
}

void OutputTest::AddDevice(uint32_t aoChannels, uint32_t diPorts, uint32_t doPorts,
                           uint32_t counterInputs, uint32_t counterOutputs) {
  BoardDescription& b = Board(devices_++);
  std::snprintf(b.Vendor, sizeof b.Vendor, "Norvak Co.,LTD");
  std::snprintf(b.ModelText, sizeof b.ModelText, "NV-T%u", devices_);
  std::snprintf(b.SettingsFileName, sizeof b.SettingsFileName, "Brelix.INI");
  b.OutputChannels = aoChannels;
  b.HasAnalogOutput = aoChannels != 0;
  b.DacCodes = 4096;
  b.OutputRanges[0] = {-10.0, 10.0, 0.0, "V", 0, 0.0};
  b.DiPorts = diPorts;
  b.DoPorts = doPorts;
  b.DiPortFlags[kPortFlagWords] = diPorts != 0;
  b.DoPortFlags[kPortFlagWords] = doPorts != 0;
  b.PortBits = 8;
  b.CounterInputs = counterInputs;
  b.CounterOutputs = counterOutputs;
  InstallRecordingSlots(b);
}

void OutputTest::Configure() {
  for (uint32_t d = 0; d < kMaxDevices; ++d) DeviceSettingsArray[d].NumInstalledBoards = devices_;
  FillInfoStruct();
}

}  // namespace output_test
