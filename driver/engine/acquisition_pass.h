#pragma once
// The acquisition pass and its two drivers: a periodic 10 ms multimedia timer or the analog-input
// thread.
#include <windows.h>

#include <cstdint>

namespace brelix {

// One pass over every configured device. False when the pass ended early (a board failure or a
// missing simulated block buffer): then no block was appended and no output step ran.
bool RunAcquisitionPass();

// Multimedia-timer callback: a pass unless the id is not MeasurementTimer or a stop is requested.
void CALLBACK AnalogInputTimerStep(UINT timer, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                   DWORD_PTR reserved2);
// Thread form: priority, processor and sleep from the AD thread settings; passes while running.
DWORD WINAPI AnalogInputThread(LPVOID parameter);

// Windows priority of an "AD Thread Priority" code (0..6; others normal).
int ThreadPriorityOfSetting(uint32_t setting);

}  // namespace brelix
