#pragma once
// Shared pieces of the broker tests: a UI runner that records instead of opening windows, a
// private folder for the driver's INI files, and access to the stand-in broker's test exports.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "broker/broker_binding.h"
#include "core/driver_state.h"
#include "core/ui_seam.h"
#include "pivlib_test_api.h"

namespace broker_test {

class RecordingUi : public brelix::UiRunner {
 public:
  RecordingUi() { previous_ = brelix::SetUiRunner(this); }
  ~RecordingUi() override { brelix::SetUiRunner(previous_); }
  INT_PTR Run(const brelix::UiCall& call) override {
    calls.push_back(call);
    return IDOK;
  }
  std::vector<brelix::UiCall> calls;

 private:
  brelix::UiRunner* previous_ = nullptr;
};

// Points the driver's folder (where Ovrin.INI is written) at a fresh folder of this process.
inline std::string UsePrivateDriverFolder(const char* tag) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + tag + "_" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  DeleteFileA((folder + "Ovrin.INI").c_str());
  std::strncpy(brelix::DriverFolder, folder.c_str(), sizeof brelix::DriverFolder - 1);
  return folder;
}

inline std::string ReadOvrin(const std::string& folder, const char* key) {
  char text[64] = "";
  GetPrivateProfileStringA("General", key, "<missing>", text, sizeof text,
                           (folder + "Ovrin.INI").c_str());
  return text;
}

template <typename Fn>
Fn BrokerTestExport(const char* name) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(brelix::PivlibHandle, name)));
}

inline void ResetBroker() { BrokerTestExport<PivlibTestResetFn>("PivlibTest_Reset")(); }

template <typename T>
bool ReadBroker(pivlib_test::Item item, T* out, uint32_t* count = nullptr) {
  return BrokerTestExport<PivlibTestReadFn>("PivlibTest_Read")(static_cast<uint32_t>(item), out,
                                                               sizeof(T), count) == 1;
}

template <typename T>
bool WriteBroker(pivlib_test::Item item, const T& value, const uint32_t* count = nullptr) {
  return BrokerTestExport<PivlibTestWriteFn>("PivlibTest_Write")(static_cast<uint32_t>(item),
                                                                 &value, sizeof(T), count) == 1;
}

// Test suites that run with the stand-in broker bound, recording every message box.
class BoundBroker : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui_ = new RecordingUi;
    brelix::BindMultiSpeedLibrary();
  }
  static void TearDownTestSuite() {
    brelix::ReleaseMultiSpeedLibrary();
    delete ui_;
    ui_ = nullptr;
  }
  static inline RecordingUi* ui_ = nullptr;
};

inline uint32_t BrokerCalls(pivlib_test::EntryPoint entry, uint32_t mode = pivlib_test::kAnyMode) {
  return BrokerTestExport<PivlibTestCallCountFn>("PivlibTest_CallCount")(
      static_cast<uint32_t>(entry), mode);
}

inline std::vector<pivlib_test::LoggedCall> BrokerLog() {
  std::vector<pivlib_test::LoggedCall> log(1024);
  uint32_t n = BrokerTestExport<PivlibTestCallLogFn>("PivlibTest_CallLog")(log.data(), 1024);
  log.resize(n < 1024 ? n : 1024);
  return log;
}

}  // namespace broker_test
