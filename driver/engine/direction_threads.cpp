// The multi-speed direction threads. Each runs while the measurement runs, visits the devices
// with multi-speed channels of its direction (at most the ten the collections hold) and sleeps
// its setting between loops.
#include "engine/direction_threads.h"

#include <algorithm>
#include <cstring>

#include "broker/broker_calls.h"
#include "broker/meas_status.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "engine/acquisition_pass.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "hostinfo/info_fill.h"

namespace brelix {

std::atomic<uint32_t> DigitalInputOverruns[kSupportedDevices];

namespace {

std::atomic<uint32_t>& DigitalInputThreadAlive = ThreadAlive[kEngineDI];
std::atomic<uint32_t>& AnalogOutputThreadAlive = ThreadAlive[kEngineAO];
std::atomic<uint32_t>& DigitalOutputThreadAlive = ThreadAlive[kEngineDO];

DeviceSettings& GlobalSettings() { return DeviceSettingsArray[0]; }

uint32_t ServedDevices() { return std::min(InstalledDeviceTotal(), kSupportedDevices); }

bool RoutineFailed(uint32_t result) { return result != 0 && result != 1; }

// ---- digital input ----

// Where the DI ring of device d takes its next value; false when the ring the start allocated
// has no room for it.
double* NextDiSlot(uint32_t d) {
  DiHardwareCollection& c = DigitalInputCollection;
  const uint32_t block = c.write_position[d];
  if (block >= kBlockRingEntries || c.fill_index[d] >= c.block_size[d]) return nullptr;
  return reinterpret_cast<double*>(static_cast<uintptr_t>(c.block_ring[d][block]));
}

// Stores one value; true when it completed the current block (the block index then moved on).
bool StoreDiValue(uint32_t d, double value) {
  DiHardwareCollection& c = DigitalInputCollection;
  double* block = NextDiSlot(d);
  if (block == nullptr) return false;
  block[c.fill_index[d]] = value;
  if (++c.fill_index[d] < c.block_size[d]) return false;
  c.fill_index[d] = 0;
  // Ring indexes run 0 .. depth + 1, never past the slots the collection has.
  const uint32_t last = std::min(c.ring_length[d] + 1, kBlockRingEntries - 1);
  c.write_position[d] = c.write_position[d] >= last ? 0 : c.write_position[d] + 1;
  return true;
}

void CountDiOverrun(uint32_t d) {
  if (DigitalInputOverruns[d].fetch_add(1) + 1 > GlobalSettings().ThreadSettings.DI.BufferOverruns)
    DigitalInputCollection.overrun_flag[d] = 1;
}

void CompleteHardwareDiBlock(uint32_t d) {
  uint32_t positions[kCollectionBoards] = {};
  BrokerGetReadPositionsDI(positions);
  const uint32_t reader = positions[d];
  if (reader > 1 && reader - 1 == DigitalInputCollection.write_position[d]) CountDiOverrun(d);
  BrokerTransmitDigitalInput(BrokerMode::Put);
}

// One visit of a device in a hardware mode; false when a routine failed.
bool ServeHardwareDi(uint32_t d) {
  const RoutineTable& routines = InstalledBoards[d].Routines;
  if (routines.Prepare_DigitalInput_MultiSpeed == nullptr ||
      routines.Execute_DigitalInput_MultiSpeed == nullptr)
    return true;
  HostDeviceInfo* host = HostRecord.load();
  uint32_t r = routines.Prepare_DigitalInput_MultiSpeed(InstalledBoards, DeviceSettingsArray,
                                                        &DriverErrorReport, host, d,
                                                        &DigitalInputCollection);
  if (RoutineFailed(r)) return false;
  if (r != 0) return true;
  r = routines.Execute_DigitalInput_MultiSpeed(InstalledBoards, DeviceSettingsArray,
                                               &DriverErrorReport, host, d,
                                               &DigitalInputCollection);
  if (RoutineFailed(r)) return false;
  const DeviceSettings& settings = DeviceSettingsArray[d];
  // Without a raw block (the model asks for none) there are no samples to take.
  if (settings.RawDISampleCount < 0 || settings.RawDIBlock == nullptr) return true;
  for (int32_t i = 0; i < settings.RawDISampleCount; ++i)
    if (StoreDiValue(d, static_cast<double>(settings.RawDIBlock[i]))) CompleteHardwareDiBlock(d);
  return true;
}

// A due block is one block length of the simulated sine; a completed block is handed over
// without reading positions or counting overruns.
void ServeSimulatedDi(uint32_t d) {
  if (!SimulatedDIBlockDue(d)) return;
  const uint32_t length = DigitalInputCollection.block_size[d];
  for (uint32_t j = 0; j < length; ++j)
    if (StoreDiValue(d, NextSimulatedDIValue(d))) BrokerTransmitDigitalInput(BrokerMode::Put);
}

// The failing device is marked and the collection handed over; digital input then stays unserved.
void FailDigitalInput(uint32_t d) {
  MarkInputFailure();
  CountDiOverrun(d);
  BrokerTransmitDigitalInput(BrokerMode::Put);
}

// ---- analog and digital output ----

struct OutputDirection {
  std::atomic<uint32_t>& alive;
  DirectionThreadSettings& (*settings)();
  uint32_t DeviceSettings::*channels;
  void (*transmit)(BrokerMode mode);
  // Keeps the buffer addresses the driver allocated across the broker's copy.
  void (*saveAddresses)();
  void (*restoreAddresses)();
  // The collection's per-device flag that tells the modules the driver's thread has ended.
  void (*markEnded)(uint32_t d);
  // Calls the prepare (false) or execute (true) routine of the device's kind; `called` is false
  // when the kind selects none.
  uint32_t (*call)(uint32_t d, bool execute, bool& called);
};

// The buffers the measurement start allocated, with the lengths they were allocated for.
template <class Collection>
struct DriverAddresses {
  uint32_t mode1[2][kCollectionBoards];
  uint32_t mode2[kCollectionBoards];
  uint32_t mode1Length[kCollectionBoards];
  uint32_t mode2Length[kCollectionBoards];
  void Save(const Collection& c) {
    std::memcpy(mode1, c.mode1_buffer, sizeof mode1);
    std::memcpy(mode2, c.mode2_buffer, sizeof mode2);
    std::memcpy(mode1Length, c.mode1_buffer_length, sizeof mode1Length);
    std::memcpy(mode2Length, c.mode2_buffer_length, sizeof mode2Length);
  }
  void Restore(Collection& c) const {
    std::memcpy(c.mode1_buffer, mode1, sizeof mode1);
    std::memcpy(c.mode2_buffer, mode2, sizeof mode2);
    std::memcpy(c.mode1_buffer_length, mode1Length, sizeof mode1Length);
    std::memcpy(c.mode2_buffer_length, mode2Length, sizeof mode2Length);
  }
};
DriverAddresses<AoHardwareCollection> AnalogOutputAddresses;
DriverAddresses<DoHardwareCollection> DigitalOutputAddresses;

template <class Collection, class Routine>
uint32_t CallByKind(uint32_t d, Collection& collection, Routine kind1, Routine kind2,
                    bool& called) {
  const uint32_t kind = collection.buffer_mode[d];
  const Routine routine = kind == 1 ? kind1 : kind == 2 ? kind2 : nullptr;
  called = routine != nullptr;
  if (!called) return 0;
  return routine(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, HostRecord.load(), d,
                 &collection);
}

uint32_t CallAnalogOutput(uint32_t d, bool execute, bool& called) {
  const RoutineTable& t = InstalledBoards[d].Routines;
  return execute ? CallByKind(d, AnalogOutputCollection, t.Execute_AnalogOutput_MultiSpeed1,
                              t.Execute_AnalogOutput_MultiSpeed2, called)
                 : CallByKind(d, AnalogOutputCollection, t.Prepare_AnalogOutput_MultiSpeed1,
                              t.Prepare_AnalogOutput_MultiSpeed2, called);
}

uint32_t CallDigitalOutput(uint32_t d, bool execute, bool& called) {
  const RoutineTable& t = InstalledBoards[d].Routines;
  return execute ? CallByKind(d, DigitalOutputCollection, t.Execute_DigitalOutput_MultiSpeed1,
                              t.Execute_DigitalOutput_MultiSpeed2, called)
                 : CallByKind(d, DigitalOutputCollection, t.Prepare_DigitalOutput_MultiSpeed1,
                              t.Prepare_DigitalOutput_MultiSpeed2, called);
}

const OutputDirection kAnalogOutput{
    AnalogOutputThreadAlive,
    [] () -> DirectionThreadSettings& { return GlobalSettings().ThreadSettings.AO; },
    &DeviceSettings::MultiSpeedAOChannels,
    BrokerTransmitAnalogOutput,
    [] { AnalogOutputAddresses.Save(AnalogOutputCollection); },
    [] { AnalogOutputAddresses.Restore(AnalogOutputCollection); },
    [](uint32_t d) { AnalogOutputCollection.output_thread_ended[d] = 1; },
    CallAnalogOutput};
const OutputDirection kDigitalOutput{
    DigitalOutputThreadAlive,
    [] () -> DirectionThreadSettings& { return GlobalSettings().ThreadSettings.DO; },
    &DeviceSettings::MultiSpeedDOChannels,
    BrokerTransmitDigitalOutput,
    [] { DigitalOutputAddresses.Save(DigitalOutputCollection); },
    [] { DigitalOutputAddresses.Restore(DigitalOutputCollection); },
    [](uint32_t d) { DigitalOutputCollection.output_thread_ended[d] = 1; },
    CallDigitalOutput};

DWORD RunOutputThread(const OutputDirection& direction) {
  direction.alive = 1;
  DirectionThreadSettings& settings = direction.settings();
  ApplyEngineThreadSettings(settings.ThreadPriority, settings.ThreadProcessor);
  direction.saveAddresses();
  uint32_t r = 0;  // carried across devices and loops
  while (MeasurementRunning.load() != 0) {
    direction.transmit(BrokerMode::Get);
    direction.restoreAddresses();
    if (InHardwareMode()) {
      for (uint32_t d = 0; d < ServedDevices(); ++d) {
        if (DeviceSettingsArray[d].*direction.channels == 0) continue;
        bool called = false;
        const uint32_t prepared = direction.call(d, false, called);
        if (called) r = prepared;
        if (called && RoutineFailed(r)) MarkInputFailure();
        direction.transmit(BrokerMode::Put);
        if (r != 0) continue;
        const uint32_t executed = direction.call(d, true, called);
        if (called) r = executed;
        direction.transmit(BrokerMode::Put);
      }
    }
    SleepEngineThread(settings.ThreadSleep);
  }
  for (uint32_t d = 0; d < ServedDevices(); ++d)
    if (DeviceSettingsArray[d].*direction.channels != 0) direction.markEnded(d);
  direction.transmit(BrokerMode::Put);
  direction.alive = 0;
  return 0;
}

void WaitUntilEnded(const std::atomic<uint32_t>& alive) {
  const DWORD start = GetTickCount();
  while (alive.load() != 0 && GetTickCount() - start < kDirectionThreadStopWaitMs) Sleep(1);
}

void Launch(std::atomic<uint32_t>& alive, LPTHREAD_START_ROUTINE procedure) {
  alive = 1;
  HANDLE thread = CreateThread(nullptr, 0, procedure, nullptr, 0, nullptr);
  if (thread == nullptr) {
    alive = 0;
    return;
  }
  CloseHandle(thread);
}

}  // namespace

void ApplyEngineThreadSettings(uint32_t priority, uint32_t processor) {
  SetThreadPriority(GetCurrentThread(), ThreadPriorityOfSetting(priority));
  if (processor == 1 || processor == 2)
    SetThreadAffinityMask(GetCurrentThread(), static_cast<DWORD_PTR>(processor));
}

void SleepEngineThread(uint32_t& sleepSetting) {
  if (sleepSetting < 1) sleepSetting = 1;
  Sleep(sleepSetting);
}

DWORD WINAPI DigitalInputThread(LPVOID) {
  DigitalInputThreadAlive = 1;
  DirectionThreadSettings& settings = GlobalSettings().ThreadSettings.DI;
  ApplyEngineThreadSettings(settings.ThreadPriority, settings.ThreadProcessor);
  bool failed = false;
  uint32_t failedDevice = 0;
  while (!failed && MeasurementRunning.load() != 0) {
    for (uint32_t d = 0; d < ServedDevices() && !failed; ++d) {
      if (DeviceSettingsArray[d].MultiSpeedDIChannels == 0) continue;
      if (!InHardwareMode()) {
        ServeSimulatedDi(d);
      } else if (!ServeHardwareDi(d)) {
        FailDigitalInput(d);
        failed = true;
        failedDevice = d;
      }
    }
    if (!failed) SleepEngineThread(settings.ThreadSleep);
  }
  if (failed && MeasurementRunning.load() != 0) {
    DigitalInputCollection.overrun_flag[failedDevice] = 1;
    BrokerTransmitDigitalInput(BrokerMode::Put);
  }
  DigitalInputThreadAlive = 0;
  return 0;
}

DWORD WINAPI AnalogOutputThread(LPVOID) { return RunOutputThread(kAnalogOutput); }
DWORD WINAPI DigitalOutputThread(LPVOID) { return RunOutputThread(kDigitalOutput); }

void ResetDirectionThreadState() {
  for (std::atomic<uint32_t>& overruns : DigitalInputOverruns) overruns = 0;
}

void LaunchDirectionThreads(bool digitalInputWanted, bool analogOutputWanted,
                            bool digitalOutputWanted) {
  const ThreadSettingsBlock& settings = GlobalSettings().ThreadSettings;
  DigitalInputThreadAlive = 0;
  if (digitalInputWanted && settings.DI.MMIThread == 1)
    Launch(DigitalInputThreadAlive, DigitalInputThread);
  AnalogOutputThreadAlive = 0;
  if (analogOutputWanted && settings.AO.MMIThread == 1)
    Launch(AnalogOutputThreadAlive, AnalogOutputThread);
  DigitalOutputThreadAlive = 0;
  if (digitalOutputWanted && settings.DO.MMIThread == 1)
    Launch(DigitalOutputThreadAlive, DigitalOutputThread);
}

void WaitForDirectionThreads() {
  WaitUntilEnded(DigitalInputThreadAlive);
  WaitUntilEnded(AnalogOutputThreadAlive);
  WaitUntilEnded(DigitalOutputThreadAlive);
}

}  // namespace brelix
