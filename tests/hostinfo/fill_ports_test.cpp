// The information fill for digital ports, high-speed inputs, counters and the
// routine-table hooks it calls.
#include "fill_fixture.h"

#include <string>

namespace brelix::testing {
namespace {

struct PortExpectation {
    uint32_t kind;
    uint16_t bitCount;
    uint16_t mask;
};

// Checks a device's input or output list: group, descriptors and map rows.
void ExpectPorts(const HostDeviceInfo& h, const PortGroup& group, bool input, uint32_t device,
                 uint32_t first, std::initializer_list<PortExpectation> ports,
                 std::initializer_list<uint16_t> typeWords) {
    EXPECT_EQ(group.Count, ports.size());
    EXPECT_EQ(group.First, ports.size() == 0 ? 0 : first);
    EXPECT_EQ(group.HasPorts, ports.size() == 0 ? 0 : 1);
    uint32_t k = 0;
    for (const PortExpectation& p : ports) {
        const DeviceMapRow& row = input ? ChannelDeviceMap.DigitalInput[first + k]
                                        : ChannelDeviceMap.DigitalOutput[first + k];
        EXPECT_EQ(row.Device, device) << k;
        EXPECT_EQ(row.PortOrdinal, k) << k;
        EXPECT_EQ(input ? row.InputPortKind : row.OutputPortKind, p.kind) << k;
        if (input) {
            EXPECT_EQ(h.DiPortInfos[first + k].BitCount, p.bitCount) << k;
            EXPECT_EQ(h.DiPortInfos[first + k].BitMask, p.mask) << k;
        } else {
            EXPECT_EQ(h.DoPortInfos[first + k].BitMask, p.mask) << k;
        }
        ++k;
    }
    uint32_t w = 0;
    for (uint16_t word : typeWords) EXPECT_EQ(group.PortTypes[w++], word) << "PortTypes " << w - 1;
    for (; w < 4; ++w) EXPECT_EQ(group.PortTypes[w], 0) << "PortTypes " << w;
}

class PortGroupFillTest : public FillTest {
protected:
    void Install(uint32_t groups, uint32_t mode) {
        BlankBoard(Board(0), "NV-306");
        AddPortGroups(Board(0), groups, mode);
        SetDeviceCount(1);
    }
    uint32_t* Directions(uint32_t group) { return Settings(0).DIOConfig[group]; }
    const PortGroup& In() { return Entry(0).DiGroup; }
    const PortGroup& Out() { return Entry(0).DoGroup; }
};

TEST_F(PortGroupFillTest, ModeTwoWithEveryDirectionInput) {
    Install(2, 2);
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0,
                {{9, 8, 255}, {10, 8, 255}, {11, 8, 255}, {25, 8, 255}, {28, 8, 255}, {29, 8, 255}},
                {0x2432, 0x43});
    ExpectPorts(Host(), Out(), false, 0, 0, {}, {});
    EXPECT_EQ(Host().DiPortCount, 6);
    EXPECT_EQ(Host().DoPortCount, 0);
}

TEST_F(PortGroupFillTest, ModeTwoDirectionSettingsMovePorts) {
    Install(1, 2);
    Directions(0)[kDioPortB] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{9, 8, 255}, {11, 8, 255}}, {0x42});
    ExpectPorts(Host(), Out(), false, 0, 0, {{15, 0, 255}}, {0x9});

    Directions(0)[kDioPortB] = 0;
    Directions(0)[kDioPortA] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{10, 8, 255}, {11, 8, 255}}, {0x43});
    ExpectPorts(Host(), Out(), false, 0, 0, {{14, 0, 255}}, {0x8});

    // Port C follows the C-low setting in this mode, not the C setting.
    Directions(0)[kDioPortA] = 0;
    Directions(0)[kDioPortC] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{9, 8, 255}, {10, 8, 255}, {11, 8, 255}}, {0x432});
    Directions(0)[kDioPortC] = 0;
    Directions(0)[kDioPortCLow] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), Out(), false, 0, 0, {{16, 0, 255}}, {0xA});
}

TEST_F(PortGroupFillTest, ModeOneSplitsNothingAndFollowsTheCSetting) {
    Install(1, 1);
    Directions(0)[kDioPortC] = 1;
    Directions(0)[kDioPortCLow] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{9, 8, 255}, {10, 8, 255}}, {0x32});
    ExpectPorts(Host(), Out(), false, 0, 0, {{16, 0, 255}}, {0xA});
}

