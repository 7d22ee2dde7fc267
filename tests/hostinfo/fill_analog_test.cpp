// The information fill for analog devices: one multifunction board, master and
// slave, a digital board before an analog one, capacity and settings that index
// nothing.
#include "fill_fixture.h"

namespace brelix::testing {
namespace {

void MakeMultifunctionBoard(BoardDescription& b) {
    BlankBoard(b, "NV-101H");
    AddAnalogInputs(b, 32, 16, 110000.0);
    AddAnalogOutputs(b, 2, 4096);
    AddPlainPorts(b, 1, 1, 16);
}

void MakeEightChannelBoard(BoardDescription& b) {
    BlankBoard(b, "NV-506");
    AddAnalogInputs(b, 8, 0, 100000.0);
}

TEST_F(FillTest, NoDeviceLeavesOnlyTheStartValues) {
    // Leftovers of an earlier fill must go.
    Host().AiChannels[3].RangeHigh = 7;
    Host().DoPortInfos[31].BitMask = 9;
    Host().CounterOutputInfos[0].Parameter = 1;
    Host().AiChannelCount = 48;
    Host().OptionFlags = 0x40;
    Entry(4).AiGroup.Count = 16;
    SetDeviceCount(0);

    FillInfoStruct();

    EXPECT_EQ(Host().CapabilityFlags, 0x2000u);
    EXPECT_EQ(Host().RateLimitMin, 1.0);
    EXPECT_EQ(Host().RateLimitMax, 1000.0);
    EXPECT_EQ(Host().SecondRateLimitMin, 1.0);
    EXPECT_EQ(Host().SecondRateLimitMax, 1000.0);
    EXPECT_EQ(Host().HostSampleLimit, 1u);
    EXPECT_EQ(Host().ChannelGroupSize, 16);
    EXPECT_EQ(Host().InstalledDeviceCount, 0);
    EXPECT_EQ(Host().AiChannelCount, 0);
    EXPECT_EQ(Host().DiPortCount + Host().CounterInputCount + Host().AoChannelCount + Host().DoPortCount +
                  Host().CounterOutputCount, 0);
    EXPECT_EQ(Host().AiChannels[3].RangeHigh, 0.0);
    EXPECT_EQ(Host().DoPortInfos[31].BitMask, 0);
    EXPECT_EQ(Host().CounterOutputInfos[0].Parameter, 0.0);
    EXPECT_EQ(Host().OptionFlags, 0x40u) << "option bits are never cleared";
    const std::vector<uint8_t> zero(sizeof HardwareDescriptionTable, 0);
    EXPECT_EQ(std::memcmp(HardwareDescriptionTable, zero.data(), zero.size()), 0);
}

TEST_F(FillTest, OneMultifunctionBoard) {
    MakeMultifunctionBoard(Board(0));
    Settings(0).ID = 3;
    Settings(0).DARangePerChannel[1] = 1;
    SetDeviceCount(1);

    FillInfoStruct();

    const HostDeviceInfo& h = Host();
    EXPECT_EQ(h.CapabilityFlags, 0x12028u);
    EXPECT_EQ(h.OptionFlags, 5u);
    EXPECT_EQ(h.InstalledDeviceCount, 1);
    EXPECT_EQ(h.HostSampleLimit, 1u);
    EXPECT_EQ(h.RateLimitMin, 1.0);
    EXPECT_EQ(h.RateLimitMax, 110000.0);
    EXPECT_EQ(h.SecondRateLimitMin, 1.0);
    EXPECT_EQ(h.SecondRateLimitMax, 110000.0);

    const HardwareDescriptionEntry& e = Entry(0);
    EXPECT_STREQ(e.ModelName, "NV-101H");
    EXPECT_STREQ(e.DisplayName, "Norvak Co.,LTD NV-101H ID:3");

    EXPECT_EQ(h.AiChannelCount, 32);
    EXPECT_EQ(e.AiGroup.First, 0);
    EXPECT_EQ(e.AiGroup.Zero, 0);
    EXPECT_EQ(e.AiGroup.Count, 32);
    const uint16_t gains[16] = {1, 10, 100, 1000};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(e.AiGroup.GainCodes[k], gains[k]) << k;
    EXPECT_EQ(e.AiGroup.SlaveSource, 0xFFFE);
    EXPECT_EQ(e.AiGroup.MasterFlags, 1);
    EXPECT_EQ(e.AiGroup.FixedRateWord, 0);
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(h.AiChannels[c].RangeHigh, 10.0) << c;
        EXPECT_EQ(h.AiChannels[c].RangeLow, -10.0) << c;
        EXPECT_EQ(h.AiChannels[c].CodeCount, 4096u) << c;
        EXPECT_EQ(h.AiChannels[c].Flags, 0) << c;
        EXPECT_EQ(h.AiChannels[c].ChannelCode, 4) << c;
        EXPECT_EQ(ChannelDeviceMap.AnalogInput[c].Device, 0u) << c;
    }
    EXPECT_EQ(h.AiChannels[32].RangeHigh, 0.0);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].FirstMaskWord, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].LastMaskWord, 1u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].ChannelCount, 32u);

    EXPECT_EQ(h.AoChannelCount, 2);
    EXPECT_EQ(e.AoGroup.First, 0);
    EXPECT_EQ(e.AoGroup.Count, 2);
    EXPECT_EQ(h.AoChannels[0].RangeHigh, 10.0);
    EXPECT_EQ(h.AoChannels[0].RangeLow, -10.0);
    EXPECT_EQ(h.AoChannels[1].RangeHigh, 5.0);
    EXPECT_EQ(h.AoChannels[1].RangeLow, 0.0);
    EXPECT_EQ(h.AoChannels[1].CodeCount, 4096u);
    EXPECT_EQ(ChannelDeviceMap.AnalogOutput[1].Device, 0u);

    EXPECT_EQ(h.DiPortCount, 1);
    EXPECT_EQ(e.DiGroup.Count, 1);
    EXPECT_EQ(e.DiGroup.PortTypes[0], 0x1);
    EXPECT_EQ(e.DiGroup.HasPorts, 1);
    EXPECT_EQ(h.DiPortInfos[0].BitMask, 0xFFFF);
    EXPECT_EQ(h.DiPortInfos[0].BitCount, 16);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[0].InputPortKind, 7u);
    EXPECT_EQ(h.DoPortCount, 1);
    EXPECT_EQ(e.DoGroup.PortTypes[0], 0x7);
    EXPECT_EQ(h.DoPortInfos[0].BitMask, 0xFFFF);
    EXPECT_EQ(ChannelDeviceMap.DigitalOutput[0].OutputPortKind, 12u);
    EXPECT_EQ(h.CounterInputCount + h.CounterOutputCount, 0);

    // The differential configuration offers 16 channels: one mask word.
    Settings(0).ADConfig = 1;
    FillInfoStruct();
    EXPECT_EQ(h.AiChannelCount, 16);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].LastMaskWord, 0u);
    EXPECT_EQ(h.AiChannels[16].RangeHigh, 0.0);
}

