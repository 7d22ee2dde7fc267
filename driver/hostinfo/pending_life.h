// Trace output is built with the driver's life cycle; until it lands the
// host-information routines send their lines through this declaration.
#pragma once

#include <cstdint>

namespace brelix {

constexpr uint32_t kTraceLevelEntry = 30;

// Sends one trace line when the trace library is bound and enabled.
void SendTraceLine(uint32_t level, const char* text);

}  // namespace brelix
