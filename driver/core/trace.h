#pragma once
// The optional trace library "ZUNLOG.DLL": one line per call, sent only while the library is bound
// and its output switched on.
#include <atomic>
#include <cstdint>

namespace brelix {

// Levels of the driver's lines.
constexpr uint32_t kTraceBoardServices = 1;
constexpr uint32_t kTraceAnalogOutputTime = 4;
constexpr uint32_t kTraceDigitalOutputTime = 8;
constexpr uint32_t kTraceEntryPoints = 30;

extern std::atomic<uint32_t> TraceEnabled;  // 1 = lines are sent
extern std::atomic<uint32_t> TraceLevel;    // not set by the driver; every call names its level

// Loads the library and switches output on when all six entry points are there and
// "StartTraceOutput" answers 1. A binding left from an earlier start is released first. Returns 1.
uint32_t BindTraceLibrary();
// Stops the output when it is on and unloads the library. Returns 1.
uint32_t ReleaseTraceLibrary();

// True when a line would be sent now.
bool TraceActive();
// Sends one line when TraceActive().
void Trace(uint32_t level, const char* text);

}  // namespace brelix
