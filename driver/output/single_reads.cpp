// The single-value readers. A host number the current configuration does not count reads 0
// without touching a map row or a board.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "broker/broker_calls.h"
#include "engine/channel_use.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/exports.h"
#include "core/trace.h"
#include "hostinfo/channel_lookup.h"
#include "hostinfo/info_fill.h"
#include "hostinfo/port_kind.h"
#include "output/single_values.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

constexpr uint32_t kDigitalInputPortBits = 0xFF;
constexpr uint32_t kOpenAndClosePort = 1u << 30;
constexpr double kSimulatedDigitalInputScale = 100000.0;
constexpr double kSimulatedCounterScale = 1000.0;
constexpr double kSimulatedVoltsScale = 2.0;
constexpr char kCounterSection[] = "CT CHAN SETTINGS";

uint32_t CounterInputNumbersOf(uint32_t device) {
  return InstalledBoards[device].CounterInputs + InstalledBoards[device].CounterChannels;
}

// A null slot counts as done: a stale or cleared record may lack the open and close routines.
void CallPortRoutine(DeviceRoutine routine, uint32_t device) {
  if (routine != nullptr) routine(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, device);
}

uint32_t ReadDigitalInput(uint32_t argument) {
  const uint32_t port = argument & kDigitalInputPortBits;
  const bool openAndClose = (argument & kOpenAndClosePort) != 0;
  switch (CurrentSingleValueGate()) {
    case SingleValueGate::NotBound: return 0;
    case SingleValueGate::Simulation:
      return static_cast<uint32_t>(SeededNoise() * kSimulatedDigitalInputScale);
    case SingleValueGate::Hardware: break;
  }
  const DeviceMapRow* row = DigitalInputRow(port);
  uint32_t device = 0;
  if (!ConfiguredDeviceOfRow(row, device)) return 0;
  const RoutineTable& routines = InstalledBoards[device].Routines;
  if (openAndClose) {
    CallPortRoutine(routines.Init_DigitalInput, device);
    CallPortRoutine(routines.Init_DigitalInput_Port, device);
  }
  const PortKindInfo kind = DecodePortKind(row->InputPortKind);
  DigitalInputReadRoutine execute = nullptr;
  if (kind.Valid && kind.Direction == PortDirection::Input)
    execute = kind.Plain ? routines.Execute_DigitalInput : routines.Execute_DigitalInput_Port;
  uint32_t value = 0;
  if (execute != nullptr)
    execute(InstalledBoards, DeviceSettingsArray, port, row->PortOrdinal, &value,
            &DriverErrorReport, device);
  if (openAndClose) {
    CallPortRoutine(routines.Done_DigitalInput, device);
    CallPortRoutine(routines.Done_DigitalInput_Port, device);
  }
  return value;
}

// The channel's "CT[n]" setting goes into the counter word its board's setting table names, when
// the channel, the table row and the word all exist.
void StoreCounterSetting(const DeviceMapRow* row, uint32_t channel, uint32_t setting) {
  uint32_t device = 0;
  uint32_t inside = 0;
  if (!ConfiguredDeviceOfRow(row, device) ||
      !ChannelInsideDevice(channel, device, CounterInputNumbersOf, inside) ||
      inside >= kCounterSettingRows)
    return;
  const uint32_t word = InstalledBoards[device].CounterSettingTable[inside][0];
  if (word < kCounterInputValues) DeviceSettingsArray[device].CounterInputValues[word] = setting;
}

uint32_t ReadCounterInput(uint32_t channel) {
  Trace(kTraceEntryPoints, "DRV_ReadCounterInput");
  char key[24];
  std::snprintf(key, sizeof key, "CT[%u]", channel);
  uint32_t setting = 0;
  ReadDriverIniInt(kCounterSection, key, &setting);
  const DeviceMapRow* row = CounterInputRow(channel);
  StoreCounterSetting(row, channel, setting);
  switch (CurrentSingleValueGate()) {
    case SingleValueGate::NotBound: return 0;
    case SingleValueGate::Simulation:
      return static_cast<uint32_t>(SeededNoise() * kSimulatedCounterScale);
    case SingleValueGate::Hardware: break;
  }
  uint32_t device = 0;
  uint32_t inside = 0;
  if (!ConfiguredDeviceOfRow(row, device) ||
      !ChannelInsideDevice(channel, device, CounterInputNumbersOf, inside))
    return 0;
  const RoutineTable& routines = InstalledBoards[device].Routines;
  uint32_t value = 0;
  // Both run on the same value; the second one's reading is the one returned.
  for (CounterReadRoutine execute : {routines.Execute_Counter_V0, routines.Execute_Counter_V1})
    if (execute != nullptr)
      execute(InstalledBoards, DeviceSettingsArray, inside, &value, &DriverErrorReport, device);
  return value;
}

}  // namespace

int32_t DRV_ReadAnalogInputPolling(uint32_t, uint32_t channel, double* volts, uint32_t device) {
  Trace(kTraceEntryPoints, "DRV_ReadAnalogInputPolling");
  switch (CurrentSingleValueGate()) {
    case SingleValueGate::NotBound: return 0;
    case SingleValueGate::Simulation:
      if (volts != nullptr) *volts = kSimulatedVoltsScale * SeededNoise();
      return 1;
    case SingleValueGate::Hardware: break;
  }
  if (device >= kBoardCount || volts == nullptr) return 0;
  const AnalogInputValueRoutine read = InstalledBoards[device].Routines.ReadSingle_AnalogInput;
  if (read == nullptr) return 1;
  double value = 0.0;
  const uint32_t result = read(InstalledBoards, DeviceSettingsArray, channel, &value,
                               &DriverErrorReport, HostRecord.load(), device,
                               &AnalogInputCollection);
  *volts = value;
  if (result == 0) return 1;
  ReportError(result, device, kPollingReadReportLine);
  return -2;
}

}  // namespace brelix

BRELIX_EXPORT uint32_t DRV_ReadDigitalInput(uint32_t portAndFlag) {
  return brelix::ReadDigitalInput(portAndFlag);
}
BRELIX_EXPORT uint32_t DRV_ReadCounterInput(uint32_t channel) {
  return brelix::ReadCounterInput(channel);
}
