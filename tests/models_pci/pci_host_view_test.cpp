// What the host is told about each PCI model: the information fill over the real descriptions,
// one configured device at a time, port directions and input configuration at their defaults.
#include "fill_fixture.h"

#include <string>

#include "catalogue/board_catalogue.h"
#include "pci_test_records.h"

namespace brelix::testing {
namespace {

struct HostView {
  uint32_t index;
  uint16_t ai_channels, ao_channels, di_ports, do_ports;
};

// Every group port reaches the host once; with the default directions all are inputs.
// clang-format off
const HostView kViews[] = {
  {kNV_101L, 32, 0, 1, 1},  {kNV_101H, 32, 0, 1, 1}, {kNV_102L, 32, 2, 1, 1}, {kNV_102H, 32, 2, 1, 1},
  {kNV_103, 32, 2, 1, 1},   {kNV_103F, 32, 2, 1, 1}, {kNV_105L, 32, 2, 1, 1}, {kNV_105H, 32, 2, 1, 1},
  {kNV_104L, 16, 2, 1, 1},  {kNV_104H, 16, 2, 1, 1}, {kNV_351, 0, 4, 1, 1},   {kNV_352, 0, 8, 1, 1},
  {kNV_353, 0, 16, 1, 1},   {kNV_306, 0, 0, 3, 0},   {kNV_305, 0, 0, 6, 0},   {kNV_304, 0, 0, 5, 2},
  {kNV_303, 0, 0, 4, 4},    {kNV_302, 0, 0, 12, 0},  {kNV_301, 0, 0, 18, 0},  {kNV_204, 0, 0, 1, 1},
  {kNV_203, 0, 0, 1, 1},    {kNV_201, 0, 0, 1, 1},   {kNV_202, 0, 0, 1, 1},   {kNV_205, 0, 0, 1, 1},
  {kNV_409, 32, 0, 0, 0},   {kNV_402, 0, 0, 8, 0},   {kNV_403, 0, 0, 0, 8},   {kNV_401, 0, 0, 4, 4},
  {kNV_404, 0, 0, 1, 1},    {kNV_407, 0, 0, 4, 4},   {kNV_408, 0, 0, 1, 1},
};
// clang-format on

// A configured device is a whole copy of its model's catalogue record.
class PciHostView : public FillTest {
 protected:
  void Install(uint32_t index) {
    InstalledBoards[0] = pci_test::CatalogueRecord(index);
    Settings(0).Board = index;
    SetDeviceCount(1);
  }
};

class PciHostCounts : public PciHostView, public ::testing::WithParamInterface<HostView> {};

TEST_P(PciHostCounts, ChannelAndPortCounts) {
  const HostView& view = GetParam();
  Install(view.index);
  FillInfoStruct();
  EXPECT_EQ(Host().AiChannelCount, view.ai_channels);
  EXPECT_EQ(Host().AoChannelCount, view.ao_channels);
  EXPECT_EQ(Host().DiPortCount, view.di_ports);
  EXPECT_EQ(Host().DoPortCount, view.do_ports);
  EXPECT_EQ(Host().CounterInputCount + Host().CounterOutputCount, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModels, PciHostCounts, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return "Index" + std::to_string(info.param.index); });

TEST_F(PciHostView, AnalogOutputBoardsGive14BitChannelsAnd16BitPorts) {
  Install(kNV_353);
  FillInfoStruct();
  for (uint32_t c = 0; c < 16; ++c) EXPECT_EQ(Host().AoChannels[c].CodeCount, 16384u) << c;
  EXPECT_EQ(Host().DiPortInfos[0].BitMask, 0xFFFF);
  EXPECT_EQ(Host().DoPortInfos[0].BitMask, 0xFFFF);
}

// The differential configuration, which the dialog does not offer, still counts 16 channels.
TEST_F(PciHostView, Nv409DifferentialGivesSixteenChannels) {
  Install(kNV_409);
  Settings(0).ADConfig = 1;
  FillInfoStruct();
  EXPECT_EQ(Host().AiChannelCount, 16);
  EXPECT_EQ(Host().AoChannelCount, 0);
}

// The host's model name field holds 19 characters of a longer model text.
TEST_F(PciHostView, LongModelTextIsCutToTheHostField) {
  Install(kNV_104L);
  FillInfoStruct();
  EXPECT_STREQ(Entry(0).ModelName, "NV-104L, NV-104L/ND");
}

}  // namespace
}  // namespace brelix::testing
