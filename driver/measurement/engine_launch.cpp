#include "measurement/engine_launch.h"

#include <windows.h>

#include <atomic>

namespace brelix {

namespace {

uint32_t NoTimer() { return 0; }
void KillNoTimer(uint32_t) {}
void NoThread(EngineDirection) {}

void SpinSeconds(double seconds) {
  const DWORD start = GetTickCount();
  const DWORD span = static_cast<DWORD>(1000.0 * seconds);
  while (GetTickCount() - start < span) {
  }
}

uint32_t SystemTicks() { return GetTickCount(); }

constexpr EngineLauncher kProductLauncher{&NoTimer, &KillNoTimer, &NoThread, &SpinSeconds,
                                          &SystemTicks};
std::atomic<const EngineLauncher*> g_launcher{&kProductLauncher};

constexpr uint32_t kTimerThread = 0;
constexpr uint32_t kOwnThread = 1;

// Polls the direction's alive flag, yielding between polls, until it drops or the wait ends.
void WaitForThreadEnd(EngineDirection direction) {
  const EngineLauncher& l = *g_launcher.load();
  const uint32_t start = l.TickCount();
  while (ThreadAlive[direction].load() != 0 && l.TickCount() - start < kThreadEndWaitMs) Sleep(0);
}

}  // namespace

const EngineLauncher& ProductEngineLauncher() { return kProductLauncher; }

const EngineLauncher* SetEngineLauncher(const EngineLauncher* launcher) {
  return g_launcher.exchange(launcher != nullptr ? launcher : &kProductLauncher);
}

void LaunchEngines() {
  const EngineLauncher& l = *g_launcher.load();
  const ThreadSettingsBlock& t = DeviceSettingsArray[0].ThreadSettings;
  if (AnyAIInUse != 0) {
    if (t.AD.MMIThread == kTimerThread) {
      MeasurementTimer = l.StartAnalogInputTimer();
    } else if (t.AD.MMIThread == kOwnThread) {
      l.StartEngineThread(kEngineAnalogInput);
    }
  }
  const uint32_t settings[kEngineDirections] = {0, t.DI.MMIThread, t.AO.MMIThread, t.DO.MMIThread};
  for (uint32_t d = kEngineDigitalInput; d < kEngineDirections; ++d) {
    ThreadAlive[d] = 0;
    if (ThreadWanted[d] != 0 && settings[d] == kOwnThread) l.StartEngineThread(static_cast<EngineDirection>(d));
  }
}

void StopEngines() {
  const EngineLauncher& l = *g_launcher.load();
  const ThreadSettingsBlock& t = DeviceSettingsArray[0].ThreadSettings;
  if (t.AD.MMIThread == kTimerThread) {
    StopRequest = 1;
    l.StopAnalogInputTimer(MeasurementTimer.exchange(0));
    l.BusyWaitSeconds(2.0 * t.AD.DelayStopMeasurement);
  } else if (t.AD.MMIThread == kOwnThread) {
    WaitForThreadEnd(kEngineAnalogInput);
  }
  // The output threads are waited for too: they must not touch a board or a buffer after the
  // done routines ran and the buffers were freed.
  const uint32_t settings[kEngineDirections] = {0, t.DI.MMIThread, t.AO.MMIThread, t.DO.MMIThread};
  for (uint32_t d = kEngineDigitalInput; d < kEngineDirections; ++d) {
    if (settings[d] == kOwnThread) WaitForThreadEnd(static_cast<EngineDirection>(d));
  }
}

}  // namespace brelix
