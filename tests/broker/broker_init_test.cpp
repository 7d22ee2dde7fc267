// From the driver's start-up: DRV_InitDevice binds the broker and hands the configuration over;
// after a PCI multifunction board from the catalogue is configured and the information fill runs
// again (as the hardware set-up does), the broker holds that board's entry. Expected values are
// worked out by hand from the NV-104H description: 16/8 A/D channels, 1 Hz to 333 kHz, polling
// at 5 Hz, input range sets of gains 1, 10, 100, 1000 (set 1: +/-10 V).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "broker/broker_binding.h"
#include "broker_fixture.h"
#include "catalogue/board_description.h"
#include "core/exports.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "setup/device_settings.h"

namespace {

using namespace brelix;
using broker_test::ReadBroker;
using pivlib_test::Item;

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

TEST(BrokerAfterInit, HoldsTheConfiguredMultifunctionBoard) {
  broker_test::RecordingUi ui;
  auto host = std::make_unique<HostDeviceInfo>();
  std::memset(host.get(), 0, sizeof *host);
  ASSERT_EQ(DRV_InitDevice(host.get()), 1u);
  ASSERT_EQ(PivlibAvailable.load(), 1u);
  for (const UiCall& call : ui.calls) EXPECT_NE(call.caption, "Hardware driver") << call.text;

  // Nothing configured yet: the broker got empty collections and the interface number.
  uint32_t count = 99;
  auto ai = std::make_unique<AiHardwareCollection>();
  ASSERT_TRUE(ReadBroker(Item::AnalogInput, ai.get(), &count));
  EXPECT_EQ(count, 0u);
  char text[16] = "";
  GetPrivateProfileStringA("General", "Drv-Interface", "", text, sizeof text,
                           (ProgramFolder() + "Ovrin.INI").c_str());
  EXPECT_STREQ(text, "3");

  InstalledBoards[0] = BoardCatalogue[kNV_104H];
  DeviceSettings& s = DeviceSettingsArray[0];
  s.NumInstalledBoards = 1;
  s.Board = kNV_104H;
  s.ID = 1;
  s.Mode = 0;
  s.ADConfig = 0;
  s.ADRange = 1;
  s.iPreTrigger = 64;
  s.iPostTrigger = 192;
  FillInfoStruct();

  PrePostTriggerList list{};
  uint32_t list_count = 99;
  ASSERT_TRUE(ReadBroker(Item::AnalogInput, ai.get(), &count));
  ASSERT_TRUE(ReadBroker(Item::PrePostTrigger, &list, &list_count));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(list_count, 1u);
  EXPECT_STREQ(ai->board_name[0], "Norvak Co.,LTD NV-104H, NV-104H/NDA ID:1");
  EXPECT_EQ(ai->board_index[0], 0u);
  EXPECT_EQ(ai->device_index[0], 0u);
  EXPECT_EQ(ai->expansion_flag[0], 0u);
  EXPECT_EQ(ai->channel_count[0], 16u);
  EXPECT_EQ(ai->software_timed[0], 0u);
  EXPECT_EQ(ai->rate_min[0], 1.0);
  EXPECT_EQ(ai->rate_max[0], 333000.0);
  EXPECT_EQ(ai->rate_min_one_channel[0], 1.0);
  EXPECT_EQ(ai->rate_max_one_channel[0], 333000.0);
  EXPECT_EQ(ai->further_rate_1[0], 0.0);
  EXPECT_EQ(ai->further_rate_2[0], 0.0);
  const double gains[4] = {1.0, 10.0, 100.0, 1000.0};
  const char* texts[4] = {"+/- 10 V", "+/- 1 V", "+/- 100 mV", "+/- 10 mV"};
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(ai->gain_code[0][g], gains[g]) << g;
    EXPECT_STREQ(ai->range_text[0][g], texts[g]) << g;
  }
  EXPECT_EQ(ai->rate_division_mode[0], 0u);
  EXPECT_EQ(ai->board_flag[0], 0u);
  EXPECT_EQ(ai->block_multiple_flag[0], 0u);
  EXPECT_EQ(list.mode_flag[0], 0u);
  EXPECT_EQ(list.pre_trigger[0], 64u);
  EXPECT_EQ(list.post_trigger[0], 192u);
  uint32_t di_count = 99, ao_count = 99, do_count = 99;
  auto di = std::make_unique<DiHardwareCollection>();
  auto ao = std::make_unique<AoHardwareCollection>();
  auto digital_out = std::make_unique<DoHardwareCollection>();
  ASSERT_TRUE(ReadBroker(Item::DigitalInput, di.get(), &di_count));
  ASSERT_TRUE(ReadBroker(Item::AnalogOutput, ao.get(), &ao_count));
  ASSERT_TRUE(ReadBroker(Item::DigitalOutput, digital_out.get(), &do_count));
  EXPECT_EQ(di_count + ao_count + do_count, 0u) << "no model offers multi-speed digital or output use";

