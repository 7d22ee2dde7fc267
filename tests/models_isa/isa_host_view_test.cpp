// The ISA records as the host sees them after the information fill: the port layouts and input
// configurations reach the host with the counts the boards have.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "broker/broker_calls.h"
#include "core/driver_state.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "isa_test_support.h"
#include "setup/device_settings.h"

namespace isa_test {
namespace {

using namespace brelix;

class IsaHostView : public ::testing::Test {
 protected:
  void SetUp() override {
    host_storage_.assign(sizeof(HostDeviceInfo) + 4096, 0);
    HostRecord.store(reinterpret_cast<HostDeviceInfo*>(host_storage_.data()));
    std::memset(InstalledBoards, 0, sizeof(InstalledBoards));
    std::memset(DeviceSettingsArray, 0, sizeof(DeviceSettingsArray));
    std::memset(&ChannelDeviceMap, 0, sizeof(ChannelDeviceMap));
    std::memset(HardwareDescriptionTable, 0, sizeof(HardwareDescriptionTable));
    InternalDriverMode.store(kHardwareLastSetup);
    HardwareBound.store(0);
  }
  void TearDown() override { HostRecord.store(nullptr); }

  // Configures one device of the model, described as on Windows XP.
  void Install(const char* model_text) {
    const IsaModel* model = ModelNamed(model_text);
    ASSERT_NE(model, nullptr) << model_text;
    Record record = Describe(*model, kPlugAndPlayCode);
    std::memcpy(&InstalledBoards[0], record.get(), sizeof(BoardDescription));
    std::memset(DeviceSettingsArray, 0, sizeof(DeviceSettingsArray));
    for (DeviceSettings& settings : DeviceSettingsArray) settings.NumInstalledBoards = 1;
  }
  HostDeviceInfo& Host() { return *HostRecord.load(); }
  HardwareDescriptionEntry& Entry() { return HardwareDescriptionTable[0]; }

  std::vector<uint8_t> host_storage_;
};

// Every existing group port reaches the host once: as an input until its direction is set to
// output, then as an output.
TEST_F(IsaHostView, GroupPortsReachTheHostOnExactlyOneSide) {
  const struct {
    const char* model;
    uint16_t ports;
  } kBoards[] = {{"NV-705", 18}, {"NV-704", 12}, {"NV-702", 6}, {"NV-701", 3}};
  for (const auto& board : kBoards) {
    Install(board.model);
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortCount, board.ports) << board.model;
    EXPECT_EQ(Host().DoPortCount, 0) << board.model;
    EXPECT_EQ(Entry().DiGroup.Count, board.ports) << board.model;
    for (uint32_t g = 0; g < kPortGroups; ++g) {
      for (uint32_t field : {kDioPortA, kDioPortB, kDioPortC, kDioPortCLow, kDioPortCHigh}) {
        DeviceSettingsArray[0].DIOConfig[g][field] = 1;
      }
    }
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortCount, 0) << board.model;
    EXPECT_EQ(Host().DoPortCount, board.ports) << board.model;
    EXPECT_EQ(Entry().DoGroup.Count, board.ports) << board.model;
  }
}

// The port count alone decides, whatever the word flags say; NV-712's ports are 16 bits wide.
TEST_F(IsaHostView, PlainPortCountsAndWidths) {
  const struct {
    const char* model;
    uint16_t inputs, outputs, mask;
  } kBoards[] = {{"NV-605", 8, 0, 0xFF}, {"NV-606", 0, 8, 0xFF}, {"NV-703", 4, 4, 0xFF},
                 {"NV-711", 1, 1, 0xFF}, {"NV-712", 1, 1, 0xFFFF}, {"NV-506", 1, 1, 0xFFFF}};
  for (const auto& board : kBoards) {
    Install(board.model);
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortCount, board.inputs) << board.model;
    EXPECT_EQ(Host().DoPortCount, board.outputs) << board.model;
    if (board.inputs != 0) {
      EXPECT_EQ(Host().DiPortInfos[0].BitMask, board.mask) << board.model;
    }
    if (board.outputs != 0) {
      EXPECT_EQ(Host().DoPortInfos[0].BitMask, board.mask) << board.model;
    }
  }
}

// NV-506 offers the differential configuration, which has no channel: the device then gives the
// host no analog input. (The host sees channels in groups of 16, the unused ones as fillers.)
TEST_F(IsaHostView, InputConfigurationDecidesTheAnalogChannels) {
  Install("NV-506");
  FillInfoStruct();
  EXPECT_EQ(Entry().AiGroup.Count, 16);
  DeviceSettingsArray[0].ADConfig = 1;
  FillInfoStruct();
  EXPECT_EQ(Entry().AiGroup.Count, 0);

  Install("NV-602");
  FillInfoStruct();
  EXPECT_EQ(Entry().AiGroup.Count, 32);
  EXPECT_EQ(Entry().AoGroup.Count, 0);
}

}  // namespace
}  // namespace isa_test
