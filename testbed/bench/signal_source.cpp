#include "signal_source.h"

#include <cmath>

namespace bench {
namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

uint16_t SignalRaw(const NvBenchSignal& signal, int channel, uint64_t sequence, uint64_t nowNs, InputRange range) {
  double volts = 0.0;
  switch (signal.kind) {
    case NVB_SIGNAL_CODE: return signal.code & 0x0FFF;
    case NVB_SIGNAL_DC: volts = signal.volts; break;
    case NVB_SIGNAL_SINE:
      volts = signal.volts + signal.amplitude * std::sin(2.0 * kPi * signal.frequency * (double(nowNs) * 1e-9));
      break;
    default: return uint16_t((channel << 7 | (sequence & 0x7F)) & 0x0FFF);
  }
  double raw = std::floor(volts * 2048.0 / range.fullScale + range.offset + 0.5);
  if (raw < 0.0) raw = 0.0;
  if (raw > 4095.0) raw = 4095.0;
  return uint16_t(raw);
}

}  // namespace bench
