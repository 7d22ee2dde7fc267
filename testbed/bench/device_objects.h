// Device-interface classes with their instances, class lists, and the bench's file handles.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <array>
#include <map>
#include <string>

#include "norvak_bench.h"

namespace bench {

struct InterfaceClass {
  DWORD instances = 0;
  bool failList = false, failEnumerate = false, failDetail = false, failOpen = false;
  DWORD opens = 0;
};

struct BenchHandle {
  int family;  // NVB_FAMILY_COUNT: the kernel device
  DWORD instance;
};

struct DeviceObjects {
  std::array<InterfaceClass, NVB_FAMILY_COUNT> classes{};
  bool tolvexPresent = true;
  DWORD tolvexOpens = 0;
  std::map<DWORD, int> lists;  // class list id -> family
  DWORD nextList = 1;
  std::map<DWORD, BenchHandle> handles;
  DWORD nextHandle = 1;
  NvBenchOpen lastOpen{};
  bool haveLastOpen = false;
};

const GUID& FamilyInterface(int family);
const char* FamilyName(int family);
int FamilyOfInterface(const GUID* guid);  // -1 when none
std::string InterfacePath(int family, DWORD instance);

// The seam's entry points for these objects.
HDEVINFO WINAPI BenchGetClassDevs(const GUID* interfaceClass, PCSTR enumerator, HWND parent, DWORD flags);
BOOL WINAPI BenchEnumDeviceInterfaces(HDEVINFO list, PSP_DEVINFO_DATA device, const GUID* interfaceClass, DWORD member,
                                      PSP_DEVICE_INTERFACE_DATA data);
BOOL WINAPI BenchGetDeviceInterfaceDetail(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detailSize,
                                          PDWORD requiredSize, PSP_DEVINFO_DATA device);
BOOL WINAPI BenchDestroyDeviceInfoList(HDEVINFO list);
HANDLE WINAPI BenchCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD attributes, HANDLE templateFile);
BOOL WINAPI BenchCloseHandle(HANDLE handle);

// The bench handle behind a handle value, or null.
const BenchHandle* FindBenchHandle(HANDLE handle);

}  // namespace bench
