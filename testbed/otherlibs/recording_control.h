#pragma once
// The control block shared by a test and the recording board libraries loaded into its process:
// the test scripts what each entry point returns (and writes to its out argument) and reads back
// every call with its arguments. One named mapping per process, so parallel tests never meet.
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace otherlibs {

constexpr uint32_t kControlMagic = 0x4E525243;  // "CRRN"
constexpr uint32_t kNameLength = 48;
constexpr uint32_t kMaxArgs = 8;
constexpr uint32_t kMaxScripts = 128;
constexpr uint32_t kMaxCalls = 1024;

struct ScriptedAnswer {
  char member[kNameLength];  // entry member name, e.g. "Kodra_DriverInit", "Vemlo_DriverInit_Direct"
  uint16_t status;           // returned value (the version for GetDllVersion)
  uint32_t out_value;        // written to the entry point's out argument, when it has one
};

struct RecordedCall {
  char member[kNameLength];
  uint32_t arg_count;
  uint32_t args[kMaxArgs];
};

struct RecordingControl {
  uint32_t magic;
  uint32_t plug_and_play;  // 1: a two-set DriverInit exported under one name takes the count pointer
  uint32_t script_count;
  ScriptedAnswer scripts[kMaxScripts];
  volatile LONG call_count;
  RecordedCall calls[kMaxCalls];
};

inline void ControlMappingName(char* buffer, size_t size, DWORD process_id) {
  std::snprintf(buffer, size, "NorvakRecordingLibraries.%lu", static_cast<unsigned long>(process_id));
}

}  // namespace otherlibs
