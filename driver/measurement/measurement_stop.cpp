// DRV_StopMeas: ends the engines, stops every used board through its done routines and frees the
// measurement's buffers. A failing done routine is reported (the first one only) and the stop
// goes on with every other device and direction; the result is then 0.
#include <cstring>

#include "broker/meas_status.h"
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/number_format.h"
#include "core/trace.h"
#include "engine/channel_use.h"
#include "output/output_timing.h"
#include "measurement/engine_launch.h"
#include "measurement/measurement_state.h"
#include "measurement/measurement_internal.h"

namespace brelix {

namespace {

constexpr uint32_t kOutputModeDoubleBuffer = 1;
constexpr uint32_t kOutputModeSingleBuffer = 2;

// The first failure of the stop; later ones are not shown.
struct StopOutcome {
  bool failed = false;
  void Check(uint32_t result, uint32_t device, uint32_t line) {
    if (result == 0 || failed) return;
    failed = true;
    ReportError(result, device, line);
  }
};

void ClearMeasuringText() {
  char measuring[kTextBufferSize] = "";
  LoadDriverStringInto(kMeasuringStringId, measuring, sizeof measuring);
  if (std::strncmp(MeasStatusRecord.StateText, measuring, kStateTextLength) == 0)
    std::memset(MeasStatusRecord.StateText, 0, kStateTextLength);
}

#define BRELIX_DEVICE_ARGS InstalledBoards, DeviceSettingsArray, &DriverErrorReport, d
#define BRELIX_HOST_ARGS InstalledBoards, DeviceSettingsArray, &DriverErrorReport, HostRecord.load(), d

void StopDevice(uint32_t d, StopOutcome& out) {
  const DeviceSettings& s = DeviceSettingsArray[d];
  const RoutineTable& t = InstalledBoards[d].Routines;
  AiHardwareCollection* aic = &AnalogInputCollection;
  if (AnalogInputStartCount(s) != 0 && t.Done_AnalogInput != nullptr) {
    const uint32_t mode = AcquisitionModeOf(d);
    const uint32_t kind = InstalledBoards[d].AcquisitionKind;
    if (IsScanMode(mode) && kind == 0) {
      out.Check(t.Done_AnalogInput(BRELIX_DEVICE_ARGS, aic), d, 58);
    } else if (IsScanMode(mode) && kind == 1 && t.DonePolling_AnalogInput != nullptr) {
      out.Check(t.DonePolling_AnalogInput(BRELIX_DEVICE_ARGS, aic), d, 62);
    } else if (mode == kModePolling && t.DonePolling_AnalogInput != nullptr) {
      out.Check(t.DonePolling_AnalogInput(BRELIX_DEVICE_ARGS, aic), d, 70);
    }
  }
  if (s.AOChannelsUsed > 0 && t.Done_AnalogOutput != nullptr) out.Check(t.Done_AnalogOutput(BRELIX_DEVICE_ARGS), d, 93);
  if (s.DIPortsUsed > 0 && t.Done_DigitalInput != nullptr) {
    t.Done_DigitalInput(BRELIX_DEVICE_ARGS);
    if (t.Done_DigitalInput_Port != nullptr) t.Done_DigitalInput_Port(BRELIX_DEVICE_ARGS);
  }
  if (s.DOPortsUsed > 0 && t.Done_DigitalOutput != nullptr) {
    t.Done_DigitalOutput(BRELIX_DEVICE_ARGS);
    if (t.Done_DigitalOutput_Port != nullptr) t.Done_DigitalOutput_Port(BRELIX_DEVICE_ARGS);
  }
  if (s.CounterInputsUsed > 0 && t.Done_Counter_V0 != nullptr) {
    t.Done_Counter_V0(BRELIX_DEVICE_ARGS);
    if (t.Done_Counter_V1 != nullptr) t.Done_Counter_V1(BRELIX_DEVICE_ARGS);
  }
  if (s.CounterOutputsUsed > 0 && t.Done_Counter_V2 != nullptr && t.Done_Counter_V3 != nullptr &&
      t.Done_Counter_V4 != nullptr) {
    t.Done_Counter_V2(BRELIX_HOST_ARGS);
    t.Done_Counter_V3(BRELIX_HOST_ARGS);
    t.Done_Counter_V4(BRELIX_HOST_ARGS);
  }
  if (!HasCollectionEntry(d)) return;
  if (s.MultiSpeedDIChannels > 0 && t.Done_DigitalInput_MultiSpeed != nullptr)
    t.Done_DigitalInput_MultiSpeed(BRELIX_DEVICE_ARGS, &DigitalInputCollection);
  if (s.MultiSpeedAOChannels > 0) {
    const uint32_t mode = AnalogOutputCollection.buffer_mode[d];
    if (mode == kOutputModeDoubleBuffer && t.Done_AnalogOutput_MultiSpeed1 != nullptr)
      t.Done_AnalogOutput_MultiSpeed1(BRELIX_DEVICE_ARGS, &AnalogOutputCollection);
    if (mode == kOutputModeSingleBuffer && t.Done_AnalogOutput_MultiSpeed2 != nullptr)
      t.Done_AnalogOutput_MultiSpeed2(BRELIX_DEVICE_ARGS, &AnalogOutputCollection);
  }
  if (s.MultiSpeedDOChannels > 0 && t.Done_DigitalOutput_MultiSpeed2 != nullptr) {
    const uint32_t mode = DigitalOutputCollection.buffer_mode[d];
    if (mode == kOutputModeDoubleBuffer && t.Done_DigitalOutput_MultiSpeed1 != nullptr)
      t.Done_DigitalOutput_MultiSpeed1(BRELIX_DEVICE_ARGS, &DigitalOutputCollection);
    if (mode == kOutputModeSingleBuffer) t.Done_DigitalOutput_MultiSpeed2(BRELIX_DEVICE_ARGS, &DigitalOutputCollection);
  }
}

}  // namespace

}  // namespace brelix

