#pragma once
// Starting and stopping the analog-input engine in the form "AD MMI Thread" selects: 0 a periodic
// 10 ms multimedia timer, 1 the analog-input thread.
#include <cstdint>

namespace brelix {

// Call with MeasurementRunning and the measuring status already set. 1 when the engine runs.
uint32_t LaunchAnalogInputEngine();
// Requests the stop, kills the timer or waits (up to `thread_wait_ms`) for the thread to end.
// 1 when the engine has stopped.
uint32_t HaltAnalogInputEngine(uint32_t thread_wait_ms);

}  // namespace brelix
