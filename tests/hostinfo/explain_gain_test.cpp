// The host's range-text call over a filled host record.
#include "fill_fixture.h"

#include <string>

#include "catalogue/range_tables.h"
#include "core/exports.h"
#include "hostinfo/range_text.h"

namespace brelix::testing {
namespace {

class ExplainGainTest : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        BlankBoard(Board(0), "NV-101H");
        AddAnalogInputs(Board(0), 32, 16, 110000.0);
        BlankBoard(Board(1), "NV-506");
        AddAnalogInputs(Board(1), 8, 0, 100000.0);
        Settings(1).ADRange = 1;  // 0..5 V, gains 1 and 2
        SetDeviceCount(2);
        FillInfoStruct();
    }
    static std::string Explain(uint32_t code, uint32_t range) { return DRV_ExplainGainCode(code, range); }
};

TEST_F(ExplainGainTest, RangesOfTheChannelsDevice) {
    EXPECT_EQ(Explain(5, 0), "+/- 10 V");
    EXPECT_EQ(Explain(5, 1), "+/- 1 V");
    EXPECT_EQ(Explain(5, 2), "+/- 100 mV");
    EXPECT_EQ(Explain(5, 3), "+/- 10 mV");
    EXPECT_EQ(Explain(33, 0), "0 - 5 V");
    EXPECT_EQ(Explain(33, 1), "0 - 2.5 V");
    // A filler channel belongs to its device as well.
    EXPECT_EQ(Explain(47, 1), "0 - 2.5 V");
}

TEST_F(ExplainGainTest, OnlyTheLowTwelveBitsNameTheChannel) {
    EXPECT_EQ(Explain(0xFFFF0005u, 2), "+/- 100 mV");
    EXPECT_EQ(Explain(0x00010021u, 1), "0 - 2.5 V");
}

TEST_F(ExplainGainTest, RangesOutsideTheTableCountAsGainOne) {
    EXPECT_EQ(Explain(5, 4), "+/- 10 V");   // an unfilled row
    EXPECT_EQ(Explain(5, 16), "+/- 10 V");
    EXPECT_EQ(Explain(5, 0xFFFFFFFFu), "+/- 10 V");
    Settings(0).ADRange = 30;
    EXPECT_EQ(Explain(5, 1), "+/- 10 V") << "the descriptors keep the range of the last fill";
    FillInfoStruct();
    EXPECT_EQ(Explain(5, 1), "0 - 0 V");
}

TEST_F(ExplainGainTest, ChannelsTheHostHasNotBeenGivenHaveNoText) {
    for (uint32_t code : {48u, 511u, 512u, 0xFFFu}) {
        const char* text = DRV_ExplainGainCode(code, 0);
        ASSERT_NE(text, nullptr) << code;
        EXPECT_STREQ(text, "") << code;
    }
    HostRecord.store(nullptr);
    EXPECT_STREQ(DRV_ExplainGainCode(5, 0), "");
}

// Every set of every range table: the text of range k names range k itself,
// although the channel holds range 0 and the text divides it by the gain.
TEST_F(ExplainGainTest, EveryCatalogueRangeNamesItself) {
    SetDeviceCount(1);
    uint32_t rowsChecked = 0;
    for (uint32_t t = 1; t <= kInputRangeTableCount; ++t) {
        WriteInputTable(&Board(0), static_cast<InputRangeTable>(t));
        for (uint32_t set = 0; set < kInputRangeSets && Board(0).InputRanges[set][0].High != 0.0; ++set) {
            Settings(0).ADRange = set;
            FillInfoStruct();
            for (uint32_t k = 0; k < kRangeRows; ++k) {
                const RangeTableEntry& row = Board(0).InputRanges[set][k];
                if (row.High == 0.0) continue;
                char expected[kRangeTextMax + 1];
                FormatRangeText(row.High, row.Low, 1, expected, sizeof expected);
                EXPECT_EQ(Explain(0, k), expected) << "AI-" << t << " set " << set << " row " << k;
                ++rowsChecked;
            }
        }
    }
    EXPECT_GT(rowsChecked, 4 * kInputRangeTableCount) << "the tables were not written";
}

}  // namespace
}  // namespace brelix::testing