TEST_F(FillTest, MasterAndSlaveInHardwareMode) {
    MakeMultifunctionBoard(Board(0));
    MakeEightChannelBoard(Board(1));
    Settings(0).ADChannelFromSlave = 1;
    Settings(1).ID = 1;
    SetDeviceCount(2);
    for (uint32_t c = 40; c < 48; ++c) ChannelDeviceMap.AnalogInput[c].Device = 77;

    FillInfoStruct();

    const HostDeviceInfo& h = Host();
    EXPECT_EQ(h.CapabilityFlags, 0x16028u);
    EXPECT_EQ(Entry(0).AiGroup.SlaveSource, 0xFFFE);
    EXPECT_EQ(Entry(1).AiGroup.SlaveSource, 1);
    EXPECT_EQ(h.HostSampleLimit, 1u) << "a sample limit of 0 asks for no granule";
    EXPECT_EQ(Entry(1).AiGroup.MasterFlags, 0);
    EXPECT_STREQ(Entry(1).DisplayName, "Norvak Co.,LTD NV-506 ID:1");

    EXPECT_EQ(h.AiChannelCount, 48);
    EXPECT_EQ(Entry(1).AiGroup.First, 32);
    EXPECT_EQ(Entry(1).AiGroup.Count, 16);
    for (uint32_t c = 32; c < 48; ++c) {
        EXPECT_EQ(h.AiChannels[c].Flags, c < 40 ? 0 : 1) << c;
        EXPECT_EQ(h.AiChannels[c].RangeHigh, 10.0) << c;
        EXPECT_EQ(ChannelDeviceMap.AnalogInput[c].Device, c < 40 ? 1u : 77u) << c;
    }
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[1].FirstMaskWord, 2u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[1].LastMaskWord, 2u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[1].ChannelCount, 8u);

    Board(0).SampleLimit = 64;
    FillInfoStruct();
    EXPECT_EQ(h.HostSampleLimit, 64u);
    Settings(0).Mode = 1;  // polling
    FillInfoStruct();
    EXPECT_EQ(h.HostSampleLimit, 1u);
}

