// Opening the instance-th present device interface of a class.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <cstddef>

namespace boardlib {

// Returns the open handle (read/write, shared read/write) or null; never INVALID_HANDLE_VALUE.
HANDLE OpenDeviceInterface(const GUID* interfaceClass, DWORD instance);

// Size of the fixed part of the interface detail record: the size field and one path character.
constexpr DWORD kInterfaceDetailFixedSize = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + sizeof(CHAR);
static_assert(kInterfaceDetailFixedSize == 5, "32-bit layout of the interface detail record");

}  // namespace boardlib
