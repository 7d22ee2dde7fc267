#include "hostinfo/range_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/driver_state.h"
#include "hostinfo/host_device_info.h"

namespace brelix {
namespace {

std::string Text(double high, double low, int32_t divisor) {
    char text[kRangeTextMax + 1];
    FormatRangeText(high, low, divisor, text, sizeof text);
    return text;
}

TEST(RangeText, TextsOfRangesAndDivisors) {
    struct Case { double low, high; int32_t divisor; const char* text; };
    const Case cases[] = {
        {-10, 10, 1, "+/- 10 V"},        {-10, 10, 10, "+/- 1 V"},
        {-10, 10, 100, "+/- 100 mV"},    {-10, 10, 1000, "+/- 10 mV"},
        {-5, 5, 8, "+/- 625 mV"},        {-5, 5, 16, "+/- 312.5 mV"},
        {-5, 5, 500, "+/- 10 mV"},       {0, 10, 1000, "0 - 10 mV"},
        {0, 10, 3, "0 - 3.333 V"},       {-10, 10, 0, "+/- 10 V"},
        {-10, 10, -2, "+/- 20 V"},
        // Edges of the scaling: 1000 stays unscaled, 1001 becomes kilo.
        {-1000, 1000, 1, "+/- 1000 V"},  {-1001, 1001, 1, "+/- 1.001 kV"},
        {-5, 5, 1000, "+/- 5 mV"},       {-0.05, 0.05, 1000, "+/- 50 uV"},
        {-0.05, 0.05, 1000000, "+/- 50 nV"},
        {-0.05, 0.05, 100000000, "+/- 500 ?V"},  // 10^-12 has no prefix
        {-10, 10, 1000000, "+/- 10 uV"},
        {-2e6, 2e6, 1, "+/- 2 MV"},
        {-2.5, 2.5, 1, "+/- 2.5 V"},
        // Only an exact 0.0 lower end is unipolar.
        {-0.0001, 10, 1, "+/- 10 V"},
        // A range 0 V at both ends keeps a digit.
        {0, 0, 1, "0 - 0 V"},
        {0, -10, 1, "0 - 10 V"},          // the magnitude of the upper end
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.high, c.low, c.divisor), c.text) << c.high << "/" << c.divisor;
}

TEST(RangeText, ExtremeValuesStayWithinTheText) {
    EXPECT_EQ(Text(-10, 10, std::numeric_limits<int32_t>::min()).size() <= kRangeTextMax, true);
    const std::string infinite = Text(std::numeric_limits<double>::infinity(), -1, 1);
    EXPECT_LE(infinite.size(), kRangeTextMax);
    const std::string nan = Text(std::nan(""), -1, 1);
    EXPECT_LE(nan.size(), kRangeTextMax);
    // A small buffer is cut, never overrun.
    char small[6];
    std::memset(small, 'x', sizeof small);
    FormatRangeText(10, -10, 1, small, 5);
    EXPECT_STREQ(small, "+/- ");
    EXPECT_EQ(small[5], 'x');
}

class ComposeGainStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        record_ = std::make_unique<HostDeviceInfo>();
        std::memset(record_.get(), 0, sizeof(HostDeviceInfo));
        HostRecord.store(record_.get());
    }
    void TearDown() override { HostRecord.store(nullptr); }
    std::unique_ptr<HostDeviceInfo> record_;
};

TEST_F(ComposeGainStringTest, ReadsTheChannelDescriptor) {
    record_->AiChannels[5].RangeHigh = 5.0;
    record_->AiChannels[5].RangeLow = -5.0;
    record_->AiChannels[511].RangeHigh = 10.0;
    EXPECT_STREQ(ComposeGainString(5, 16), "+/- 312.5 mV");
    EXPECT_STREQ(ComposeGainString(511, 1000), "0 - 10 mV");
    EXPECT_STREQ(ComposeGainString(6, 1), "0 - 0 V");
}

TEST_F(ComposeGainStringTest, ChannelOutsideTheRecordGivesAnEmptyText) {
    for (uint32_t channel : {512u, 4095u, 0xFFFFFFFFu}) {
        const char* text = ComposeGainString(channel, 1);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "") << channel;
    }
    HostRecord.store(nullptr);
    EXPECT_STREQ(ComposeGainString(0, 1), "");
}

}  // namespace
}  // namespace brelix
