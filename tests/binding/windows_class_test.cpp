// The binding under real Windows versions: the probe runs with its Wine version set to NT 4.0 and
// to XP (a per-program setting), and reports the class its binding followed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr char kProbe[] = "windows_class_probe.exe";
constexpr DWORD kProbeDeadlineMs = 60000;

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Runs the probe under `version` and returns its exit code (-1 when it could not run).
long RunProbeUnder(const char* version) {
  const std::string key = std::string("Software\\Wine\\AppDefaults\\") + kProbe;
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS) {
    return -1;
  }
  RegSetValueExA(handle, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                 static_cast<DWORD>(strlen(version) + 1));
  RegCloseKey(handle);

  std::string command = "\"" + ProgramFolder() + kProbe + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  long exit_code = -1;
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                     ProgramFolder().c_str(), &startup, &process)) {
    if (WaitForSingleObject(process.hProcess, kProbeDeadlineMs) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      exit_code = static_cast<long>(code);
    } else {
      TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  return exit_code;
}

TEST(BindingUnderWindowsVersions, NT40BindsTheDirectPortSet) {
  EXPECT_EQ(RunProbeUnder("nt40"), 102 * 10 + 0);
}

TEST(BindingUnderWindowsVersions, XPBindsThePlugAndPlaySet) {
  EXPECT_EQ(RunProbeUnder("winxp"), 104 * 10 + 1);
}

}  // namespace
