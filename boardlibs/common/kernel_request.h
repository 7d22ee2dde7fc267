// Requests to a family's device interface (buffered transfer, device type 0x22, any access).
#pragma once

#include <windows.h>

namespace boardlib {

constexpr DWORD RequestCode(DWORD function) { return 0x220000u | function << 2; }
static_assert(RequestCode(0x800) == 0x222000u && RequestCode(0x813) == 0x22204Cu, "request code layout");

// True when the system call succeeded; the byte count it returns is not examined.
bool SendRequest(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize);

}  // namespace boardlib
