#include "timer8254.h"

namespace bench {
namespace {
constexpr uint64_t kNsPerSecond = 1000000000ull;
bool Periodic(int mode) { return mode == 2 || mode == 3; }
}  // namespace

uint64_t Timer8254::ClocksSince(const Counter& c, uint64_t nowNs) const {
  uint64_t ns = nowNs > c.loadNs ? nowNs - c.loadNs : 0;
  return ns / kNsPerSecond * clockHz_ + ns % kNsPerSecond * clockHz_ / kNsPerSecond;
}

void Timer8254::Load(Counter& c, uint32_t count, uint64_t nowNs) {
  c.reload = count == 0 ? 65536 : count;
  c.loaded = true;
  c.loadNs = nowNs;
  ++c.generation;
}

void Timer8254::WriteControl(uint8_t control, uint64_t nowNs) {
  int select = control >> 6;
  if (select == 3) return;  // read-back command: not used by the boards' libraries
  Counter& c = counters_[select];
  int access = control >> 4 & 3;
  if (access == 0) {  // counter latch
    if (!c.latched) {
      c.latch = CountNow(select, nowNs);
      c.latched = true;
      c.readHigh = false;
    }
    return;
  }
  c.access = access;
  c.mode = control >> 1 & 7;
  if (c.mode > 5) c.mode -= 4;
  c.writeHigh = c.readHigh = false;
  c.latched = false;
  c.loaded = false;  // a new control word stops the counter until its count arrives
  ++c.generation;
}

void Timer8254::WriteCounter(int counter, uint8_t value, uint64_t nowNs) {
  Counter& c = counters_[counter];
  switch (c.access) {
    case 1: Load(c, value, nowNs); break;
    case 2: Load(c, uint32_t(value) << 8, nowNs); break;
    default:
      if (!c.writeHigh) {
        c.pendingLow = value;
        c.writeHigh = true;
      } else {
        c.writeHigh = false;
        Load(c, c.pendingLow | uint32_t(value) << 8, nowNs);
      }
  }
}

uint16_t Timer8254::CountNow(int counter, uint64_t nowNs) const {
  const Counter& c = counters_[counter];
  if (!c.loaded) return 0;
  uint64_t clocks = ClocksSince(c, nowNs);
  if (Periodic(c.mode)) return uint16_t(c.reload - clocks % c.reload);
  return uint16_t(c.reload - clocks);  // one-shot modes keep counting down and wrap
}

uint8_t Timer8254::ReadCounter(int counter, uint64_t nowNs) {
  Counter& c = counters_[counter];
  uint16_t value = c.latched ? c.latch : CountNow(counter, nowNs);
  bool high = c.access == 2 || (c.access == 3 && c.readHigh);
  if (c.access == 3) c.readHigh = !c.readHigh;
  if (c.latched && (c.access != 3 || !c.readHigh)) c.latched = false;
  return high ? uint8_t(value >> 8) : uint8_t(value);
}

uint64_t Timer8254::PeriodsSinceLoad(int counter, uint64_t nowNs) const {
  const Counter& c = counters_[counter];
  if (!c.loaded || !Periodic(c.mode) || c.reload < 2) return 0;
  return ClocksSince(c, nowNs) / c.reload;
}

uint64_t Timer8254::PeriodTimeNs(int counter, uint64_t n) const {
  const Counter& c = counters_[counter];
  uint64_t clocks = n * c.reload;
  return c.loadNs + clocks / clockHz_ * kNsPerSecond + clocks % clockHz_ * kNsPerSecond / clockHz_;
}

bool Timer8254::Output(int counter, uint64_t nowNs) const {
  const Counter& c = counters_[counter];
  if (!c.loaded) return false;
  uint64_t clocks = ClocksSince(c, nowNs);
  if (c.mode == 0) return clocks >= c.reload;
  if (c.mode == 3) return clocks % c.reload < (c.reload + 1) / 2;
  return clocks % c.reload != c.reload - 1;
}

}  // namespace bench
