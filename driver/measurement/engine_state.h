#pragma once
// State of the measurement engine shared by the start, the stop, the acquisition engines and the
// host's polls. Words that another thread reads or writes while a measurement runs are atomic.
#include <atomic>
#include <cstdint>

#include "setup/device_settings.h"

namespace brelix {

// Status bits (MeasStatusFlags); the engine clears measuring and sets overrun in one operation.
extern std::atomic<uint32_t> EngineStatusWord;
extern std::atomic<uint32_t> MeasurementRunning;  // 1 from measurement start to stop
extern std::atomic<uint32_t> StopRequest;         // set before the timer is killed
extern std::atomic<uint32_t> MeasurementTimer;    // id of the periodic timer, 0 when none

enum EngineDirection : uint32_t {
  kEngineAnalogInput = 0,
  kEngineDigitalInput = 1,
  kEngineAnalogOutput = 2,
  kEngineDigitalOutput = 3,
  kEngineDirections = 4,
};
// 1 while the direction's engine thread runs.
extern std::atomic<uint32_t> ThreadAlive[kEngineDirections];
// The start marks the multi-speed directions whose thread it wants (analog input uses AnyAIInUse).
extern uint32_t ThreadWanted[kEngineDirections];
extern uint32_t AnyAIInUse;
extern std::atomic<uint32_t> EngineBuffersReady;

// The order of the analog values of one scan in the input ring.
struct ScanRow {
  uint32_t Device;
  int32_t Channel;   // channel number inside the device
  uint32_t Ordinal;  // position among the device's used channels
};
constexpr uint32_t kScanTableRows = 512;
extern ScanRow ScanTable[kScanTableRows];
extern uint32_t ScanRowCount;
extern uint32_t DrivingDevice;          // first device with analog inputs in use
extern uint32_t AIDeviceCount;          // devices with analog inputs in use
extern uint32_t EngineBlockSize;        // samples per channel of one engine block
extern uint32_t FirstMultiSpeedDevice;  // first device with multi-speed analog inputs, else 0

// Counters of the acquisition pass.
extern std::atomic<uint32_t> HardwareBlockCounter;
extern std::atomic<uint32_t> SimulatedBlockCounter;
extern std::atomic<uint32_t> AnalogInputOverruns[kSupportedDevices];
extern std::atomic<uint32_t> DigitalInputOverruns[kSupportedDevices];
// Block conversion: slave-read request and the master's value counter.
extern std::atomic<uint32_t> SlaveReadRequest;
extern std::atomic<uint32_t> MasterValueCounter;

// Simulated-signal state of one device.
constexpr uint32_t kSimulatedPhaseEntries = 512;
constexpr uint32_t kNoClockReference = 0xFFFFFFFFu;
struct SimulatedSignalState {
  uint32_t AIClockReference;
  uint32_t DIClockReference;
  double AILastBlockTime;
  double DILastBlockTime;
  double AIPhase[kSimulatedPhaseEntries];
  double DIPhase[kSimulatedPhaseEntries];
};
extern SimulatedSignalState SimulatedSignals[kSupportedDevices];

// Read and write indexes of the analog and digital output buffers.
extern std::atomic<uint32_t> AnalogOutputReadIndex;
extern std::atomic<uint32_t> AnalogOutputWriteIndex;
extern std::atomic<uint32_t> DigitalOutputReadIndex;
extern std::atomic<uint32_t> DigitalOutputWriteIndex;

// Output timing of the analog-output writes (milliseconds) and the trace's three counter stamps.
extern int64_t OutputTimeStamps[3];
extern double MinOutputTime;
extern double MaxOutputTime;
extern uint32_t OutputTimingFirstCall;

// Start-up reset of the engine and input-ring state: not running, an empty ring (size 0, start
// address 0; a ring left from an earlier start is freed), host block 1000 words, status word 0.
void ResetEngineState();

// ---- acquisition helpers ----
// Set bits of the AiUsedMasks words first..last of the host record (0 without a record).
uint32_t CountUsedAIChannels(uint32_t firstWord, uint32_t lastWord);
// Device-local channel of the device's n-th used analog input (n from 0), counted from bit 0 of
// its window's first mask word; 0 when there is none.
uint32_t DeviceLocalAIChannel(uint32_t device, uint32_t n);
// 1 when a measurement uses any channel of any device, else 0.
uint32_t AnyChannelUsed();
// A value in [0, 1), reseeded from rand() on every call.
double SeededNoise();
// Channels of the device's expansions that the board's own count loses.
uint32_t CountExpansionChannels(uint32_t device);

}  // namespace brelix
