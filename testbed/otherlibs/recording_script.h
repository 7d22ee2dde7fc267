#pragma once
// Test side of the recording board libraries: create one RecordingScript per test (it owns the
// control block for the process), script answers, load a flavour, read the calls.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recording_control.h"

namespace otherlibs {

struct Call {
  std::string member;
  std::vector<uint32_t> args;
};

class RecordingScript {
 public:
  RecordingScript();
  ~RecordingScript();
  RecordingScript(const RecordingScript&) = delete;
  RecordingScript& operator=(const RecordingScript&) = delete;

  // `member` answers `status` and writes `out_value` into its out argument.
  void Answer(const char* member, uint16_t status, uint32_t out_value = 0);
  // A DriverInit exported once for both sets takes the count pointer (plug-and-play class).
  void SetPlugAndPlay(bool plug_and_play);
  std::vector<Call> Calls() const;
  std::vector<std::string> CalledMembers() const;
  void ClearCalls();

 private:
  HANDLE mapping_ = nullptr;
  RecordingControl* control_ = nullptr;
};

// Full path of library `file_name` of `flavour` (bin/otherlibs/<flavour>/<file_name>).
std::string FlavourPath(const char* flavour, const char* file_name);
// Loads it by full path; null when absent.
HMODULE LoadFlavour(const char* flavour, const char* file_name);

}  // namespace otherlibs