TEST_F(PortGroupFillTest, ModeThreeSplitsPortC) {
    Install(1, 3);
    Directions(0)[kDioPortCHigh] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{9, 8, 255}, {10, 8, 255}, {46, 4, 15}}, {0x532});
    ExpectPorts(Host(), Out(), false, 0, 0, {{49, 0, 15}}, {0xC});
}

TEST_F(PortGroupFillTest, ModeZeroListsNoPortC) {
    Install(1, 0);
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{9, 8, 255}, {10, 8, 255}}, {0x32});
}

TEST_F(PortGroupFillTest, AllOutputBoardForcesItsDirections) {
    Install(1, 3);
    Board(0).CounterFlags[0] = 1;
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {}, {});
    ExpectPorts(Host(), Out(), false, 0, 0, {{14, 0, 255}, {15, 0, 255}, {48, 0, 15}, {49, 0, 15}}, {0xCB98});
    for (uint32_t g = 0; g < 8; ++g) {
        EXPECT_EQ(Directions(g)[kDioPortA], 1u);
        EXPECT_EQ(Directions(g)[kDioPortB], 1u);
        EXPECT_EQ(Directions(g)[kDioPortC], 0u);
        EXPECT_EQ(Directions(g)[kDioPortCLow], 1u);
        EXPECT_EQ(Directions(g)[kDioPortCHigh], 1u);
    }
}

TEST_F(PortGroupFillTest, OutputOnlyPortAOfGroupOneIsAnOutput) {
    BlankBoard(Board(0), "NV-305");
    Board(0).PortGroupMode = 2;
    Board(0).DoPortFlags[6] = 1;
    SetDeviceCount(1);
    FillInfoStruct();
    EXPECT_EQ(Directions(1)[kDioPortA], 1u);
    ExpectPorts(Host(), Out(), false, 0, 0, {{26, 0, 255}}, {0x8});
}

TEST_F(PortGroupFillTest, MissingLinesNarrowGroupPorts) {
    Install(1, 2);
    Board(0).GroupPortMissingBits[0] = 3;   // A: 5 lines
    Board(0).GroupPortMissingBits[1] = 4;   // B: 4 lines
    Board(0).GroupPortMissingBits[2] = 12;  // C: more missing than there are
    FillInfoStruct();
    ExpectPorts(Host(), In(), true, 0, 0, {{9, 5, 255}, {10, 4, 15}, {11, 0, 15}}, {0x432});
}

TEST_F(FillTest, PlainPortWidthsAndTheSixteenTypeCodes) {
    BlankBoard(Board(0), "NV-301");
    AddPlainPorts(Board(0), 18, 0, 8);
    BlankBoard(Board(1), "NV-301");
    AddPlainPorts(Board(1), 18, 0, 8);
    SetDeviceCount(2);
    FillInfoStruct();

    // 36 ports, room for 32: the second board keeps 14.
    EXPECT_EQ(Host().DiPortCount, 32);
    EXPECT_EQ(Entry(0).DiGroup.Count, 18);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[3], 0x1111);
    EXPECT_EQ(Entry(1).DiGroup.First, 18);
    EXPECT_EQ(Entry(1).DiGroup.Count, 14);
    EXPECT_EQ(Entry(1).DiGroup.PortTypes[2], 0x1111);
    EXPECT_EQ(Entry(1).DiGroup.PortTypes[3], 0x11);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[31].Device, 1u);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[31].PortOrdinal, 13u);
    EXPECT_EQ(Host().DiPortInfos[31].BitMask, 255);

    struct Width { uint32_t bits; uint16_t mask; uint16_t count; };
    for (const Width w : {Width{1, 1, 1}, Width{15, 0x7FFF, 15}, Width{16, 0xFFFF, 16}, Width{32, 0xFFFF, 32}}) {
        BlankBoard(Board(0), "NV-712");
        AddPlainPorts(Board(0), 1, 1, w.bits);
        SetDeviceCount(1);
        FillInfoStruct();
        EXPECT_EQ(Host().DiPortInfos[0].BitMask, w.mask) << w.bits;
        EXPECT_EQ(Host().DiPortInfos[0].BitCount, w.count) << w.bits;
        EXPECT_EQ(Host().DoPortInfos[0].BitMask, w.mask) << w.bits;
    }

    // Plain words need both the flag and a count.
    BlankBoard(Board(0), "NV-605");
    Board(0).DiPortFlags[0] = 1;
    Board(0).DoPorts = 2;
    FillInfoStruct();
    EXPECT_EQ(Host().DiPortCount, 0);
    EXPECT_EQ(Host().DoPortCount, 0);
}

