#pragma once
// An in-process recording stand-in for the analog-input entry points of the Gosta, Lumet, Morsk
// and Kodra libraries: every call is recorded with its arguments (the scan tables copied, since
// they live only during the call), and each entry point answers with a scripted status.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hooks_test {

struct FakeCall {
  std::string name;  // "Kodra_Card1_StartScan"
  std::vector<uint32_t> args;
  std::array<uint16_t, 32> enable{}, gain{};  // StartScan only
};

struct FakeLibrary {
  std::vector<FakeCall> calls;
  std::map<std::string, uint16_t> status;  // by entry name; unlisted entries answer 0
  float polled_value = 1.25f;
  // ReadStatus: its result, the scan status it reports, whether it writes that status at all,
  // and the samples it delivers (repeated up to the block).
  uint16_t read_result = 0;
  uint16_t scan_status = 1;
  bool writes_scan_status = true;
  std::vector<uint16_t> block_samples{100, 101, 102};
  uint32_t delivered_count = 0;  // samples written per ReadStatus, set by StartScan
  // AdsPacerHex fills burst b with base + 100 * b + j.
  uint16_t burst_base = 1000;
  uint32_t bursts = 0;

  std::vector<std::string> Names() const;
  uint32_t Count(const std::string& name) const;
  const FakeCall* Last(const std::string& name) const;
  uint16_t Answer(const std::string& name) const;
};

extern FakeLibrary g_fake;

// Binds the fake into the driver's entry-point table for library `index` (1..4) and marks it
// available; every other pointer is null.
void InstallFakeLibrary(uint32_t index);
// Nulls one entry point of the table (by member name).
void UnbindEntry(const std::string& name);

}  // namespace hooks_test
