#include "engine/acquisition_pass.h"

#include "broker/broker_calls.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "engine/block_conversion.h"
#include "engine/engine_needs.h"
#include "engine/engine_state.h"
#include "engine/multi_speed_ring.h"
#include "engine/simulated_signals.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

constexpr uint32_t kFetched = 0;
constexpr uint32_t kNotReady = 1;

bool Simulating() { return InternalDriverMode.load() >= kSimulationLastSetup; }

// The routines' failure report of this engine; never shown from the engine's thread.
ErrorReport EngineReport = {};

// A block routine's result; `absent` when the slot is empty.
uint32_t CallBlockRoutine(AnalogInputRoutine routine, uint32_t device, uint32_t absent) {
  if (routine == nullptr) return absent;
  return routine(InstalledBoards, DeviceSettingsArray, &EngineReport, HostRecord.load(), device,
                 &AnalogInputCollection);
}

void FailDevice(uint32_t device) {
  MarkInputFailure();
  CountAIOverrun(device);
  BrokerTransmitAnalogInput(BrokerMode::Put);
}

void PutCollections() {
  BrokerTransmitAnalogInput(BrokerMode::Put);
  BrokerTransmitPrePostTriggers(BrokerMode::Put);
}

uint32_t SelectedMode(uint32_t device) {
  const uint32_t mode = DeviceSettingsArray[device].Mode;
  return mode < kModeListLength ? InstalledBoards[device].ModeList[mode] : 0;
}

// Converts the device's raw block into its multi-speed ring (hardware modes).
void ConvertMultiSpeedBlock(uint32_t device) {
  DeviceSettings& settings = DeviceSettingsArray[device];
  BoardDescription& board = InstalledBoards[device];
  const uint32_t channels = settings.MultiSpeedAIChannels;
  const uint32_t capacity = settings.DeviceBlockSize * channels;
  const uint32_t count = static_cast<uint32_t>(settings.RawSampleCount) < capacity
                             ? static_cast<uint32_t>(settings.RawSampleCount)
                             : capacity;
  if (settings.RawBlock == nullptr) return;
  uint32_t k = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t row = k < kMultiSpeedChannels ? settings.MultiSpeedRangeIndex[k] : kRangeRows;
    const RangeTableEntry entry = CheckedInputRange(device, settings.ADRange, row);
    double low = entry.Low;
    double high = entry.High;
    if (board.Routines.Extra20 != nullptr) {
      board.Routines.Extra20(InstalledBoards, DeviceSettingsArray, k, &low, &high, HostRecord.load(),
                             device);
    }
    k = k + 1 < channels ? k + 1 : 0;
    StoreMultiSpeedValue(device, ConvertRawCode(settings.RawBlock[i], low, high, board.AdcCodes), true);
  }
}

// Expansion entries and multi-speed polling channels of the device. False on a board failure.
bool ServeExpansionAndPolling(uint32_t device) {
  DeviceSettings& settings = DeviceSettingsArray[device];
  BoardDescription& board = InstalledBoards[device];
  AiHardwareCollection& c = AnalogInputCollection;
  HostDeviceInfo* host = HostRecord.load();
  const bool simulating = Simulating();

  for (uint32_t e = 0; e < kExpansionEntries; ++e) {
    const ExpansionEntry& entry = settings.Expansion[e];
    uint32_t channels = entry.ExpansionChannelCount;
    if (channels == 0 || board.Routines.ExecuteChannel_AnalogInput == nullptr) continue;
    const uint32_t h = entry.ExpansionCollectionEntry;
    if (h >= kCollectionBoards) continue;
    if (channels > kExpansionValues) channels = kExpansionValues;
    c.expansion_data_flag[h] = 1;
    if (!simulating) {
      const uint32_t result = board.Routines.ExecuteChannel_AnalogInput(
          InstalledBoards, DeviceSettingsArray, &EngineReport, host, device, e, &c);
      if (result != kFetched && result != kNotReady) {
        FailDevice(device);
        return false;
      }
    } else {
      for (uint32_t i = 0; i < channels; ++i) c.expansion_values[h][i] = 2.0 * SeededNoise();
    }
    PutCollections();
  }

  if (settings.MultiSpeedAIChannels > 0 && SelectedMode(device) == kModePolling) {
    c.new_values_flag[device] = 1;
    const auto poll = board.Routines.ExecutePolling_AnalogInput;
    for (uint32_t i = 0; i < kChannelsPerBoard; ++i) {
      double& value = c.polled_values[device][i];
      const bool used = c.channel_used[device][i / kChannelsPerSlot][i % kChannelsPerSlot] == 1;
      if (!used) {
        value = 0.0;
      } else if (simulating) {
        value = 2.0 * SeededNoise();
      } else if (poll != nullptr) {
        poll(InstalledBoards, DeviceSettingsArray, i, &value, &EngineReport, host, device, &c);
      } else {
        value = 0.0;
      }
    }
    PutCollections();
  }
  return true;
}

