#include "measurement/engine_state.h"

#include "measurement/input_ring.h"

namespace brelix {

std::atomic<uint32_t> EngineStatusWord{0};
std::atomic<uint32_t> MeasurementRunning{0};
std::atomic<uint32_t> StopRequest{0};
std::atomic<uint32_t> MeasurementTimer{0};
std::atomic<uint32_t> ThreadAlive[kEngineDirections];
uint32_t ThreadWanted[kEngineDirections];
uint32_t AnyAIInUse = 0;
std::atomic<uint32_t> EngineBuffersReady{0};

ScanRow ScanTable[kScanTableRows];
uint32_t ScanRowCount = 0;
uint32_t DrivingDevice = 0;
uint32_t AIDeviceCount = 0;
uint32_t EngineBlockSize = 0;
uint32_t FirstMultiSpeedDevice = 0;

std::atomic<uint32_t> HardwareBlockCounter{0};
std::atomic<uint32_t> SimulatedBlockCounter{0};
std::atomic<uint32_t> AnalogInputOverruns[kSupportedDevices];
std::atomic<uint32_t> DigitalInputOverruns[kSupportedDevices];
std::atomic<uint32_t> SlaveReadRequest{0};
std::atomic<uint32_t> MasterValueCounter{0};

SimulatedSignalState SimulatedSignals[kSupportedDevices];

std::atomic<uint32_t> AnalogOutputReadIndex{0};
std::atomic<uint32_t> AnalogOutputWriteIndex{0};
std::atomic<uint32_t> DigitalOutputReadIndex{0};
std::atomic<uint32_t> DigitalOutputWriteIndex{0};

int64_t OutputTimeStamps[3];
double MinOutputTime = 0.0;
double MaxOutputTime = 0.0;
uint32_t OutputTimingFirstCall = 1;

void ResetEngineState() {
  MeasurementRunning = 0;
  EngineStatusWord = 0;
  FreeInputRing();
  InitialiseInputRing();
}

}  // namespace brelix