TEST_F(FillTest, HighSpeedInputsTravelAsAnAnalogChannel) {
    BlankBoard(Board(0), "NV-HS");
    AddAnalogInputs(Board(0), 17, 0, 1000.0);
    AddPlainPorts(Board(0), 2, 0, 8);
    Board(0).CounterFlags[1] = 1;
    SetDeviceCount(1);

    // Off: one analog position is kept back and the inputs are ports.
    FillInfoStruct();
    EXPECT_EQ(Host().AiChannelCount, 16);
    EXPECT_EQ(Entry(0).AiGroup.Count, 16);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].ChannelCount, 16u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].LastMaskWord, 0u);
    EXPECT_EQ(Host().AiChannels[15].Flags, 0);
    EXPECT_EQ(Host().DiPortCount, 2);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[0], 0x11);

    // On: 17 analog channels, padded to 32, and no input ports.
    Settings(0).DIHighSpeed = 1;
    FillInfoStruct();
    EXPECT_EQ(Host().AiChannelCount, 32);
    EXPECT_EQ(Entry(0).AiGroup.Count, 32);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].ChannelCount, 17u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].FirstMaskWord, 0u);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].LastMaskWord, 1u);
    EXPECT_EQ(Host().AiChannels[16].Flags, 0);
    EXPECT_EQ(Host().AiChannels[17].Flags, 1);
    EXPECT_EQ(Host().AiChannels[31].Flags, 1);
    EXPECT_EQ(Host().DiPortCount, 0);
    EXPECT_EQ(Entry(0).DiGroup.Count, 0);
    EXPECT_EQ(Entry(0).DiGroup.HasPorts, 0);

    // A configuration with only the reserved position has no channels left.
    Settings(0).DIHighSpeed = 0;
    Board(0).InputChannels[0] = 1;
    FillInfoStruct();
    EXPECT_EQ(Host().AiChannelCount, 0);
    EXPECT_EQ(ChannelDeviceMap.AnalogInput[0].ChannelCount, 0u);
}

