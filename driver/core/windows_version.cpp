#include "core/windows_version.h"

#include <atomic>

namespace brelix {

namespace {

BOOL WINAPI AskWindows(OSVERSIONINFOA* info) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return GetVersionExA(info);
#pragma GCC diagnostic pop
}

std::atomic<WindowsVersionQuery> g_query{&AskWindows};

}  // namespace

uint32_t ClassifyWindowsVersion(DWORD platform, DWORD major, DWORD minor, DWORD build) {
  build &= 0xFFFF;
  if (platform == VER_PLATFORM_WIN32_WINDOWS && major == 4) {
    if (minor < 10) {
      if (build == 950) return 1;
      if (build >= 951 && build <= 1080) return 2;
      if (build > 1080) return 3;
      return 0;
    }
    if (minor == 10) {
      if (build == 1998) return 4;
      if (build >= 1999 && build <= 2182) return 5;
      if (build >= 2183) return 6;
      return 0;
    }
    if (minor == 90) return 7;
    return 0;
  }
  if (platform == VER_PLATFORM_WIN32_NT) {
    if (major == 3 && minor == 51) return 101;
    if (major == 4 && minor == 0) return 102;
    if (major == 5 && minor == 0) return 103;
    if (major == 5 && minor == 1) return 104;
  }
  return 0;
}

uint32_t GetWindowsVersionCode(uint32_t* code) {
  uint32_t result_code = 0;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  const bool read = g_query.load()(&info) != FALSE;
  if (read) {
    result_code = ClassifyWindowsVersion(info.dwPlatformId, info.dwMajorVersion,
                                         info.dwMinorVersion, info.dwBuildNumber);
  }
  if (code != nullptr) *code = result_code;
  return read ? 1 : 0;
}

WindowsVersionQuery SetWindowsVersionQuery(WindowsVersionQuery query) {
  return g_query.exchange(query != nullptr ? query : &AskWindows);
}

}  // namespace brelix
