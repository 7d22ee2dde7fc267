// An 8254 programmable interval timer: three 16-bit down counters behind four ports.
#pragma once

#include <array>
#include <cstdint>

namespace bench {

class Timer8254 {
 public:
  // inputClockHz: the clock of every counter; time is bench nanoseconds.
  explicit Timer8254(uint64_t inputClockHz = 8000000) : clockHz_(inputClockHz) {}

  void WriteCounter(int counter, uint8_t value, uint64_t nowNs);
  uint8_t ReadCounter(int counter, uint64_t nowNs);
  void WriteControl(uint8_t control, uint64_t nowNs);

  // Periods completed by a mode 2/3 counter since it was loaded (0 when stopped: count 1 or unloaded).
  uint64_t PeriodsSinceLoad(int counter, uint64_t nowNs) const;
  // Bench time of the n-th period (from 1) since the load.
  uint64_t PeriodTimeNs(int counter, uint64_t n) const;
  bool Output(int counter, uint64_t nowNs) const;
  uint16_t CountNow(int counter, uint64_t nowNs) const;
  // Bumped at every load, so a consumer knows its period count restarted.
  uint32_t LoadGeneration(int counter) const { return counters_[counter].generation; }
  int Mode(int counter) const { return counters_[counter].mode; }

 private:
  struct Counter {
    int mode = 0;
    int access = 3;  // 1 low byte, 2 high byte, 3 low then high
    bool writeHigh = false, readHigh = false;
    uint8_t pendingLow = 0;
    uint32_t reload = 0;  // 0 until loaded; 65536 for a count of 0
    bool loaded = false;
    uint64_t loadNs = 0;
    bool latched = false;
    uint16_t latch = 0;
    uint32_t generation = 0;
  };
  uint64_t ClocksSince(const Counter& c, uint64_t nowNs) const;
  void Load(Counter& c, uint32_t count, uint64_t nowNs);

  uint64_t clockHz_;
  std::array<Counter, 3> counters_{};
};

}  // namespace bench
