#include "kernel_request.h"

#include "hardware_access.h"

namespace boardlib {

bool SendRequest(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
  DWORD returned = 0;
  return Hardware().deviceIoControl(device, code, in, inSize, out, outSize, &returned, nullptr) != FALSE;
}

}  // namespace boardlib
