// The fill runs again when the hardware search changed the configuration.
#include "fill_fixture.h"

#include "hostinfo/search_refill.h"

namespace brelix::testing {
namespace {

void SearchFindingNothing() {}

void SearchFindingABoard() {
    BlankBoard(InstalledBoards[1], "NV-506");
    AddAnalogInputs(InstalledBoards[1], 8, 0, 1000.0);
    for (uint32_t d = 0; d < kMaxDevices; ++d) DeviceSettingsArray[d].NumInstalledBoards = 2;
}

void SearchChangingARange() { DeviceSettingsArray[0].ADRange = 1; }

class SearchRefillTest : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        BlankBoard(Board(0), "NV-101H");
        AddAnalogInputs(Board(0), 32, 16, 1000.0);
        SetDeviceCount(1);
        FillInfoStruct();
        FillIdentityStrings();
    }
};

TEST_F(SearchRefillTest, UnchangedConfigurationIsNotFilledAgain) {
    Host().AiChannelCount = 99;  // a refill would put 32 back
    Host().IdentityFlag = 0;
    EXPECT_FALSE(SearchHardwareAndRefill(SearchFindingNothing, true));
    EXPECT_EQ(Host().AiChannelCount, 99);
    EXPECT_EQ(Host().IdentityFlag, 0u);
}

TEST_F(SearchRefillTest, FoundBoardReachesTheHost) {
    Host().IdentityFlag = 0;
    EXPECT_TRUE(SearchHardwareAndRefill(SearchFindingABoard, false));
    EXPECT_EQ(Host().InstalledDeviceCount, 2);
    EXPECT_EQ(Host().AiChannelCount, 48);
    EXPECT_STREQ(Entry(1).ModelName, "NV-506");
    EXPECT_EQ(Host().IdentityFlag, 0u) << "identity strings are left to the caller";
}

TEST_F(SearchRefillTest, ChangedSettingRefillsTextsToo) {
    Host().IdentityFlag = 0;
    EXPECT_TRUE(SearchHardwareAndRefill(SearchChangingARange, true));
    EXPECT_EQ(Host().AiChannels[0].RangeHigh, 5.0);
    EXPECT_EQ(Host().IdentityFlag, 1u);
}

}  // namespace
}  // namespace brelix::testing
