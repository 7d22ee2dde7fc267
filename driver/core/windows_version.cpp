#include "core/windows_version.h"

namespace brelix {

// Placeholder until the classification table is built: every Windows reads as code 0.
uint32_t GetWindowsVersionCode(uint32_t* code) {
  if (code != nullptr) *code = 0;
  return 0;
}

}  // namespace brelix
