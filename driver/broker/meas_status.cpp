#include "broker/meas_status.h"

#include <algorithm>

#include "broker/broker_binding.h"
#include "broker/broker_calls.h"
#include "engine/channel_use.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/exports.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "setup/device_settings.h"

namespace brelix {

MeasStatus MeasStatusRecord;

namespace {

constexpr uint32_t kTriggerIdle = 0;
constexpr uint32_t kTriggerRequested = 1;
constexpr uint32_t kTriggerStep2 = 2;
constexpr uint32_t kTriggerStep3 = 3;
constexpr uint32_t kTriggerStep4 = 4;
constexpr double kDigitalNoiseScale = 100000.0;

// Devices whose requests are served: configured, and with a position in the collections.
uint32_t ServedDevices() { return std::min(InstalledDeviceTotal(), kCollectionBoards); }

enum class RequestPath { Hardware, Simulation, Refused };

// Board routines run only in the hardware modes with bound hardware; a hardware mode without it
// answers with nothing.
RequestPath PathForDevice(uint32_t device) {
  if (device >= ServedDevices()) return RequestPath::Refused;
  if (!InHardwareMode()) return RequestPath::Simulation;
  return HardwareBound.load() == 1 ? RequestPath::Hardware : RequestPath::Refused;
}

void ServeAnalogInputRequest(HostDeviceInfo* host) {
  BrokerExchangeAnalogInputRequest(BrokerMode::Get);
  AiHardwareCollection& c = AnalogInputCollection;
  if (c.poll_state == static_cast<uint32_t>(PollingState::Requested)) {
    const uint32_t d = c.poll_board;
    RequestPath path = PathForDevice(d);
    if (path != RequestPath::Refused &&
        c.poll_channel >= ConfiguredInputChannels(InstalledBoards[d], DeviceSettingsArray[d]))
      path = RequestPath::Refused;
    switch (path) {
      case RequestPath::Hardware: {
        const RoutineTable& r = InstalledBoards[d].Routines;
        BoardDescription* boards = InstalledBoards;
        DeviceSettings* settings = DeviceSettingsArray;
        if (r.InitPolling_AnalogInput != nullptr)
          r.InitPolling_AnalogInput(boards, settings, &DriverErrorReport, host, d, &c);
        if (r.ReadSingle_AnalogInput != nullptr)
          r.ReadSingle_AnalogInput(boards, settings, c.poll_channel, &c.poll_value,
                                   &DriverErrorReport, host, d, &c);
        if (r.DonePolling_AnalogInput != nullptr)
          r.DonePolling_AnalogInput(boards, settings, &DriverErrorReport, d, &c);
        break;
      }
      case RequestPath::Simulation:
        c.poll_value = 2.0 * SeededNoise();
        break;
      case RequestPath::Refused:
        c.poll_value = 0.0;
        break;
    }
    c.poll_state = static_cast<uint32_t>(PollingState::Answered);
  }
  BrokerExchangeAnalogInputRequest(BrokerMode::Put);
}

// Steps 2 and 3: true when the routine exists and succeeded.
bool RunStep(TriggerStepRoutine step, uint32_t d, HostDeviceInfo* host) {
  return step != nullptr && step(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, host, d,
                                 &AnalogInputCollection, &PrePostTriggers) == 0;
}

// A step that succeeded moves the device on and publishes the list; otherwise it is asked again.
void AdvanceWhenDone(bool done, uint32_t next, uint32_t& state) {
  if (!done) return;
  state = next;
  BrokerTransmitPrePostTriggers(BrokerMode::Put);
}

// One step of the device's pre/post-trigger sequence; the list was just got.
void StepPrePostTrigger(uint32_t d, HostDeviceInfo* host) {
  const RoutineTable& r = InstalledBoards[d].Routines;
  BoardDescription* boards = InstalledBoards;
  DeviceSettings* settings = DeviceSettingsArray;
  AiHardwareCollection* c = &AnalogInputCollection;
  PrePostTriggerList* list = &PrePostTriggers;
  uint32_t& state = PrePostTriggers.trigger_state[d];
  switch (state) {
    case kTriggerRequested: {
      uint32_t result = 0;
      if (r.TriggerStep1_AnalogInput != nullptr) {
        state = kTriggerStep2;
        result = r.TriggerStep1_AnalogInput(boards, settings, &DriverErrorReport, host, d, c, list);
        if (result != 0) state = kTriggerIdle;
      } else {
        state = kTriggerIdle;
      }
      BrokerTransmitPrePostTriggers(BrokerMode::Put);
      if (result != 0) ReportError(result, d, kTriggerStartReportLine);
      break;
    }
    case kTriggerStep2:
      AdvanceWhenDone(RunStep(r.TriggerStep2_AnalogInput, d, host), kTriggerStep3, state);
      break;
    case kTriggerStep3:
      AdvanceWhenDone(RunStep(r.TriggerStep3_AnalogInput, d, host), kTriggerStep4, state);
      break;
    case kTriggerStep4: {
      const bool done = r.TriggerStep4_AnalogInput != nullptr &&
                        r.TriggerStep4_AnalogInput(boards, settings, &DriverErrorReport, d, c,
                                                   list) == 0;
      AdvanceWhenDone(done, kTriggerIdle, state);
      break;
    }
    default:
      break;
  }
}

// The trigger steps call board routines, so they run only with bound hardware.
void StepPrePostTriggers(HostDeviceInfo* host) {
  if (!InHardwareMode() || HardwareBound.load() != 1) return;
  const uint32_t devices = ServedDevices();
  for (uint32_t d = 0; d < devices; ++d) {
    if (DeviceSettingsArray[d].PrePostAIChannels == 0) continue;
    BrokerTransmitPrePostTriggers(BrokerMode::Get);
    StepPrePostTrigger(d, host);
  }
}

void ServeDigitalInputRequest() {
  BrokerExchangeDigitalInputRequest(BrokerMode::Get);
  DiHardwareCollection& c = DigitalInputCollection;
  if (c.poll_state == static_cast<uint32_t>(PollingState::Requested)) {
    const uint32_t d = c.poll_board;
    RequestPath path = PathForDevice(d);
    if (path != RequestPath::Refused && c.poll_port >= HardwareDescriptionTable[d].DiGroup.Count)
      path = RequestPath::Refused;
    switch (path) {
      case RequestPath::Hardware: {
        const RoutineTable& r = InstalledBoards[d].Routines;
        BoardDescription* boards = InstalledBoards;
        DeviceSettings* settings = DeviceSettingsArray;
        if (r.Init_DigitalInput != nullptr)
          r.Init_DigitalInput(boards, settings, &DriverErrorReport, d);
        if (r.Execute_DigitalInput != nullptr)
          r.Execute_DigitalInput(boards, settings, c.poll_port, c.poll_port, &c.poll_value,
                                 &DriverErrorReport, d);
        if (r.Done_DigitalInput != nullptr)
          r.Done_DigitalInput(boards, settings, &DriverErrorReport, d);
        break;
      }
      case RequestPath::Simulation:
        c.poll_value = static_cast<uint32_t>(SeededNoise() * kDigitalNoiseScale);
        break;
      case RequestPath::Refused:
        c.poll_value = 0;
        break;
    }
    c.poll_state = static_cast<uint32_t>(PollingState::Answered);
  }
  BrokerExchangeDigitalInputRequest(BrokerMode::Put);
}

// While idle, a module's digital-output stop request of 1 is cleared.
void ClearDigitalOutputRequests() {
  BrokerTransmitDigitalOutput(BrokerMode::Get);
  for (uint32_t& request : DigitalOutputCollection.stop_request)
    if (request == 1) request = 0;
  BrokerTransmitDigitalOutput(BrokerMode::Put);
}

}  // namespace

MeasStatus* GetMeasInfo() {
  MeasStatusRecord.StatusWord = EngineStatusWord.load();
  if (!BrokerUsable()) return &MeasStatusRecord;
  HostDeviceInfo* host = HostRecord.load();
  BrokerPutRunState(MeasurementRunning.load(), AnyChannelUsed());
  ServeAnalogInputRequest(host);
  StepPrePostTriggers(host);
  ServeDigitalInputRequest();
  if (MeasurementRunning.load() == 0) ClearDigitalOutputRequests();
  return host == nullptr ? nullptr : &MeasStatusRecord;
}

}  // namespace brelix

BRELIX_EXPORT brelix::MeasStatus* DRV_GetMeasInfoEx() { return brelix::GetMeasInfo(); }
