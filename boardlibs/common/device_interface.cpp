#include "device_interface.h"

#include "hardware_access.h"

namespace boardlib {

HANDLE OpenDeviceInterface(const GUID* interfaceClass, DWORD instance) {
  const HardwareSeam& hw = Hardware();
  HDEVINFO list = hw.getClassDevs(interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (list == INVALID_HANDLE_VALUE || list == nullptr) {
    hw.consoleLine("No HDEVINFO available for this GUID");
    return nullptr;
  }

  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof(interfaceData);
  if (!hw.enumDeviceInterfaces(list, nullptr, interfaceClass, instance, &interfaceData)) {
    hw.consoleLine("No SP_INTERFACE_DEVICE_DATA available for this GUID instance");
    hw.destroyDeviceInfoList(list);
    return nullptr;
  }

  DWORD detailSize = 0;
  hw.getDeviceInterfaceDetail(list, &interfaceData, nullptr, 0, &detailSize, nullptr);
  auto* detail = static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(
      detailSize >= kInterfaceDetailFixedSize ? hw.heapAlloc(detailSize) : nullptr);
  if (detail == nullptr) {
    hw.destroyDeviceInfoList(list);
    return nullptr;
  }
  detail->cbSize = kInterfaceDetailFixedSize;
  if (!hw.getDeviceInterfaceDetail(list, &interfaceData, detail, detailSize, nullptr, nullptr)) {
    hw.heapFree(detail);
    hw.destroyDeviceInfoList(list);
    return nullptr;
  }

  HANDLE device = hw.createFile(detail->DevicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) device = nullptr;

  hw.heapFree(detail);
  hw.destroyDeviceInfoList(list);
  return device;
}

}  // namespace boardlib