  // The second acquisition mode of the board is polling: 5 Hz in every rate field.
  s.Mode = 1;
  s.ADConfig = 1;
  FillInfoStruct();
  ASSERT_TRUE(ReadBroker(Item::AnalogInput, ai.get(), &count));
  EXPECT_EQ(ai->software_timed[0], 1u);
  EXPECT_EQ(ai->channel_count[0], 8u);
  EXPECT_EQ(ai->rate_min[0], 5.0);
  EXPECT_EQ(ai->rate_max[0], 5.0);
  EXPECT_EQ(ai->further_rate_2[0], 5.0);

  // The driver binds these but never calls them.
  using pivlib_test::EntryPoint;
  for (EntryPoint unused : {EntryPoint::ModuleUsedAI, EntryPoint::ModuleUsedDI,
                            EntryPoint::ModuleUsedAO, EntryPoint::ModuleUsedDO,
                            EntryPoint::ReadPositionAO, EntryPoint::ReadPositionDO})
    EXPECT_EQ(broker_test::BrokerCalls(unused), 0u) << static_cast<uint32_t>(unused);

  EXPECT_EQ(DRV_KillDevice(), 1u);
}

TEST(BrokerAfterInit, HandsOverTheBoardOfTheSettingsFile) {
  // One NV-104H, ID 2, in its polling mode and differential configuration, as Brelix.INI has it.
  const std::string settings = ProgramFolder() + "Brelix.INI";
  DeleteFileA(settings.c_str());
  const char* keys[][2] = {{"NumInstalledBoards", "1"}, {"Board[0]", "9"},   {"ID[0]", "2"},
                           {"Mode[0]", "1"},            {"AD Config[0]", "1"}, {"AD Range[0]", "0"},
                           {"iPreTrigger[0]", "10"},    {"iPostTrigger[0]", "20"}};
  for (const auto& key : keys)
    ASSERT_TRUE(WritePrivateProfileStringA("General", key[0], key[1], settings.c_str()));
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, settings.c_str());

  broker_test::RecordingUi ui;
  auto host = std::make_unique<HostDeviceInfo>();
  std::memset(host.get(), 0, sizeof *host);
  ASSERT_EQ(DRV_InitDevice(host.get()), 1u);
  ASSERT_EQ(DeviceSettingsArray[0].NumInstalledBoards, 1u);

  uint32_t count = 0;
  PrePostTriggerList list{};
  auto ai = std::make_unique<AiHardwareCollection>();
  ASSERT_TRUE(ReadBroker(Item::AnalogInput, ai.get(), &count));
  ASSERT_TRUE(ReadBroker(Item::PrePostTrigger, &list));
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(ai->board_name[0], "Norvak Co.,LTD NV-104H, NV-104H/NDA ID:2");
  EXPECT_EQ(ai->channel_count[0], 8u);
  EXPECT_EQ(ai->software_timed[0], 1u);
  EXPECT_EQ(ai->rate_min[0], 5.0);
  EXPECT_EQ(ai->rate_max_one_channel[0], 5.0);
  EXPECT_EQ(ai->further_rate_2[0], 5.0);
  EXPECT_EQ(ai->gain_code[0][3], 1000.0);
  EXPECT_STREQ(ai->range_text[0][0], "+/- 5 V");
  EXPECT_STREQ(ai->range_text[0][3], "+/- 5 mV");
  EXPECT_EQ(list.pre_trigger[0], 10u);
  EXPECT_EQ(list.post_trigger[0], 20u);
  EXPECT_EQ(DRV_KillDevice(), 1u);
  DeleteFileA(settings.c_str());
}

}  // namespace
