#pragma once
// The one place where the measurement starts and stops its engines: the analog-input pass (a
// 10 ms periodic timer or a thread) and the multi-speed direction threads. The primitives are a
// table that tests replace, so no test runs a real pass or waits in real time.
#include <cstdint>

namespace brelix {

struct EngineLauncher {
  // The analog-input engine in the form "AD MMI Thread" selects (0 timer, 1 thread).
  void (*LaunchAnalogInput)();
  // Stop request, timer kill and end of the timer resolution, or the wait for the thread.
  void (*HaltAnalogInput)();
  // The wanted direction threads whose "MMI Thread" setting is 1.
  void (*LaunchDirectionThreads)(bool digitalInput, bool analogOutput, bool digitalOutput);
  // Waits (up to 4000 ms each) for the direction threads that still run.
  void (*WaitForDirectionThreads)();
  // Waits without sleeping until `seconds` have passed.
  void (*BusyWaitSeconds)(double seconds);
};

// The product table: the engine's own launch, halt and waits.
const EngineLauncher& ProductEngineLauncher();
// Installs `launcher` (null: the product table); returns the one it replaces.
const EngineLauncher* SetEngineLauncher(const EngineLauncher* launcher);

// Start: starts what the thread settings and the start's marks ask for.
void LaunchEngines();
// Stop: stops the analog-input engine, spins the stop delay after a timer, waits for the threads.
void StopEngines();

}  // namespace brelix
