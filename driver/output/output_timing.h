#pragma once
// Timing of the single-value output calls, measured only while tracing is on.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace brelix {

// Analog-output call times in milliseconds since the measurement start.
extern std::atomic<double> AnalogOutputTimeMin;
extern std::atomic<double> AnalogOutputTimeMax;
extern std::atomic<uint32_t> AnalogOutputTimeFirstCall;  // 1 until the first timed call

// Measurement start: minimum and maximum 0, the next timed call is the first.
void ResetOutputTiming();
// Measurement stop: the minimum, maximum and spread lines, when tracing is on.
void TraceOutputTimingSummary();

// Starts a timing when tracing is on; without tracing it reads no counter at all.
class OutputCallTimer {
 public:
  OutputCallTimer();
  bool Active() const { return active_; }
  // Milliseconds since construction (0 without a counter frequency).
  double ElapsedMs() const;

 private:
  bool active_ = false;
  LARGE_INTEGER start_{};
};

// Sends "<label><ms with 3 decimals>" at `level`.
void TraceOutputTime(uint32_t level, const char* label, double ms);
// Folds one analog-output call time into the minimum and maximum.
void RecordAnalogOutputTime(double ms);

}  // namespace brelix