enum class DeviceStep { Serve, SkipRest, EndPass };

// Hardware modes: asks a block-delivering device for its block (result in r) and takes it.
DeviceStep FetchHardwareBlock(uint32_t device, uint32_t& r) {
  DeviceSettings& settings = DeviceSettingsArray[device];
  const RoutineTable& routines = InstalledBoards[device].Routines;
  if (InstalledBoards[device].AcquisitionKind != 0) return DeviceStep::Serve;
  r = CallBlockRoutine(routines.Execute_AnalogInput, device, kNotReady);
  if (r == kNotReady) return DeviceStep::Serve;
  uint32_t result = r;
  if (result == kFetched) {
    result = CallBlockRoutine(routines.Execute_AnalogInput_Phase_II, device, kFetched);
  }
  if (result != kFetched && result != kNotReady) {
    FailDevice(device);
    return DeviceStep::EndPass;
  }
  if (settings.AIChannelsUsed > 0) HardwareBlockCount = AIDeviceCount;
  if (settings.MultiSpeedAIChannels > 0) {
    if (settings.RawSampleCount < 0) return DeviceStep::SkipRest;
    ConvertMultiSpeedBlock(device);
  }
  return DeviceStep::Serve;
}

// Simulation modes: produces the device's blocks when its period has passed.
DeviceStep ProduceSimulatedBlock(uint32_t device, uint32_t& r, bool& host_due_in_pass) {
  r = SimulatedAIBlockDue(device, host_due_in_pass);
  if (r != kFetched) return DeviceStep::Serve;
  if (SimulatedClockAIState.HostBlockDue[device] != 0 &&
      !GenerateHostSineBlock(device, DeviceSettingsArray[device].AIChannelsUsed)) {
    return DeviceStep::EndPass;
  }
  if (SimulatedClockAIState.MultiSpeedBlockDue[device] != 0) GenerateMultiSpeedSine(device);
  return DeviceStep::Serve;
}

}  // namespace

bool RunAcquisitionPass() {
  HardwareBlockCount = 0;
  SimulatedBlockCount = 0;
  uint32_t r = kFetched;  // kept across devices, as a kind-1 device does not set it
  bool host_due_in_pass = false;
  const bool simulating = Simulating();
  uint32_t devices = DeviceSettingsArray[0].NumInstalledBoards;
  if (devices > kSupportedDevices) devices = kSupportedDevices;

  for (uint32_t d = 0; d < devices; ++d) {
    const DeviceSettings& settings = DeviceSettingsArray[d];
    const uint32_t channels =
        settings.MultiSpeedAIChannels != 0 ? settings.MultiSpeedAIChannels : settings.AIChannelsUsed;
    DeviceStep step = DeviceStep::Serve;
    if (channels != 0) {
      const bool polling = SelectedMode(d) == kModePolling;
      if (polling && settings.AIChannelsUsed > 0) continue;  // read by the ring's polling read
      if (!polling) {
        step = simulating ? ProduceSimulatedBlock(d, r, host_due_in_pass) : FetchHardwareBlock(d, r);
      }
    }
    if (step == DeviceStep::EndPass) return false;
    if (step == DeviceStep::Serve && !ServeExpansionAndPolling(d)) return false;
  }

  if (ScanRowCount > 0 && (HardwareBlockCount == AIDeviceCount || SimulatedBlockCount == AIDeviceCount)) {
    ConvertAndAppendBlock();
  }
  AnalogOutputStep();
  DigitalOutputStep();
  return true;
}

void CALLBACK AnalogInputTimerStep(UINT timer, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (timer != MeasurementTimer.load() || StopRequest.load() != 0) return;
  RunAcquisitionPass();
}

int ThreadPriorityOfSetting(uint32_t setting) {
  static constexpr int kPriorities[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                                        THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                        THREAD_PRIORITY_TIME_CRITICAL};
  return setting < 7 ? kPriorities[setting] : THREAD_PRIORITY_NORMAL;
}

DWORD WINAPI AnalogInputThread(LPVOID) {
  ThreadAlive[kEngineAI].store(1);
  AnalogInputThreadSettings& ad = DeviceSettingsArray[0].ThreadSettings.AD;
  SetThreadPriority(GetCurrentThread(), ThreadPriorityOfSetting(ad.ThreadPriority));
  if (ad.ThreadProcessor == 1) SetThreadAffinityMask(GetCurrentThread(), 1);
  if (ad.ThreadProcessor == 2) SetThreadAffinityMask(GetCurrentThread(), 2);
  while (MeasurementRunning.load() != 0) {
    RunAcquisitionPass();
    if (ad.ThreadSleep < 1) ad.ThreadSleep = 1;
    Sleep(ad.ThreadSleep);
  }
  ThreadAlive[kEngineAI].store(0);
  return 0;
}

}  // namespace brelix