TEST_F(FillTest, CountersAndSharedCounters) {
    BlankBoard(Board(0), "CNT0");
    Board(0).CounterOutputs = 1;
    Board(0).CounterOutputParameter = 1.0;
    Board(0).CounterOutputCode = 2;
    BlankBoard(Board(1), "CNT1");
    BoardDescription& b = Board(1);
    b.CounterInputs = 2;
    b.CounterInputCode = 7;
    b.CounterOutputs = 1;
    b.CounterOutputParameter = 2.5;
    b.CounterOutputCode = 9;
    b.CounterOutputParameter2 = 11;
    b.CounterOutputParameter3 = 13;
    b.CounterChannels = 2;
    b.SharedCounterFlag = 1;
    Settings(1).bCIO_DirectionOut[0] = 1;
    SetDeviceCount(2);

    FillInfoStruct();

    const HostDeviceInfo& h = Host();
    EXPECT_EQ(Entry(0).CounterOutputGroup.First, 0);
    EXPECT_EQ(Entry(0).CounterOutputGroup.Count, 1);
    EXPECT_EQ(Entry(0).CounterOutputGroup.Shared, 0);
    EXPECT_EQ(Entry(0).CounterInputGroup.Count, 0);
    EXPECT_EQ(h.CounterOutputInfos[0].Parameter, 1.0);
    EXPECT_EQ(h.CounterOutputInfos[0].CounterCode, 2);
    EXPECT_EQ(ChannelDeviceMap.CounterOutput[0].Device, 0u);

    // The shared counters take over both groups after the plain ones.
    EXPECT_EQ(Entry(1).CounterInputGroup.First, 2);
    EXPECT_EQ(Entry(1).CounterInputGroup.Count, 2);
    EXPECT_EQ(Entry(1).CounterOutputGroup.First, 2);
    EXPECT_EQ(Entry(1).CounterOutputGroup.Count, 2);
    EXPECT_EQ(Entry(1).CounterOutputGroup.Shared, 1);
    EXPECT_EQ(h.CounterInputCount, 4);
    EXPECT_EQ(h.CounterOutputCount, 4);
    EXPECT_EQ(h.CounterInputInfos[0].CounterCode, 7);
    EXPECT_EQ(h.CounterInputInfos[1].CounterCode, 7);
    EXPECT_EQ(h.CounterInputInfos[2].CounterCode, 0);
    for (uint32_t c = 1; c < 4; ++c) {
        EXPECT_EQ(h.CounterOutputInfos[c].Parameter, 2.5) << c;
        EXPECT_EQ(h.CounterOutputInfos[c].CounterCode, 9) << c;
        EXPECT_EQ(h.CounterOutputInfos[c].Parameter2, 11u) << c;
        EXPECT_EQ(h.CounterOutputInfos[c].Parameter3, 13u) << c;
    }
    // Shared counter 0 is an output (its input side is not available), 1 an input.
    EXPECT_EQ(h.CounterInputInfos[2].Flags, 1);
    EXPECT_EQ(h.CounterOutputInfos[2].Flags, 0);
    EXPECT_EQ(h.CounterInputInfos[3].Flags, 0);
    EXPECT_EQ(h.CounterOutputInfos[3].Flags, 1);
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(ChannelDeviceMap.CounterInput[c].Device, 1u) << c;
    for (uint32_t c = 1; c < 4; ++c) EXPECT_EQ(ChannelDeviceMap.CounterOutput[c].Device, 1u) << c;

    // Capacity: 40 shared counters after these fill the 32 rows and stop.
    BlankBoard(Board(2), "CNT2");
    Board(2).CounterChannels = 40;
    SetDeviceCount(3);
    FillInfoStruct();
    EXPECT_EQ(Entry(2).CounterInputGroup.First, 4);
    EXPECT_EQ(Entry(2).CounterInputGroup.Count, 28);
    EXPECT_EQ(h.CounterInputCount, 32);
    EXPECT_EQ(h.CounterOutputCount, 32);
    EXPECT_EQ(h.CounterOutputInfos[31].Flags, 1);
    EXPECT_EQ(ChannelDeviceMap.CounterInput[31].Device, 2u);
}

// ---- routine-table hooks ----

std::vector<std::string> HookCalls;
uint32_t EndListDevice = 0xFFFFFFFF;
uint32_t EndListEntry = 0;

std::string Tag(const char* name, uint32_t d) { return std::string(name) + ":" + std::to_string(d); }
std::string Tag(const char* name, uint32_t d, uint32_t n) { return Tag(name, d) + ":" + std::to_string(n); }

uint32_t RecordExtra13(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t d) {
    HookCalls.push_back(Tag("13", d));
    return 5;
}
uint32_t RecordExtra00(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t d,
                       AiHardwareCollection* c) {
    HookCalls.push_back(Tag("00", d) + (c == &AnalogInputCollection ? "" : "!"));
    return 0xFFFFFFFF;
}
uint32_t RecordExtra05(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t d,
                       DiHardwareCollection* c) {
    HookCalls.push_back(Tag("05", d) + (c == &DigitalInputCollection ? "" : "!"));
    return 1;
}
uint32_t RecordExtra01(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo* h, uint32_t d,
                       AiHardwareCollection*) {
    // The filler channels are flagged by the time this runs.
    HookCalls.push_back(Tag("01", d) + (h->AiChannels[16 * d + 15].Flags == 1 ? "" : "!"));
    return 0;
}
uint32_t RecordExtra04(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t d,
                       uint32_t channel, AoHardwareCollection* c) {
    HookCalls.push_back(Tag("04", d, channel) + (c == &AnalogOutputCollection ? "" : "!"));
    return 0;
}
uint32_t RecordExtra06(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo* h, uint32_t port,
                       uint32_t d, DiHardwareCollection*) {
    HookCalls.push_back(Tag("06", d, port));
    return d == EndListDevice && port == h->DiPortCount + EndListEntry ? 0xFFFFFFFF : 0;
}
uint32_t RecordExtra08(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo* h, uint32_t port,
                       uint32_t d, DoHardwareCollection* c) {
    HookCalls.push_back(Tag("08", d, port) + (c == &DigitalOutputCollection ? "" : "!"));
    return d == EndListDevice && port == h->DoPortCount + EndListEntry ? 0xFFFFFFFF : 0;
}

