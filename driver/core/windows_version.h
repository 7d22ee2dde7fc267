#pragma once
#include <cstdint>

namespace brelix {

// Classifies the running Windows into the system's version code. Returns 1 when the version could be
// read, 0 when the query failed; `*code` is written in both cases (0 on failure).
uint32_t GetWindowsVersionCode(uint32_t* code);

}  // namespace brelix
