#pragma once
// Test-only exports of the stand-in broker Pivlib.dll: read and write its stored copies without
// counting as a call, and see which entry points were called with which mode.
#include <cstdint>

namespace pivlib_test {

// What the broker stores, one copy each.
enum class Item : std::uint32_t {
  AnalogInput = 1,       // collection + entry count
  DigitalInput = 2,
  DigitalOutput = 3,
  AnalogOutput = 4,
  PrePostTrigger = 5,    // list + count
  ReadPositionsAI = 6,   // u32[10]
  ReadPositionsDI = 7,
  ReadPositionsAO = 8,
  ReadPositionsDO = 9,
  MasterSlave = 10,      // u32
  ToolkitInfo = 11,      // ToolkitInfo
  PollingAI = 12,        // PollingAI
  PollingDI = 13,        // PollingDI
};

struct ToolkitInfo {
  std::uint32_t running;
  std::uint32_t channel_used;
};

struct PollingAI {
  std::uint32_t board;
  std::uint32_t channel;
  std::uint32_t range_item[2];
  double value;
  std::uint32_t state;
  std::uint32_t reserved;
};

struct PollingDI {
  std::uint32_t board;
  std::uint32_t port;
  std::uint32_t value;
  std::uint32_t state;
};

// Entry-point ids of the call log, in the broker's export order.
enum class EntryPoint : std::uint32_t {
  Info = 0,
  MasterSlavePos,
  InfoFromDrvToolkit,
  TransmissionAI,
  TransmissionDI,
  TransmissionDO,
  TransmissionAO,
  PrePostTrigger,
  ReadPositionAI,
  ReadPositionDI,
  ReadPositionAO,
  ReadPositionDO,
  PollingAI,
  PollingDI,
  ModuleUsedAI,
  ModuleUsedDI,
  ModuleUsedAO,
  ModuleUsedDO,
  Count
};

// One call-log record: which entry point, with which first argument.
struct LoggedCall {
  std::uint32_t entry_point;  // EntryPoint
  std::uint32_t mode;
};

inline constexpr std::uint32_t kAnyMode = 0xFFFFFFFFu;

}  // namespace pivlib_test

extern "C" {
// Zeroes every stored copy, the counters and the call log.
using PivlibTestResetFn = void(__cdecl*)();
// Copies an item out; `size` must equal the item's size. For the four collections and the list,
// `count` (may be null) receives the stored count word. Returns 1, or 0 for a wrong item or size.
using PivlibTestReadFn = std::uint32_t(__cdecl*)(std::uint32_t item, void* buffer,
                                                 std::uint32_t size, std::uint32_t* count);
// Replaces an item, as a module's put would, without being logged. `count` may be null (kept).
using PivlibTestWriteFn = std::uint32_t(__cdecl*)(std::uint32_t item, const void* buffer,
                                                  std::uint32_t size, const std::uint32_t* count);
// Calls of one entry point with one mode (kAnyMode: every mode) since the last reset.
using PivlibTestCallCountFn = std::uint32_t(__cdecl*)(std::uint32_t entry_point,
                                                      std::uint32_t mode);
// Copies the first `max` logged calls in call order; returns how many were logged (the log keeps
// the first 1024).
using PivlibTestCallLogFn = std::uint32_t(__cdecl*)(pivlib_test::LoggedCall* calls,
                                                    std::uint32_t max);
}
