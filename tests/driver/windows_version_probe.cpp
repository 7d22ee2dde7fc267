// One probe program per emulated Windows version: it passes when the version code of the Windows it
// runs under is EXPECTED_CODE. Its version comes from a per-program setting of the test prefix.
#include <cstdio>

#include "core/windows_version.h"

int main() {
  uint32_t code = 0;
  const uint32_t read = brelix::GetWindowsVersionCode(&code);
  std::printf("version query %u, code %u, expected %u\n", read, code,
              static_cast<unsigned>(EXPECTED_CODE));
  return read == 1 && code == EXPECTED_CODE ? 0 : 1;
}
