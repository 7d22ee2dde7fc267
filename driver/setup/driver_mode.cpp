// The driver mode from "DriverMode" and "DriverModeInit", the start-up probe of the board-library
// binding, and the suggested set-up of a simulation start.
#include "setup/catalogue_access.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

constexpr uint32_t kDefaultAnalogTriggerType = 1600;
constexpr uint16_t kDefaultTriggerPostCount = 1;
constexpr uint32_t kDefaultTriggerSamples = 512;
constexpr uint32_t kOwnThread = 1;
constexpr uint32_t kNormalPriority = 3;
constexpr uint32_t kDefaultSleepMs = 1;
constexpr uint32_t kDefaultOverruns = 1;
constexpr uint32_t kDefaultStopDelay = 1;
constexpr uint32_t kDefaultMuxInputHigh = 1;
constexpr uint32_t kDefaultCjcInput = 8;

void SetDirectionDefaults(DirectionThreadSettings& t) {
  t.MMIThread = kOwnThread;
  t.ThreadPriority = kNormalPriority;
  t.ThreadSleep = kDefaultSleepMs;
  t.ThreadProcessor = 0;
  t.BufferOverruns = kDefaultOverruns;
}

void SetThreadDefaults(ThreadSettingsBlock& t) {
  t.AD.MMIThread = kOwnThread;
  t.AD.DelayStopMeasurement = kDefaultStopDelay;
  t.AD.ThreadPriority = kNormalPriority;
  t.AD.ThreadSleep = kDefaultSleepMs;
  t.AD.ThreadProcessor = 0;
  t.AD.BufferOverruns = kDefaultOverruns;
  SetDirectionDefaults(t.DI);
  SetDirectionDefaults(t.AO);
  SetDirectionDefaults(t.DO);
}

void SetExpansionDefaults(ExpansionEntry& e) {
  e.iType = 0;
  e.iMuxInput_0_15 = 0;
  e.iMuxInput_16_31 = kDefaultMuxInputHigh;
  e.iCJCInput = kDefaultCjcInput;
  e.iMuxGain_0_15 = 0;
  e.iMuxGain_16_31 = 0;
  e.iThermoType = 0;
  e.iVexc = 0;
  e.iTCScale = 0;
  e.iTCOptions = 0;
}

void SetSuggestedDefaults(DeviceSettings& r) {
  r.ID = 0;
  r.Place1 = r.Place2 = r.PlaceMDA1 = r.PlaceMDA2 = 0;
  r.DIHighSpeed = 0;
  r.Clock = 0;
  r.Mode = 0;
  r.ADRange = 0;
  r.ADConfig = 0;
  r.ADScanOrder = 0;
  r.ADUseTrg = 0;
  r.ADTrgType = kDefaultAnalogTriggerType;
  r.ADTrgLow = 0.0;
  r.ADTrgHigh = 0.0;
  r.TriggerMode = r.TriggerSource = r.TriggerLevel = r.TriggerSlope = 0;
  r.TriggerClock = r.TriggerClockSource = 0;
  r.TriggerPostCount = kDefaultTriggerPostCount;
  for (uint32_t k = 0; k < 7; ++k) r.Trg_7741[k] = 0;
  r.Trg_7741[7] = 1;
  r.Trg_7741[8] = 1;
  r.iPreTrigger = kDefaultTriggerSamples;
  r.iPostTrigger = kDefaultTriggerSamples;
  r.TCScale = 0;
  r.TCOptions = 0;
  for (uint32_t& field : r.DIOConfig[0]) field = 0;  // groups 1-7 keep their directions
  for (uint32_t& range : r.DARangePerChannel) range = 0;
  r.iDARange0_3 = 0;
  r.iDARange4_7 = 0;
  SetThreadDefaults(r.ThreadSettings);
  r.ADChannelFromSlave = 0;
  for (ExpansionEntry& e : r.Expansion) SetExpansionDefaults(e);
  r.iQuadChannel = 0;
  for (uint32_t q = 0; q < kQuadChannels; ++q) {
    r.iQuadInputMode[q] = r.iQuadLatchSource[q] = r.iQuadResetValue[q] = 0;
    r.iQuadFreeRun[q] = r.iQuadResetAfterLatch[q] = 0;
  }
}

}  // namespace

uint32_t DecideDriverMode(BoardDescription* boards, DeviceSettings* settings, uint32_t device) {
  if (settings == nullptr || device >= kMaxDevices) return 1;
  const DeviceSettings& r = settings[device];
  if (r.DriverMode == 0) {
    HardwareBound = -1;
    HardwareBound = static_cast<int32_t>(ProbeHardware(boards, settings, device));
    switch (r.DriverModeInit) {
      case 0: InternalDriverMode = kHardwareLastSetup; break;
      case 1: InternalDriverMode = kHardwareSearch; break;
      case 2: InternalDriverMode = kHardwareSuggest; break;
      default: break;  // 3 and others keep the previous mode
    }
  } else if (r.DriverMode == 1) {
    switch (r.DriverModeInit) {
      case 1: InternalDriverMode = kSimulationSearch; break;
      case 2: InternalDriverMode = kSimulationSuggest; break;
      default: InternalDriverMode = kSimulationLastSetup; break;
    }
  }
  if (InternalDriverMode == kSimulationSuggest) SuggestDeviceSettings(settings, device);
  return 1;
}

uint32_t ProbeHardware(BoardDescription* boards, DeviceSettings* settings, uint32_t device) {
  if (boards == nullptr || settings == nullptr || device >= kMaxDevices) return 0;
  DeviceSettings& r = settings[device];
  // The binding routine expects a configured device.
  const bool countForced = r.NumInstalledBoards == 0;
  if (countForced) r.NumInstalledBoards = 1;
  uint32_t status = 0;
  const bool bound = CallBindLibrariesSlot(boards, device, &status) && status == 0;
  if (countForced) r.NumInstalledBoards = 0;
  return bound ? 1 : 0;
}

uint32_t SuggestDeviceSettings(DeviceSettings* settings, uint32_t device) {
  if (settings == nullptr || device >= kMaxDevices) return 1;
  DeviceSettings& r = settings[device];
  r.NumInstalledBoards = 1;
  r.Board = 0;
  InstallCatalogueRecord(device, 0);
  r.BaseAddress = InstalledBaseAddressDefault(device);
  r.IRQPos = InstalledDefaultIrqPos(device);
  SetSuggestedDefaults(r);
  CallDefaultSettingsSlot(settings, device);
  return 1;
}

}  // namespace brelix