TEST_F(FillTest, SimulationModeOffersNoSlaveAndCode4) {
    MakeMultifunctionBoard(Board(0));
    MakeEightChannelBoard(Board(1));
    Board(0).InputChannelCode = 9;
    Board(1).InputChannelCode = 9;
    Settings(0).ADChannelFromSlave = 1;
    SetDeviceCount(2);

    FillInfoStruct();
    EXPECT_EQ(Host().AiChannels[0].ChannelCode, 9);
    EXPECT_EQ(Host().AiChannels[47].ChannelCode, 9);

    for (uint32_t mode : {3u, 4u, 5u}) {
        InternalDriverMode.store(mode);
        FillInfoStruct();
        EXPECT_EQ(Host().CapabilityFlags, 0x12028u) << mode;
        EXPECT_EQ(Entry(0).AiGroup.SlaveSource, 0xFFFE) << mode;
        EXPECT_EQ(Entry(1).AiGroup.SlaveSource, 0xFFFE) << mode;
        for (uint32_t c = 0; c < 48; ++c) ASSERT_EQ(Host().AiChannels[c].ChannelCode, 4) << mode << " " << c;
    }
}

TEST_F(FillTest, DigitalBoardBeforeAnalogBoardKeepsTheWindowAligned) {
    BlankBoard(Board(0), "NV-303");
    AddPlainPorts(Board(0), 4, 4, 8);
    BlankBoard(Board(1), "NV-506");
    AddAnalogInputs(Board(1), 16, 0, 100000.0);
    SetDeviceCount(2);

    FillInfoStruct();

    const HostDeviceInfo& h = Host();
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].ChannelCount, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[1].FirstMaskWord, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[1].LastMaskWord, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[1].ChannelCount, 16u);
    for (uint32_t c = 0; c < 16; ++c) EXPECT_EQ(ChannelDeviceMap.AnalogInput[c].Device, 1u) << c;
    EXPECT_EQ(Entry(1).AiGroup.First, 0);
    EXPECT_EQ(Entry(1).AiGroup.Count, 16);
    EXPECT_EQ(Entry(1).AiGroup.MasterFlags, 0);
    EXPECT_EQ(Entry(0).AiGroup.SlaveSource, 0);
    // Rate limits come only from an analog device 0.
    EXPECT_EQ(h.RateLimitMax, 1000.0);

    EXPECT_EQ(h.DiPortCount, 4);
    EXPECT_EQ(Entry(0).DiGroup.First, 0);
    EXPECT_EQ(Entry(0).DiGroup.Count, 4);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[0], 0x1111);
    EXPECT_EQ(Entry(0).DoGroup.PortTypes[0], 0x7777);
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(h.DiPortInfos[p].BitMask, 255);
        EXPECT_EQ(h.DiPortInfos[p].BitCount, 8);
        EXPECT_EQ(h.DoPortInfos[p].BitMask, 255);
        EXPECT_EQ(ChannelDeviceMap.DigitalInput[p].PortOrdinal, p);
        EXPECT_EQ(ChannelDeviceMap.DigitalInput[p].InputPortKind, 7u);
        EXPECT_EQ(ChannelDeviceMap.DigitalOutput[p].OutputPortKind, 12u);
    }
    EXPECT_EQ(Entry(1).DiGroup.HasPorts, 0);
}

