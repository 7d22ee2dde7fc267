#pragma once
// Synthetic configured devices whose routine slots record their calls, a host record owned by the
// test, and the channel maps built from them by the real information fill.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "recording_ui_runner.h"
#include "setup/device_settings.h"
#include "temp_folder.h"

namespace output_test {

// One recorded routine call: which slot, for which device, with which numbers.
struct SlotCall {
  uint32_t slot;
  uint32_t device;
  uint32_t first;   // channel or port as the routine got it
  uint32_t second;  // port ordinal / channel inside the device, when the slot has one
  uint32_t value;
  bool operator==(const SlotCall& other) const {
    return slot == other.slot && device == other.device && first == other.first &&
           second == other.second && value == other.value;
  }
};
inline std::ostream& operator<<(std::ostream& out, const SlotCall& c) {
  return out << "{slot " << c.slot << ", dev " << c.device << ", " << c.first << ", " << c.second
             << ", value " << c.value << "}";
}

// Every recorded call, and what the next calls return.
std::vector<SlotCall>& Calls();
extern uint32_t NextResult;        // result of every recording routine
extern uint32_t NextReadValue;     // value the reading routines deliver
extern double NextVolts;           // volts the single-read routine delivers

// Fills every slot this test area calls with its recording routine.
void InstallRecordingSlots(brelix::BoardDescription& board);

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  brelix::BoardDescription& Board(uint32_t d) { return brelix::InstalledBoards[d]; }
  brelix::DeviceSettings& Settings(uint32_t d) { return brelix::DeviceSettingsArray[d]; }
  brelix::HostDeviceInfo& Host() { return *host_; }

  // A blank board with recording slots and the given channel and port counts.
  void AddDevice(uint32_t aoChannels, uint32_t diPorts, uint32_t doPorts, uint32_t counterInputs,
                 uint32_t counterOutputs);
  // Makes the devices added so far the configuration and fills the host record and maps.
  void Configure();
  void SetMode(uint32_t mode, int32_t bound) {
    brelix::InternalDriverMode = mode;
    brelix::HardwareBound = bound;
  }

  norvak_test::TempFolder folder_;
  norvak_test::RecordingUiRunner ui_;
  std::vector<uint8_t> storage_;
  brelix::HostDeviceInfo* host_ = nullptr;
  uint32_t devices_ = 0;
};

}  // namespace output_test
