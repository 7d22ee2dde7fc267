#pragma once
// The threads that serve multi-speed digital input, analog output and digital output while a
// measurement runs, one per direction, each exchanging its collection with the broker.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "setup/device_settings.h"

namespace brelix {

// The threads' flags in ThreadAlive (engine/engine_state.h) are 1 from their launch on and are
// cleared by each thread at its end.

// Digital-input overruns per device since the measurement start.
extern std::atomic<uint32_t> DigitalInputOverruns[kSupportedDevices];

// Longest wait of the measurement stop for one direction thread.
constexpr DWORD kDirectionThreadStopWaitMs = 4000;

DWORD WINAPI DigitalInputThread(LPVOID unused);
DWORD WINAPI AnalogOutputThread(LPVOID unused);
DWORD WINAPI DigitalOutputThread(LPVOID unused);

// Measurement start, before the threads are launched: the digital-input overrun counts start over.
void ResetDirectionThreadState();

// Launches the thread of each wanted direction whose "MMI Thread" setting is 1. Its alive flag is
// 1 from the launch on, so a stop that follows at once still waits for it.
void LaunchDirectionThreads(bool digitalInputWanted, bool analogOutputWanted,
                            bool digitalOutputWanted);
// Measurement stop, after MeasurementRunning was cleared: waits up to 4000 ms for each direction
// thread that still runs, so none touches a board or a buffer after the stop.
void WaitForDirectionThreads();

// Priority (0 idle .. 6 time-critical, other values normal) and processor (1 first, 2 second,
// other values any) of the calling engine thread.
void ApplyEngineThreadSettings(uint32_t priority, uint32_t processor);
// Sleeps the setting's milliseconds; a setting below 1 becomes 1 in the settings record first.
void SleepEngineThread(uint32_t& sleepSetting);

}  // namespace brelix