TEST_F(FillTest, AnalogCapacityClipsChannelsAndWindows) {
    // Seven boards of 64 channels take 448 host channels; the eighth fits 64 of
    // its 100, the ninth none. Five outputs each overrun the 32 outputs.
    for (uint32_t d = 0; d < 9; ++d) {
        BlankBoard(Board(d), "NV-64");
        AddAnalogInputs(Board(d), d == 7 ? 100 : d == 8 ? 32 : 64, 0, 1000.0);
        AddAnalogOutputs(Board(d), 5, 4096);
    }
    SetDeviceCount(9);

    FillInfoStruct();

    const HostDeviceInfo& h = Host();
    EXPECT_EQ(h.AiChannelCount, 512);
    EXPECT_EQ(Entry(7).AiGroup.First, 448);
    EXPECT_EQ(Entry(7).AiGroup.Count, 64);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[7].FirstMaskWord, 28u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[7].LastMaskWord, 31u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[7].ChannelCount, 64u);
    EXPECT_EQ(Entry(8).AiGroup.First, 512);
    EXPECT_EQ(Entry(8).AiGroup.Count, 0);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[8].ChannelCount, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[8].FirstMaskWord, 31u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[8].LastMaskWord, 31u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[511].Device, 7u);

    EXPECT_EQ(h.AoChannelCount, 32);
    EXPECT_EQ(Entry(6).AoGroup.First, 30);
    EXPECT_EQ(Entry(6).AoGroup.Count, 2);
    EXPECT_EQ(Entry(7).AoGroup.Count, 0);
    EXPECT_EQ(ChannelDeviceMap.AnalogOutput[31].Device, 6u);
}

TEST_F(FillTest, SettingsThatIndexNothingConfigureNothing) {
    MakeMultifunctionBoard(Board(0));
    Settings(0).ADRange = 30;
    Settings(0).DARangePerChannel[0] = 16;
    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Host().AiChannelCount, 32);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Entry(0).AiGroup.GainCodes[k], 0);
    EXPECT_EQ(Host().AiChannels[0].RangeHigh, 0.0);
    EXPECT_EQ(Host().AiChannels[0].CodeCount, 4096u);
    EXPECT_EQ(Host().AoChannels[0].RangeHigh, 0.0);
    EXPECT_EQ(Host().AoChannels[1].RangeHigh, 10.0);

    Settings(0).ADConfig = 3;
    FillInfoStruct();
    EXPECT_EQ(Host().AiChannelCount, 0);
    EXPECT_EQ(Entry(0).AiGroup.Count, 0);
    EXPECT_EQ(Entry(0).AiGroup.SlaveSource, 0);
    EXPECT_EQ(Host().RateLimitMax, 1000.0);

    // A mode outside the list is no mode: not polling.
    MakeEightChannelBoard(Board(1));
    Settings(0).ADConfig = 0;
    Settings(0).Mode = 20;
    Settings(0).ADChannelFromSlave = 1;
    Board(0).SampleLimit = 32;
    SetDeviceCount(2);
    FillInfoStruct();
    EXPECT_EQ(Host().HostSampleLimit, 32u);

    // More devices than records: the 120 records, nothing beyond.
    SetDeviceCount(500);
    FillInfoStruct();
    EXPECT_EQ(Host().InstalledDeviceCount, 120);
}

TEST_F(FillTest, RepeatedFillGivesTheSameBytesAndDropsRemovedDevices) {
    MakeMultifunctionBoard(Board(0));
    MakeEightChannelBoard(Board(1));
    AddPlainPorts(Board(1), 2, 3, 8);
    SetDeviceCount(2);

    FillInfoStruct();
    const std::vector<uint8_t> record = storage_;
    const std::vector<uint8_t> table(reinterpret_cast<uint8_t*>(HardwareDescriptionTable),
                                     reinterpret_cast<uint8_t*>(HardwareDescriptionTable + 120));
    FillInfoStruct();
    EXPECT_EQ(storage_, record);
    EXPECT_EQ(std::memcmp(HardwareDescriptionTable, table.data(), table.size()), 0);

    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Host().InstalledDeviceCount, 1);
    EXPECT_EQ(Host().AiChannelCount, 32);
    EXPECT_EQ(Host().DiPortCount, 1);
    EXPECT_EQ(Host().DoPortCount, 1);
    EXPECT_EQ(Host().AiChannels[32].RangeHigh, 0.0);
    EXPECT_EQ(Host().DiPortInfos[1].BitMask, 0);
    EXPECT_EQ(Host().DoPortInfos[3].BitMask, 0);
    const std::vector<uint8_t> zero(sizeof(HardwareDescriptionEntry), 0);
    EXPECT_EQ(std::memcmp(&Entry(1), zero.data(), zero.size()), 0);
}

TEST_F(FillTest, NoHostRecordTouchesNothing) {
    MakeMultifunctionBoard(Board(0));
    SetDeviceCount(1);
    HostRecord.store(nullptr);
    FillInfoStruct();
    EXPECT_EQ(Entry(0).AiGroup.Count, 0);
}

}  // namespace
}  // namespace brelix::testing
