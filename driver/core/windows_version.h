#pragma once
#include <windows.h>

#include <cstdint>

namespace brelix {

// Classifies the running Windows into the system's version code. Returns 1 when the version could be
// read, 0 when the query failed; `*code` is written in both cases (0 on failure).
// Codes: 1-3 Windows 95 builds, 4-6 Windows 98 builds, 7 ME, 101 NT 3.51, 102 NT 4.0, 103 2000,
// 104 XP, 0 anything else.
uint32_t GetWindowsVersionCode(uint32_t* code);

// The code for one version answer (the build is taken modulo 65536).
uint32_t ClassifyWindowsVersion(DWORD platform, DWORD major, DWORD minor, DWORD build);

// The version question, replaceable by tests (null restores GetVersionExA). Returns the previous one.
using WindowsVersionQuery = BOOL(WINAPI*)(OSVERSIONINFOA* info);
WindowsVersionQuery SetWindowsVersionQuery(WindowsVersionQuery query);

}  // namespace brelix
