#pragma once
// The one place where the measurement starts and stops its engines: the analog-input pass (a
// 10 ms periodic timer or a thread) and the multi-speed direction threads. The primitives are a
// table that tests replace, so no test runs a real pass or waits in real time.
#include <cstdint>

#include "measurement/engine_state.h"

namespace brelix {

struct EngineLauncher {
  // Creates the periodic analog-input timer (10 ms, resolution raised); returns its id, 0 when none.
  uint32_t (*StartAnalogInputTimer)();
  // Kills the timer, waiting for a callback under way, and ends the timer resolution.
  void (*StopAnalogInputTimer)(uint32_t id);
  // Starts the engine thread of one direction; its handle is not kept.
  void (*StartEngineThread)(EngineDirection direction);
  // Waits without sleeping until `seconds` have passed.
  void (*BusyWaitSeconds)(double seconds);
  // Milliseconds of the system tick count (the thread waits measure with it).
  uint32_t (*TickCount)();
};

// The product table: nothing is started yet (the engines arrive with the acquisition pass).
const EngineLauncher& ProductEngineLauncher();
// Installs `launcher` (null: the product table); returns the one it replaces.
const EngineLauncher* SetEngineLauncher(const EngineLauncher* launcher);

constexpr uint32_t kThreadEndWaitMs = 4000;

// Start steps: running state is set by the caller; this starts what the settings ask for.
void LaunchEngines();
// Stop steps: stops the analog-input engine and waits for the direction threads.
void StopEngines();

}  // namespace brelix
