// The table through which a board library reaches the machine: port I/O, the device-installation
// interface, file handles, kernel requests, clocks, sleeps, the heap and the console line.
// Natively it holds the real instructions and Win32 calls; a simulated bench loaded in the same
// process hands out its own table, whose non-null entries replace the native ones.
#pragma once

#include <windows.h>
#include <setupapi.h>
#include <cstdint>

extern "C" {

// Module name the libraries look for (never loaded by them) and the export that hands out the table.
#define NORVAK_BENCH_MODULE_NAME "NorvakBench.dll"
#define NORVAK_BENCH_SEAM_EXPORT "NorvakBench_GetHardwareSeam"

struct HardwareSeam {
  DWORD size;  // sizeof(HardwareSeam) of the provider

  BYTE(WINAPI* in8)(WORD port);
  WORD(WINAPI* in16)(WORD port);
  DWORD(WINAPI* in32)(WORD port);
  void(WINAPI* out8)(WORD port, BYTE value);
  void(WINAPI* out16)(WORD port, WORD value);
  void(WINAPI* out32)(WORD port, DWORD value);

  HDEVINFO(WINAPI* getClassDevs)(const GUID* interfaceClass, PCSTR enumerator, HWND parent, DWORD flags);
  BOOL(WINAPI* enumDeviceInterfaces)(HDEVINFO list, PSP_DEVINFO_DATA device, const GUID* interfaceClass,
                                     DWORD member, PSP_DEVICE_INTERFACE_DATA data);
  BOOL(WINAPI* getDeviceInterfaceDetail)(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                         PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detailSize,
                                         PDWORD requiredSize, PSP_DEVINFO_DATA device);
  BOOL(WINAPI* destroyDeviceInfoList)(HDEVINFO list);

  HANDLE(WINAPI* createFile)(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD attributes, HANDLE templateFile);
  BOOL(WINAPI* closeHandle)(HANDLE handle);
  BOOL(WINAPI* deviceIoControl)(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped);

  DWORD(WINAPI* getTickCount)();
  BOOL(WINAPI* queryPerformanceCounter)(LARGE_INTEGER* count);
  BOOL(WINAPI* queryPerformanceFrequency)(LARGE_INTEGER* frequency);
  void(WINAPI* sleep)(DWORD milliseconds);

  LPVOID(WINAPI* heapAlloc)(SIZE_T bytes);
  void(WINAPI* heapFree)(LPVOID block);
  void(WINAPI* consoleLine)(const char* text);  // text without its newline

  HANDLE(WINAPI* createThread)(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                               LPVOID argument, DWORD flags, LPDWORD threadId);
};

typedef const HardwareSeam*(WINAPI* GetHardwareSeamFn)();

}  // extern "C"