class HookFillTest : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        HookCalls.clear();
        EndListDevice = 0xFFFFFFFF;
        for (uint32_t d = 0; d < 2; ++d) {
            BlankBoard(Board(d), "HOOKS");
            AddAnalogInputs(Board(d), 8, 0, 1000.0);
            AddAnalogOutputs(Board(d), 2, 4096);
            AddPlainPorts(Board(d), d == 0 ? 3 : 2, 1, d == 0 ? 16 : 8);
            RoutineTable& r = Board(d).Routines;
            r.Extra13 = RecordExtra13;
            r.Extra00 = RecordExtra00;
            r.Extra05 = RecordExtra05;
            r.Extra01 = RecordExtra01;
            r.Extra04 = RecordExtra04;
            r.Extra06 = RecordExtra06;
            r.Extra08 = RecordExtra08;
        }
        SetDeviceCount(2);
    }
};

TEST_F(HookFillTest, HooksRunPerDeviceInStepOrder) {
    InternalDriverMode.store(kSimulationLastSetup);  // the hooks run in every mode
    FillInfoStruct();
    const std::vector<std::string> expected = {
        "13:0", "00:0", "05:0", "01:0", "04:0:0", "04:0:1", "06:0:0", "06:0:1", "06:0:2", "08:0:0",
        "13:1", "00:1", "05:1", "01:1", "04:1:2", "04:1:3", "06:1:3", "06:1:4", "08:1:1"};
    EXPECT_EQ(HookCalls, expected);
    EXPECT_EQ(Host().DiPortCount, 5);
}

TEST_F(HookFillTest, EndOfListOnTheFirstPortDropsTheDevicesInputs) {
    EndListDevice = 0;
    EndListEntry = 0;
    FillInfoStruct();
    EXPECT_EQ(Entry(0).DiGroup.Count, 0);
    EXPECT_EQ(Entry(0).DiGroup.HasPorts, 0);
    EXPECT_EQ(Host().DiPortCount, 2);
    EXPECT_EQ(Entry(1).DiGroup.First, 0);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[0].Device, 1u);
    EXPECT_EQ(ChannelDeviceMap.DigitalInput[1].PortOrdinal, 1u);
    EXPECT_EQ(Host().DiPortInfos[0].BitMask, 255);
}

TEST_F(HookFillTest, EndOfListOnALaterPortLeavesNothingOfTheDevice) {
    EndListDevice = 0;
    EndListEntry = 2;
    FillInfoStruct();
    EXPECT_EQ(Entry(0).DiGroup.Count, 0);
    EXPECT_EQ(Entry(0).DiGroup.First, 0);
    EXPECT_EQ(Entry(0).DiGroup.PortTypes[0], 0);
    EXPECT_EQ(Entry(0).DiGroup.HasPorts, 0);
    // The next device's rows and host numbers start where device 0's did, and
    // the descriptor device 0 wrote past them is gone.
    EXPECT_EQ(Host().DiPortCount, 2);
    EXPECT_EQ(Entry(1).DiGroup.First, 0);
    EXPECT_EQ(Entry(1).DiGroup.PortTypes[0], 0x11);
    for (uint32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(ChannelDeviceMap.DigitalInput[p].Device, 1u);
        EXPECT_EQ(Host().DiPortInfos[p].BitMask, 255);
    }
    EXPECT_EQ(Host().DiPortInfos[2].BitMask, 0);
    EXPECT_EQ(Host().DiPortInfos[2].BitCount, 0);
    // Outputs are untouched by the input hook.
    EXPECT_EQ(Host().DoPortCount, 2);

    EndListEntry = 0;
    FillInfoStruct();
    EXPECT_EQ(Entry(0).DoGroup.Count, 0);
    EXPECT_EQ(Host().DoPortCount, 1);
    EXPECT_EQ(ChannelDeviceMap.DigitalOutput[0].Device, 1u);
}

}  // namespace
}  // namespace brelix::testing
