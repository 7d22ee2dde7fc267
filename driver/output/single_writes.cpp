// The single-value writers. A host number the current configuration does not count has nothing to
// write to: the writers answer 1 ("nothing to do") without reading a map row.
#include <cstdint>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/exports.h"
#include "core/trace.h"
#include "hostinfo/channel_lookup.h"
#include "hostinfo/info_fill.h"
#include "hostinfo/port_kind.h"
#include "output/output_timing.h"
#include "output/single_values.h"

namespace brelix {

namespace {

constexpr uint32_t kWriteDone = 1;
constexpr uint32_t kWriteNotBound = 0;
constexpr uint32_t kAnalogWriteFailed = 0;
constexpr int32_t kDigitalWriteFailed = -2;
constexpr uint32_t kCounterWriteFailed = 0;

// Counter modes of the host's counter-mode records.
constexpr uint16_t kCounterModeV2 = 1;
constexpr uint16_t kCounterModeV3 = 2;
constexpr uint16_t kCounterModeV4 = 4;

uint32_t OutputChannelsOf(uint32_t device) { return InstalledBoards[device].OutputChannels; }
uint32_t CounterOutputNumbersOf(uint32_t device) {
  return InstalledBoards[device].CounterOutputs + InstalledBoards[device].CounterChannels;
}

uint32_t WriteAnalogOutput(uint32_t channel, uint16_t code) {
  switch (CurrentSingleValueGate()) {
    case SingleValueGate::NotBound: return kWriteNotBound;
    case SingleValueGate::Simulation: return kWriteDone;
    case SingleValueGate::Hardware: break;
  }
  uint32_t device = 0;
  uint32_t inside = 0;
  if (!ConfiguredDeviceOfRow(AnalogOutputRow(channel), device)) return kWriteDone;
  const AnalogOutputWriteRoutine execute = InstalledBoards[device].Routines.Execute_AnalogOutput;
  if (execute == nullptr || !ChannelInsideDevice(channel, device, OutputChannelsOf, inside))
    return kWriteDone;
  const OutputCallTimer timer;
  if (execute(InstalledBoards, DeviceSettingsArray, inside, code, &DriverErrorReport, device) != 0)
    return kAnalogWriteFailed;
  if (timer.Active()) {
    const double ms = timer.ElapsedMs();
    TraceOutputTime(kTraceAnalogOutputTime, "   AO output time (API functions) [ms] : ", ms);
    RecordAnalogOutputTime(ms);
  }
  return kWriteDone;
}

int32_t WriteDigitalOutput(uint32_t port, uint32_t value) {
  Trace(kTraceEntryPoints, "DRV_WriteDigitalOutput");
  switch (CurrentSingleValueGate()) {
    case SingleValueGate::NotBound: return kWriteNotBound;
    case SingleValueGate::Simulation: return kWriteDone;
    case SingleValueGate::Hardware: break;
  }
  const DeviceMapRow* row = DigitalOutputRow(port);
  uint32_t device = 0;
  if (!ConfiguredDeviceOfRow(row, device)) return kWriteDone;
  const OutputCallTimer timer;
  const PortKindInfo kind = DecodePortKind(row->OutputPortKind);
  DigitalOutputWriteRoutine execute = nullptr;
  if (kind.Valid && kind.Direction == PortDirection::Output) {
    const RoutineTable& routines = InstalledBoards[device].Routines;
    execute = kind.Plain ? routines.Execute_DigitalOutput : routines.Execute_DigitalOutput_Port;
  }
  if (execute != nullptr &&
      execute(InstalledBoards, DeviceSettingsArray, port, row->PortOrdinal,
              static_cast<uint16_t>(value), &DriverErrorReport, HostRecord.load(), device) != 0)
    return kDigitalWriteFailed;
  if (timer.Active())
    TraceOutputTime(kTraceDigitalOutputTime, "   DO output time (API functions) [ms] : ",
                    timer.ElapsedMs());
  return kWriteDone;
}

uint32_t WriteCounterOutput(uint32_t channel, int32_t value) {
  Trace(kTraceEntryPoints, "DRV_WriteCounterOutput");
  switch (CurrentSingleValueGate()) {
    case SingleValueGate::NotBound: return kWriteNotBound;
    case SingleValueGate::Simulation: return kWriteDone;
    case SingleValueGate::Hardware: break;
  }
  uint32_t device = 0;
  uint32_t inside = 0;
  HostDeviceInfo* host = HostRecord.load();
  // The counted host channels are below the host's 32 counter-mode records.
  if (!ConfiguredDeviceOfRow(CounterOutputRow(channel), device) || host == nullptr ||
      channel >= kHostCounterModeRecords ||
      !ChannelInsideDevice(channel, device, CounterOutputNumbersOf, inside))
    return kWriteDone;
  const RoutineTable& routines = InstalledBoards[device].Routines;
  CounterWriteRoutine execute = nullptr;
  switch (host->CounterModes[channel].CounterMode) {
    case kCounterModeV2: execute = routines.Execute_Counter_V2; break;
    case kCounterModeV3: execute = routines.Execute_Counter_V3; break;
    case kCounterModeV4: execute = routines.Execute_Counter_V4; break;
    default: break;
  }
  if (execute != nullptr &&
      execute(InstalledBoards, DeviceSettingsArray, channel, inside, static_cast<uint32_t>(value),
              &DriverErrorReport, host, device) != 0)
    return kCounterWriteFailed;
  return kWriteDone;
}

}  // namespace

}  // namespace brelix

BRELIX_EXPORT uint32_t DRV_WriteAnalogOutput(uint32_t channel, uint16_t value) {
  return brelix::WriteAnalogOutput(channel, value);
}
BRELIX_EXPORT int32_t DRV_WriteDigitalOutput(uint32_t port, uint32_t value) {
  return brelix::WriteDigitalOutput(port, value);
}
BRELIX_EXPORT uint32_t DRV_WriteCounterOutput(uint32_t channel, int32_t value) {
  return brelix::WriteCounterOutput(channel, value);
}
