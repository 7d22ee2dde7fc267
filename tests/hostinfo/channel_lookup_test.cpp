// Host numbers the host record does not count lead to no row.
#include "fill_fixture.h"

#include "hostinfo/channel_lookup.h"

namespace brelix::testing {
namespace {

TEST_F(FillTest, LookupsAnswerOnlyForCountedNumbers) {
    BlankBoard(Board(0), "NV-101H");
    AddAnalogInputs(Board(0), 8, 0, 1000.0);
    AddAnalogOutputs(Board(0), 2, 4096);
    AddPlainPorts(Board(0), 2, 1, 8);
    Board(0).CounterInputs = 1;
    Board(0).CounterOutputs = 1;
    SetDeviceCount(1);
    // Rows of an earlier, larger configuration stay in the maps.
    ChannelDeviceMap.DigitalInput[5].Device = 9;
    FillInfoStruct();

    ASSERT_NE(DigitalInputRow(1), nullptr);
    EXPECT_EQ(DigitalInputRow(1)->PortOrdinal, 1u);
    ASSERT_NE(DigitalOutputRow(0), nullptr);
    EXPECT_EQ(DigitalOutputRow(0)->OutputPortKind, 12u);
    ASSERT_NE(AnalogOutputRow(1), nullptr);
    ASSERT_NE(CounterInputRow(0), nullptr);
    ASSERT_NE(CounterOutputRow(0), nullptr);

    EXPECT_EQ(DigitalInputRow(5), nullptr) << "a stale row";
    for (uint32_t n : {32u, 255u, 4095u, 0xFFFFFFFFu}) {
        EXPECT_EQ(DigitalInputRow(n), nullptr) << n;
        EXPECT_EQ(DigitalOutputRow(n), nullptr) << n;
        EXPECT_EQ(AnalogOutputRow(n), nullptr) << n;
        EXPECT_EQ(CounterInputRow(n), nullptr) << n;
        EXPECT_EQ(CounterOutputRow(n), nullptr) << n;
    }
    EXPECT_EQ(DigitalOutputRow(1), nullptr);
    EXPECT_EQ(AnalogOutputRow(2), nullptr);
    EXPECT_EQ(CounterInputRow(1), nullptr);

    uint32_t device = 77;
    EXPECT_TRUE(DeviceOfAnalogInput(15, device));  // a filler channel
    EXPECT_EQ(device, 0u);
    for (uint32_t c : {16u, 511u, 4095u}) EXPECT_FALSE(DeviceOfAnalogInput(c, device)) << c;

    HostRecord.store(nullptr);
    EXPECT_EQ(DigitalInputRow(0), nullptr);
    EXPECT_FALSE(DeviceOfAnalogInput(0, device));
}

}  // namespace
}  // namespace brelix::testing
