// The catalogue built under real Windows versions: the probe program runs once per version (set
// for it alone through the Wine registry) and reports the ISA records it built; codes no Wine
// version reports are injected.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "isa_test_support.h"

namespace isa_test {
namespace {

constexpr char kProbe[] = "models_isa_version_probe.exe";
constexpr char kProbeSettings[] = "Software\\Wine\\AppDefaults\\models_isa_version_probe.exe";
constexpr DWORD kProbeTimeoutMs = 15000;  // a probe takes well under a second

struct ProbedRecord {
  uint32_t found_by_search = 0, user_resources = 0, dialog_id = 0, digest = 0;
};
struct ProbeResult {
  bool ran = false;
  uint32_t query_result = 0, query_code = 0, build_code = 0;
  std::map<uint32_t, ProbedRecord> records;
};

std::string Folder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

void SetProbeVersion(const char* version) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProbeSettings, 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                 static_cast<DWORD>(std::strlen(version) + 1));
  RegCloseKey(key);
}

// Removes the probe's version setting from the prefix when the test ends, however it ends.
struct ProbeVersionCleanup {
  ~ProbeVersionCleanup() { RegDeleteKeyA(HKEY_CURRENT_USER, kProbeSettings); }
};

ProbeResult RunProbe(const std::string& injected_code) {
  ProbeResult result;
  char temp_folder[MAX_PATH] = {};
  char output[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp_folder);
  if (GetTempFileNameA(temp_folder, "isa", 0, output) == 0) return result;
  std::string command = "\"" + Folder() + kProbe + "\" \"" + output + "\" " + injected_code;
  // The probe's own output is of no use here: its standard handles are the null device.
  SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null_device = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                   0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_device;
  startup.hStdOutput = null_device;
  startup.hStdError = null_device;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
  if (started) {
    if (WaitForSingleObject(process.hProcess, kProbeTimeoutMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 1);
    } else {
      DWORD exit_code = 1;
      GetExitCodeProcess(process.hProcess, &exit_code);
      result.ran = exit_code == 0;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::ifstream file(output);
  std::string line;
  while (result.ran && std::getline(file, line)) {
    std::istringstream fields(line);
    std::string head;
    fields >> head;
    if (head == "query") {
      fields >> result.query_result >> result.query_code;
    } else if (head == "build") {
      fields >> result.build_code;
    } else {
      ProbedRecord record;
      fields >> record.found_by_search >> record.user_resources >> record.dialog_id >> record.digest;
      result.records[static_cast<uint32_t>(std::stoul(head))] = record;
    }
  }
  file.close();
  DeleteFileA(output);
  return result;
}

// Every model shows the version fields of the build's code, and the rest of each record is the
// same under every code.
void CheckRecords(const ProbeResult& probe, std::map<uint32_t, uint32_t>& digests,
                  const std::string& label) {
  for (const IsaModel& model : kIsaModels) {
    if (model.index == kSpareIndex) continue;
    auto found = probe.records.find(model.index);
    ASSERT_NE(found, probe.records.end()) << label << " " << model.model_text;
    const ProbedRecord& record = found->second;
    const VersionFields expected = ExpectedVersionFields(model, probe.build_code);
    EXPECT_EQ(record.found_by_search, expected.found_by_search) << label << " " << model.model_text;
    EXPECT_EQ(record.user_resources, expected.user_resources) << label << " " << model.model_text;
    EXPECT_EQ(record.dialog_id, expected.dialog_id) << label << " " << model.model_text;
    auto first = digests.emplace(model.index, record.digest).first;
    EXPECT_EQ(record.digest, first->second) << label << " " << model.model_text;
  }
}

TEST(IsaWindowsVersions, CatalogueFollowsTheRunningWindows) {
  struct Version {
    const char* wine_name;
    uint32_t code;
  };
  const Version kVersions[] = {{"win95", 1},  {"win98", 6},   {"winme", 7},
                               {"nt40", 102}, {"win2k", 103}, {"winxp", 104}};
  std::map<uint32_t, uint32_t> digests;
  ProbeVersionCleanup cleanup;
  for (const Version& version : kVersions) {
    SetProbeVersion(version.wine_name);
    ProbeResult probe = RunProbe("");
    ASSERT_TRUE(probe.ran) << version.wine_name;
    EXPECT_EQ(probe.build_code, probe.query_code) << version.wine_name;
    EXPECT_EQ(probe.query_result, 1u) << version.wine_name;
    EXPECT_EQ(probe.query_code, version.code) << version.wine_name;
    CheckRecords(probe, digests, version.wine_name);
  }
}

// Codes that no Wine version gives (the other 9x builds, the codes outside both classes).
TEST(IsaWindowsVersions, InjectedCodes) {
  std::map<uint32_t, uint32_t> digests;
  for (uint32_t code : {2u, 3u, 4u, 5u, 99u, 101u, 0u, 8u, 199u}) {
    ProbeResult probe = RunProbe(std::to_string(code));
    ASSERT_TRUE(probe.ran) << code;
    EXPECT_EQ(probe.build_code, code);
    CheckRecords(probe, digests, "code " + std::to_string(code));
  }
}

}  // namespace
}  // namespace isa_test
