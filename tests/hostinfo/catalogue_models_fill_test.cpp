// The information fill over real catalogue models: the values their model
// descriptions promise the host, worked out by hand.
#include "fill_fixture.h"

#include "catalogue/board_catalogue.h"

namespace brelix::testing {
namespace {

class CatalogueFillTest : public FillTest {
protected:
    // Describes catalogue model `index` and makes it configured device `device`.
    void InstallModel(uint32_t device, uint32_t index) {
        for (const CatalogueModel& model : kCatalogueModels) {
            if (model.index != index) continue;
            DescribeBoardType(index, model.describe, 104);
            InstalledBoards[device] = BoardCatalogue[index];
            Settings(device).Board = index;
            return;
        }
        FAIL() << "no model " << index;
    }
};

TEST_F(CatalogueFillTest, Nv101hSingleEnded) {
    InstallModel(0, kNV_101H);
    SetDeviceCount(1);
    FillInfoStruct();

    EXPECT_EQ(Host().CapabilityFlags, 0x12028u);
    EXPECT_EQ(Host().OptionFlags, 5u);
    EXPECT_EQ(Host().AiChannelCount, 32);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].FirstMaskWord, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].LastMaskWord, 1u);
    EXPECT_EQ(Entry(0).AiGroup.First, 0);
    EXPECT_EQ(Entry(0).AiGroup.Count, 32);
    const uint16_t gains[16] = {1, 10, 100, 1000};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Entry(0).AiGroup.GainCodes[k], gains[k]) << k;
    EXPECT_EQ(Host().AiChannels[31].RangeHigh, 10.0);
    EXPECT_EQ(Host().AiChannels[31].RangeLow, -10.0);
    EXPECT_EQ(Host().AiChannels[31].CodeCount, 4096u);
    EXPECT_EQ(Host().RateLimitMin, 1.0);
    EXPECT_EQ(Host().RateLimitMax, 110000.0);
    EXPECT_STREQ(Entry(0).DisplayName, "Norvak Co.,LTD NV-101H ID:0");
}

TEST_F(CatalogueFillTest, Nv506TakesSixteenHostChannels) {
    InstallModel(0, kNV_506);
    SetDeviceCount(1);
    for (uint32_t c = 8; c < 16; ++c) ChannelDeviceMap.AnalogInput[c].Device = 55;
    FillInfoStruct();
    EXPECT_EQ(Entry(0).AiGroup.Count, 16);
    for (uint32_t c = 0; c < 16; ++c) {
        EXPECT_EQ(Host().AiChannels[c].Flags, c < 8 ? 0 : 1) << c;
        EXPECT_EQ(ChannelDeviceMap.AnalogInput[c].Device, c < 8 ? 0u : 55u) << c;
    }
}

TEST_F(CatalogueFillTest, Nv303PlainPorts) {
    InstallModel(0, kNV_303);
    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Entry(0).DiGroup.Count, 4);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[0], 0x1111);
    EXPECT_EQ(Entry(0).DoGroup.Count, 4);
    EXPECT_EQ(Entry(0).DoGroup.PortTypes[0], 0x7777);
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(Host().DiPortInfos[p].BitMask, 255);
        EXPECT_EQ(Host().DiPortInfos[p].BitCount, 8);
        EXPECT_EQ(ChannelDeviceMap.DigitalInput[p].InputPortKind, 7u);
        EXPECT_EQ(ChannelDeviceMap.DigitalOutput[p].OutputPortKind, 12u);
    }
}

TEST_F(CatalogueFillTest, Nv306WithPortAOutput) {
    InstallModel(0, kNV_306);
    Settings(0).DIOConfig[0][kDioPortA] = 1;
    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Entry(0).DiGroup.Count, 2);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[0], 0x43);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[0].InputPortKind, 10u);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[1].InputPortKind, 11u);
    EXPECT_EQ(Entry(0).DoGroup.Count, 1);
    EXPECT_EQ(Entry(0).DoGroup.PortTypes[0], 0x8);
    EXPECT_EQ(ChannelDeviceMap.DigitalOutput[0].OutputPortKind, 14u);
}

TEST_F(CatalogueFillTest, Nv301DescribesEighteenPortsAndPacksSixteen) {
    InstallModel(0, kNV_301);
    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortCount, 18);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[0], 0x2432);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[1], 0x3243);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[2], 0x4324);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[3], 0x2432);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[17].InputPortKind, 67u);  // group 5, port C
    EXPECT_EQ(Host().DiPortInfos[17].BitMask, 255);
    EXPECT_EQ(Host().DoPortCount, 0);

    // Two of them: 36 ports, 32 described.
    InstallModel(1, kNV_301);
    SetDeviceCount(2);
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortCount, 32);
    EXPECT_EQ(Entry(1).DiGroup.Count, 14);
}

TEST_F(CatalogueFillTest, Nv712SixteenBitPorts) {
    InstallModel(0, kNV_712);
    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortInfos[0].BitMask, 0xFFFF);
    EXPECT_EQ(Host().DiPortInfos[0].BitCount, 16);
    EXPECT_EQ(Host().DoPortInfos[0].BitMask, 0xFFFF);
}

}  // namespace
}  // namespace brelix::testing
