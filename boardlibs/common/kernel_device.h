// The kernel device every driver initialisation opens; it never receives a request.
#pragma once

#include <windows.h>

namespace boardlib {

constexpr const char* kKernelDevicePath = "\\\\.\\tolvex";

// Opens the kernel device for reading, unshared; null on failure.
HANDLE OpenKernelDevice();

}  // namespace boardlib
