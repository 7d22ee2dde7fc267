#pragma once
// The measurement status record the host polls, and the service of the modules' broker requests
// that the same poll performs.
#include <cstddef>
#include <cstdint>

namespace brelix {

// Bits of the engine status word (copied into the record's status word).
enum MeasStatusFlags : uint32_t {
  kStatusMeasuring = 0x10000,
  kStatusInputOverrun = 0x20000,   // or a board error
  kStatusOutputBufferFull = 0x40000,
};

constexpr uint32_t kStateTextLength = 11;  // "Buffer full" fills it; byte 19 ends it

// Binary interface with the host: 184 bytes, every byte listed.
struct MeasStatus {
  uint32_t StatusWord;
  uint32_t Reserved4;
  char StateText[kStateTextLength];
  uint8_t StateTextEnd;        // always 0
  uint32_t FillPercentage;     // input ring
  uint8_t Reserved24[160];
};
static_assert(offsetof(MeasStatus, StatusWord) == 0);
static_assert(offsetof(MeasStatus, Reserved4) == 4);
static_assert(offsetof(MeasStatus, StateText) == 8);
static_assert(offsetof(MeasStatus, StateTextEnd) == 19);
static_assert(offsetof(MeasStatus, FillPercentage) == 20);
static_assert(offsetof(MeasStatus, Reserved24) == 24);
static_assert(sizeof(MeasStatus) == 184);

// The driver's one status record; only the measurement start zeroes it.
extern MeasStatus MeasStatusRecord;

// Line of the error report when a pre/post-trigger start fails.
constexpr uint32_t kTriggerStartReportLine = 102;

// The work of DRV_GetMeasInfoEx: refreshes the status word, serves the pending broker requests and
// returns the record (null when Pivlib is usable but no host record is held).
MeasStatus* GetMeasInfo();

}  // namespace brelix
