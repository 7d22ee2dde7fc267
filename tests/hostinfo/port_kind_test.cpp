#include "hostinfo/port_kind.h"

#include <gtest/gtest.h>

#include <set>

namespace brelix {
namespace {

// Kinds written out by hand, [group][DI A, B, C, C low, C high, DO A, B, C, C low, C high].
constexpr uint32_t kExpectedKinds[8][10] = {
    {9, 10, 11, 46, 47, 14, 15, 16, 48, 49},     {25, 28, 29, 50, 51, 26, 30, 31, 52, 53},
    {34, 35, 36, 54, 55, 40, 41, 42, 56, 57},    {37, 38, 39, 58, 59, 43, 44, 45, 60, 61},
    {62, 63, 64, 86, 87, 74, 75, 76, 88, 89},    {65, 66, 67, 90, 91, 77, 78, 79, 92, 93},
    {68, 69, 70, 94, 95, 80, 81, 82, 96, 97},    {71, 72, 73, 98, 99, 83, 84, 85, 100, 101},
};
constexpr uint16_t kExpectedTypes[10] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12};

TEST(PortKind, EveryGroupKindDecodesToItsPortAndTypeCode) {
    std::set<uint32_t> seen;
    for (uint32_t g = 0; g < 8; ++g) {
        for (uint32_t col = 0; col < 10; ++col) {
            const uint32_t kind = kExpectedKinds[g][col];
            EXPECT_TRUE(seen.insert(kind).second) << "kind " << kind << " twice";
            const PortKindInfo info = DecodePortKind(kind);
            ASSERT_TRUE(info.Valid) << kind;
            EXPECT_FALSE(info.Plain) << kind;
            EXPECT_EQ(info.Direction, col < 5 ? PortDirection::Input : PortDirection::Output) << kind;
            EXPECT_EQ(info.Group, g) << kind;
            EXPECT_EQ(static_cast<uint32_t>(info.Port), col % 5) << kind;
            EXPECT_EQ(info.TypeCode, kExpectedTypes[col]) << kind;
            const PortDirection dir = col < 5 ? PortDirection::Input : PortDirection::Output;
            EXPECT_EQ(GroupPortKind(dir, g, static_cast<GroupPort>(col % 5)), kind);
        }
    }
}

TEST(PortKind, PlainKindsAndUnknownCodes) {
    struct Case { uint32_t kind; bool valid; PortDirection dir; bool second; uint16_t type; };
    const Case cases[] = {
        {7, true, PortDirection::Input, false, 1},   {8, true, PortDirection::Input, true, 13},
        {12, true, PortDirection::Output, false, 7}, {13, true, PortDirection::Output, true, 14},
        {0, false, PortDirection::Input, false, 0},  {17, false, PortDirection::Input, false, 0},
        {102, false, PortDirection::Input, false, 0}, {0xFFFFFFFFu, false, PortDirection::Input, false, 0},
    };
    for (const Case& c : cases) {
        const PortKindInfo info = DecodePortKind(c.kind);
        EXPECT_EQ(info.Valid, c.valid) << c.kind;
        if (!c.valid) continue;
        EXPECT_TRUE(info.Plain) << c.kind;
        EXPECT_EQ(info.Direction, c.dir) << c.kind;
        EXPECT_EQ(info.SecondPlain, c.second) << c.kind;
        EXPECT_EQ(info.TypeCode, c.type) << c.kind;
    }
}

}  // namespace
}  // namespace brelix
