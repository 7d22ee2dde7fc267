#pragma once
// The result codes board routines return (each is also the id of the driver message shown for it).
#include <cstdint>

namespace brelix {

constexpr uint32_t kSuccess = 0;
constexpr uint32_t kNotYet = 1;              // Execute_AnalogInput: no block yet; trigger step 2 waits
constexpr uint32_t kHardwareNotFound = 11;   // open failed, board not found, library call failed
constexpr uint32_t kNoBoardLibrary = 18;     // the model has no board library
constexpr uint32_t kLibraryUnusable = 19;    // no library usable, or the library is too old
constexpr uint32_t kRateTooHigh = 20;        // overrun or rate error
constexpr uint32_t kLibraryCallFailed = 21;  // the ErrorReport holds the failed call

}  // namespace brelix
