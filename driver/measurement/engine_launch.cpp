#include "measurement/engine_launch.h"

#include <atomic>

#include "engine/channel_use.h"
#include "engine/direction_threads.h"
#include "engine/engine_launcher.h"
#include "measurement/measurement_state.h"

namespace brelix {

namespace {

constexpr uint32_t kTimerForm = 0;
constexpr uint32_t kThreadForm = 1;
constexpr uint32_t kAnalogInputThreadWaitMs = 4000;

void LaunchProductAnalogInput() { LaunchAnalogInputEngine(); }
void HaltProductAnalogInput() { HaltAnalogInputEngine(kAnalogInputThreadWaitMs); }

constexpr EngineLauncher kProductLauncher{&LaunchProductAnalogInput, &HaltProductAnalogInput,
                                          &LaunchDirectionThreads, &WaitForDirectionThreads,
                                          &BusyWaitSeconds};
std::atomic<const EngineLauncher*> g_launcher{&kProductLauncher};

}  // namespace

const EngineLauncher& ProductEngineLauncher() { return kProductLauncher; }

const EngineLauncher* SetEngineLauncher(const EngineLauncher* launcher) {
  return g_launcher.exchange(launcher != nullptr ? launcher : &kProductLauncher);
}

void LaunchEngines() {
  const EngineLauncher& l = *g_launcher.load();
  const uint32_t form = DeviceSettingsArray[0].ThreadSettings.AD.MMIThread;
  if (AnyAIInUse != 0 && (form == kTimerForm || form == kThreadForm)) l.LaunchAnalogInput();
  for (uint32_t d = kEngineDI; d <= kEngineDO; ++d) ThreadAlive[d] = 0;
  l.LaunchDirectionThreads(ThreadWanted[kEngineDI] != 0, ThreadWanted[kEngineAO] != 0,
                           ThreadWanted[kEngineDO] != 0);
}

void StopEngines() {
  const EngineLauncher& l = *g_launcher.load();
  const AnalogInputThreadSettings& ad = DeviceSettingsArray[0].ThreadSettings.AD;
  if (ad.MMIThread == kTimerForm) {
    l.HaltAnalogInput();
    l.BusyWaitSeconds(2.0 * ad.DelayStopMeasurement);
  } else if (ad.MMIThread == kThreadForm) {
    l.HaltAnalogInput();
  }
  // Every direction thread is waited for, the output ones too: none may touch a board or a
  // buffer after the done routines ran and the buffers were freed.
  l.WaitForDirectionThreads();
}

}  // namespace brelix
