#pragma once
// The input ring: the 16-bit words through which the host receives the analog input of a running
// measurement, in locked global memory. Each value is an f32 stored as two words, low half first.
// The engine appends; the host polls, takes the current block and advances past it.
#include <atomic>
#include <cstdint>

namespace brelix {

constexpr uint32_t kDefaultHostBlockWords = 1000;
constexpr uint32_t kBufferFullStringId = 10028;  // "Buffer full"
constexpr uint32_t kFillPercentageThreshold = 40000000;

// Message and report lines of the ring.
constexpr uint32_t kMessageExperimentRunning = 10;
constexpr uint32_t kMessageCannotAllocate = 6;
constexpr uint32_t kLineRingAllocation = 28;

struct InputRingState {
  std::atomic<uint16_t*> Storage{nullptr};  // null while the ring has no storage
  std::atomic<uint32_t> Size{0};            // words
  std::atomic<uint32_t> WritePosition{0};   // word index into the storage
  std::atomic<uint32_t> ReadPosition{0};
  std::atomic<uint32_t> Wrapped{0};   // writer wrapped, reader not yet
  std::atomic<uint32_t> Overflow{0};  // writer caught up with the reader: nothing more is taken
  std::atomic<uint32_t> HostBlock{kDefaultHostBlockWords};  // words per host block
};
extern InputRingState InputRing;

// 1 when the start found a polling device (mode 512) with analog inputs in use.
extern std::atomic<uint32_t> InputRingPolling;

// Empty ring with the default host block (driver start-up).
// Start-up reset of the engine and input-ring state: not running, an empty ring (a ring left from
// an earlier start is freed), host block 1000 words, status word 0.
void ResetEngineState();
void InitialiseInputRing();
// Frees the storage; the ring then has none.
void FreeInputRing();
// Positions to the start, both flags cleared (measurement start).
void RewindInputRing();
// Appends one word; nothing without storage or after an overflow.
void PushInputWord(uint16_t word);
// Appends the 32-bit value at `value`, low half first.
void PushInputValue(const void* value);
// The words PushInputValue of each value in turn gives; the engine hands its converted values
// over in runs, and a run's values up to the ring's end or its reader are copied at once.
void PushInputValues(const float* values, uint32_t count);

}  // namespace brelix
