#include "kernel_device.h"

#include "hardware_access.h"

namespace boardlib {

HANDLE OpenKernelDevice() {
  HANDLE device =
      Hardware().createFile(kKernelDevicePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return device == INVALID_HANDLE_VALUE ? nullptr : device;
}

}  // namespace boardlib
