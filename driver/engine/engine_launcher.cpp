#include "engine/engine_launcher.h"

#include <windows.h>
#include <mmsystem.h>

#include "engine/acquisition_pass.h"
#include "engine/engine_state.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {
constexpr UINT kTimerPeriodMs = 10;
HANDLE EngineThread = nullptr;
bool TimerPeriodSet = false;
}  // namespace

uint32_t LaunchAnalogInputEngine() {
  StopRequest.store(0);
  if (DeviceSettingsArray[0].ThreadSettings.AD.MMIThread == 0) {
    TimerPeriodSet = timeBeginPeriod(kTimerPeriodMs) == TIMERR_NOERROR;
    // The callback compares its id with MeasurementTimer, so the id is stored before the first pass
    // can use it: until then every callback returns at once. The kill waits for a callback under
    // way, so no pass runs once the stop goes on to free the buffers.
    const UINT id = timeSetEvent(kTimerPeriodMs, kTimerPeriodMs, AnalogInputTimerStep, 0,
                                 TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    MeasurementTimer.store(id);
    return id != 0 ? 1 : 0;
  }
  DWORD thread_id = 0;
  EngineThread = CreateThread(nullptr, 0, AnalogInputThread, nullptr, 0, &thread_id);
  return EngineThread != nullptr ? 1 : 0;
}

uint32_t HaltAnalogInputEngine(uint32_t thread_wait_ms) {
  StopRequest.store(1);
  uint32_t stopped = 1;
  const UINT timer = MeasurementTimer.exchange(0);
  if (timer != 0) timeKillEvent(timer);
  if (TimerPeriodSet) {
    timeEndPeriod(kTimerPeriodMs);
    TimerPeriodSet = false;
  }
  if (EngineThread != nullptr) {
    MeasurementRunning.store(0);
    if (WaitForSingleObject(EngineThread, thread_wait_ms) != WAIT_OBJECT_0) stopped = 0;
    CloseHandle(EngineThread);
    EngineThread = nullptr;
  }
  return stopped;
}

}  // namespace brelix
