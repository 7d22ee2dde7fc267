#include <gtest/gtest.h>

#include "core/bit_utils.h"

namespace {

TEST(CountSetBits, CountsAllThirtyTwoBits) {
  EXPECT_EQ(brelix::CountSetBits(0), 0u);
  EXPECT_EQ(brelix::CountSetBits(0xFFFFFFFFu), 32u);
  EXPECT_EQ(brelix::CountSetBits(static_cast<uint32_t>(-1)), 32u);
  EXPECT_EQ(brelix::CountSetBits(0x80000001u), 2u);
}

TEST(FindNthSetBit, WalksTheWindowAcrossWords) {
  const uint16_t masks[] = {0x0024, 0x0001};
  struct Case { uint32_t n; uint32_t position; };
  for (const Case c : {Case{0, 2}, Case{1, 5}, Case{2, 16}, Case{3, 0}}) {
    EXPECT_EQ(brelix::FindNthSetBit(masks, 0, c.n, 1), c.position) << "n " << c.n;
  }
  const uint16_t top[] = {0x8000};
  EXPECT_EQ(brelix::FindNthSetBit(top, 0, 0, 0), 15u);
}

TEST(FindNthSetBit, CountsFromTheFirstWordOfTheWindow) {
  const uint16_t masks[] = {0xFFFF, 0x0000, 0x0010, 0x0003};
  EXPECT_EQ(brelix::FindNthSetBit(masks, 1, 0, 2), 20u);  // word 2 bit 4, relative to word 1
  EXPECT_EQ(brelix::FindNthSetBit(masks, 1, 2, 2), 33u);
  EXPECT_EQ(brelix::FindNthSetBit(masks, 1, 0, 0), 0u);   // span is inclusive: only word 1
  EXPECT_EQ(brelix::FindNthSetBit(masks, 2, 0, 0), 4u);
}

TEST(FindNthSetBit, NeverReadsPastThirtyTwoWords) {
  uint16_t masks[40] = {};
  masks[31] = 0x0001;
  masks[32] = 0x0001;  // outside the used-channel masks: never counted
  EXPECT_EQ(brelix::FindNthSetBit(masks, 30, 0, 9), 16u);
  EXPECT_EQ(brelix::FindNthSetBit(masks, 30, 1, 9), 0u);
  EXPECT_EQ(brelix::FindNthSetBit(masks, 32, 0, 0), 0u);
}

}  // namespace
