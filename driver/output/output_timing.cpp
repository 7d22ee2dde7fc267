#include "output/output_timing.h"

#include <cstdio>

#include "core/number_format.h"
#include "core/trace.h"

namespace brelix {

std::atomic<double> AnalogOutputTimeMin{0.0};
std::atomic<double> AnalogOutputTimeMax{0.0};
std::atomic<uint32_t> AnalogOutputTimeFirstCall{1};

void ResetOutputTiming() {
  AnalogOutputTimeMin = 0.0;
  AnalogOutputTimeMax = 0.0;
  AnalogOutputTimeFirstCall = 1;
}

void TraceOutputTimingSummary() {
  if (!TraceActive()) return;
  const double low = AnalogOutputTimeMin.load();
  const double high = AnalogOutputTimeMax.load();
  TraceOutputTime(kTraceAnalogOutputTime, "AO min output time (API functions) [ms] : ", low);
  TraceOutputTime(kTraceAnalogOutputTime, "AO max output time (API functions) [ms] : ", high);
  TraceOutputTime(kTraceAnalogOutputTime, "AO max-min output time (API functions) [ms] : ",
                  high - low);
}

OutputCallTimer::OutputCallTimer() : active_(TraceActive()) {
  if (active_) QueryPerformanceCounter(&start_);
}

double OutputCallTimer::ElapsedMs() const {
  LARGE_INTEGER now{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart == 0) return 0.0;
  return static_cast<double>(now.QuadPart - start_.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

void TraceOutputTime(uint32_t level, const char* label, double ms) {
  char number[kFormatDoubleSize];
  FormatDouble(number, sizeof number, ms, 3);
  char line[128];
  std::snprintf(line, sizeof line, "%s%s", label, number);
  Trace(level, line);
}

void RecordAnalogOutputTime(double ms) {
  if (AnalogOutputTimeFirstCall.exchange(0) == 1) {
    AnalogOutputTimeMin = ms;
    AnalogOutputTimeMax = ms;
    return;
  }
  if (ms < AnalogOutputTimeMin.load()) AnalogOutputTimeMin = ms;
  if (ms > AnalogOutputTimeMax.load()) AnalogOutputTimeMax = ms;
}

}  // namespace brelix