using namespace brelix;

BRELIX_EXPORT uint32_t DRV_StopMeas() {
  MeasurementRunning = 0;
  EngineStatusWord = 0;
  // The modules learn at once that the run ended.
  BrokerPutRunState(0, AnyChannelUsed());
  ClearMeasuringText();
  StopEngines();
  const bool hardware = IsHardwareMode();
  if (hardware && HardwareBound.load() != 1) return 1;
  const uint32_t devices = ConfiguredDevices();
  StopOutcome out;
  if (hardware) {
    for (uint32_t d = 0; d < devices; ++d) {
      const RoutineTable& t = InstalledBoards[d].Routines;
      if (t.Done_Measurement != nullptr) out.Check(t.Done_Measurement(BRELIX_DEVICE_ARGS), d, 14);
    }
    for (uint32_t d = 0; d < devices; ++d) StopDevice(d, out);
    for (uint32_t d = 0; d < devices && HasCollectionEntry(d); ++d) {
      const RoutineTable& t = InstalledBoards[d].Routines;
      for (const ExpansionEntry& e : DeviceSettingsArray[d].Expansion) {
        if (e.ExpansionChannelCount != 0 && t.Done_AnalogInput_Phase_II != nullptr)
          out.Check(t.Done_AnalogInput_Phase_II(BRELIX_DEVICE_ARGS, &AnalogInputCollection), d, 296);
      }
    }
  }
  ReleaseMeasurementBuffers();
  // The pre/post-trigger buffers go with the count that keeps the trigger steps running.
  ReleasePrePostBuffers();
  EngineBuffersReady = 0;
  for (uint32_t d = 0; d < kMaxDevices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    s.AIChannelsUsed = s.AOChannelsUsed = s.DIPortsUsed = s.DOPortsUsed = 0;
    s.CounterInputsUsed = s.CounterOutputsUsed = 0;
    s.MultiSpeedAIChannels = s.MultiSpeedDIChannels = s.MultiSpeedAOChannels = s.MultiSpeedDOChannels = 0;
    s.PrePostAIChannels = 0;
  }
  TraceOutputTimingSummary();
  return out.failed ? 0 : 1;
}

#undef BRELIX_DEVICE_ARGS
#undef BRELIX_HOST_ARGS
