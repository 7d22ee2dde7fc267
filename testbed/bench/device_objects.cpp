#include "device_objects.h"

#include <cstdio>
#include <cstring>

#include "bench_machine.h"

namespace bench {
namespace {

// Bench handles and class lists come from value ranges no real handle uses.
constexpr DWORD kListBase = 0x6E000000;
constexpr DWORD kHandleBase = 0x6F000000;

constexpr std::array<GUID, NVB_FAMILY_COUNT> kFamilyInterfaces = {{
    {0xDDC4B9E0, 0x4A1C, 0x4BFE, {0xA4, 0x93, 0x39, 0x4F, 0xEA, 0x10, 0x80, 0x65}},
    {0xE9163734, 0x4841, 0x43C2, {0x88, 0xA0, 0x16, 0x7E, 0x16, 0x2B, 0xF3, 0xE3}},
    {0x598DAD18, 0x6F8B, 0x454E, {0x80, 0x77, 0x51, 0x50, 0xF4, 0xC2, 0x58, 0x2A}},
    {0xFB331156, 0x7054, 0x4A6E, {0xBC, 0x1D, 0x10, 0x63, 0xCC, 0xA3, 0x06, 0xCA}},
    {0x3775B0FD, 0x4CCD, 0x42F2, {0xAC, 0xF5, 0xA1, 0x16, 0x71, 0x4F, 0xFC, 0x45}},
    {0x05B45886, 0x6C8A, 0x42FC, {0xB0, 0x7A, 0x88, 0x77, 0x39, 0x00, 0xBF, 0x6B}},
}};
constexpr std::array<const char*, NVB_FAMILY_COUNT> kFamilyNames = {"kodra", "lumet", "fasker", "bendo", "trivel", "gosta"};
constexpr const char* kTolvexPath = "\\\\.\\tolvex";

DeviceObjects& Objects() { return *TheMachine().devices; }

int ListFamily(HDEVINFO list) {
  auto found = Objects().lists.find(DWORD(reinterpret_cast<UINT_PTR>(list)) - kListBase);
  return found == Objects().lists.end() ? -1 : found->second;
}

// Member lookups carry the instance in the record's reserved field.
DWORD InstanceOf(PSP_DEVICE_INTERFACE_DATA data) { return DWORD(data->Reserved); }

}  // namespace

const GUID& FamilyInterface(int family) { return kFamilyInterfaces[family]; }
const char* FamilyName(int family) { return family < NVB_FAMILY_COUNT ? kFamilyNames[family] : "tolvex"; }

int FamilyOfInterface(const GUID* guid) {
  for (int family = 0; family < NVB_FAMILY_COUNT; ++family)
    if (guid != nullptr && IsEqualGUID(*guid, kFamilyInterfaces[family])) return family;
  return -1;
}

std::string InterfacePath(int family, DWORD instance) {
  char path[96];
  std::snprintf(path, sizeof path, "\\\\?\\norvakbench#%s#%lu", kFamilyNames[family], static_cast<unsigned long>(instance));
  return path;
}

const BenchHandle* FindBenchHandle(HANDLE handle) {
  DWORD value = DWORD(reinterpret_cast<UINT_PTR>(handle));
  if (value < kHandleBase || (value - kHandleBase) % 4 != 0) return nullptr;
  auto found = Objects().handles.find((value - kHandleBase) / 4);
  return found == Objects().handles.end() ? nullptr : &found->second;
}

HDEVINFO WINAPI BenchGetClassDevs(const GUID* interfaceClass, PCSTR, HWND, DWORD flags) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  int family = FamilyOfInterface(interfaceClass);
  if (flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) m.Violation("class list asked with other flags");
  if (family >= 0 && Objects().classes[family].failList) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  DWORD id = Objects().nextList++;
  Objects().lists[id] = family;  // an unknown class gives an empty list
  return reinterpret_cast<HDEVINFO>(UINT_PTR(kListBase + id));
}

BOOL WINAPI BenchEnumDeviceInterfaces(HDEVINFO list, PSP_DEVINFO_DATA, const GUID* interfaceClass, DWORD member,
                                      PSP_DEVICE_INTERFACE_DATA data) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  int family = ListFamily(list);
  if (Objects().lists.count(DWORD(reinterpret_cast<UINT_PTR>(list)) - kListBase) == 0) {
    m.Violation("member lookup on an unknown class list");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    m.Violation("interface record without its size");
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (family < 0 || FamilyOfInterface(interfaceClass) != family || member >= Objects().classes[family].instances ||
      Objects().classes[family].failEnumerate) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  data->InterfaceClassGuid = kFamilyInterfaces[family];
  data->Flags = SPINT_ACTIVE;
  data->Reserved = member;
  return TRUE;
}

BOOL WINAPI BenchGetDeviceInterfaceDetail(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detailSize,
                                          PDWORD requiredSize, PSP_DEVINFO_DATA) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  int family = ListFamily(list);
  if (family < 0 || data == nullptr || InstanceOf(data) >= Objects().classes[family].instances) {
    m.Violation("detail of an interface the list does not hold");
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = InterfacePath(family, InstanceOf(data));
  DWORD needed = DWORD(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
  if (requiredSize != nullptr) *requiredSize = needed;
  if (detail == nullptr || detailSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (detail->cbSize != offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + sizeof(CHAR)) {
    m.Violation("detail record size field is not the fixed part");
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (Objects().classes[family].failDetail) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
  return TRUE;
}

BOOL WINAPI BenchDestroyDeviceInfoList(HDEVINFO list) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (Objects().lists.erase(DWORD(reinterpret_cast<UINT_PTR>(list)) - kListBase) == 0) {
    m.Violation("release of an unknown class list");
    return FALSE;
  }
  return TRUE;
}

HANDLE WINAPI BenchCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                              DWORD attributes, HANDLE) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  DeviceObjects& objects = Objects();
  NvBenchOpen& last = objects.lastOpen;
  std::snprintf(last.path, sizeof last.path, "%s", path != nullptr ? path : "");
  last.access = access;
  last.share = share;
  last.disposition = disposition;
  last.attributes = attributes;
  objects.haveLastOpen = true;

  BenchHandle opened{-1, 0};
  if (path != nullptr && lstrcmpiA(path, kTolvexPath) == 0) {
    if (objects.tolvexPresent) {
      opened.family = NVB_FAMILY_COUNT;
      ++objects.tolvexOpens;
    }
  } else {
    for (int family = 0; family < NVB_FAMILY_COUNT && opened.family < 0; ++family)
      for (DWORD instance = 0; instance < objects.classes[family].instances; ++instance)
        if (path != nullptr && InterfacePath(family, instance) == path && !objects.classes[family].failOpen) {
          opened = BenchHandle{family, instance};
          ++objects.classes[family].opens;
          break;
        }
  }
  if (opened.family < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DWORD id = objects.nextHandle++;
  objects.handles[id] = opened;
  return reinterpret_cast<HANDLE>(UINT_PTR(kHandleBase + id * 4));
}

BOOL WINAPI BenchCloseHandle(HANDLE handle) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  DWORD value = DWORD(reinterpret_cast<UINT_PTR>(handle));
  if (value >= kHandleBase && value < kHandleBase + 0x01000000) {
    if (Objects().handles.erase((value - kHandleBase) / 4) == 0) {
      m.Violation("close of a bench handle that is not open");
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    return TRUE;
  }
  return CloseHandle(handle);
}

}  // namespace bench
