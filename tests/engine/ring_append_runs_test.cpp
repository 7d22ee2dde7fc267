// Converted values reach the input ring in runs: the ring holds the very words a value-by-value
// append gives, across a wrap and up to the overflow stop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "measurement/input_ring.h"

namespace {

using namespace brelix;
using engine_test::Appended;
using engine_test::EngineFixture;

constexpr uint32_t kBlock = 250;  // 4 channels x 250 samples: several runs of values

class RingAppendRuns : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AddDevice(0, 0x0F);
    SetRange(0, 0, -10.0, 10.0);
    EngineBlockSize = kBlock;
    DeviceSettingsArray[0].DeviceBlockSize = kBlock;
    for (uint32_t i = 0; i < raw_.size(); ++i) raw_[i] = static_cast<uint16_t>((i * 37) & 0xFFF);
    DeviceSettingsArray[0].RawBlock = raw_.data();
    DeviceSettingsArray[0].RawSampleCount = static_cast<int32_t>(raw_.size());
    ConvertHardwareBlock();  // through the recording sink: the values in order
    for (float value : Appended) {
      uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      words_.push_back(static_cast<uint16_t>(bits & 0xFFFF));
      words_.push_back(static_cast<uint16_t>(bits >> 16));
    }
    SetInputValueSink(nullptr);
  }
  void TearDown() override {
    InputRing.Storage = nullptr;
    InputRing.Size = 0;
    RewindInputRing();
    EngineFixture::TearDown();
  }
  void UseRing(uint32_t size, uint32_t position) {
    ring_.assign(size, 0xAAAA);
    RewindInputRing();
    InputRing.Storage = ring_.data();
    InputRing.Size = size;
    InputRing.WritePosition = position;
    InputRing.ReadPosition = position;
  }

  // The ring as a host left it: writer at `write`, reader at `read`, the wrapped flag as given.
  void UseRing(uint32_t size, uint32_t write, uint32_t read, uint32_t wrapped) {
    UseRing(size, write);
    InputRing.ReadPosition = read;
    InputRing.Wrapped = wrapped;
  }

  std::vector<uint16_t> raw_ = std::vector<uint16_t>(4 * kBlock);
  std::vector<uint16_t> words_;
  std::vector<uint16_t> ring_;
};

TEST_F(RingAppendRuns, WrappingBlockLeavesTheWordsOfAValueByValueAppend) {
  ASSERT_EQ(words_.size(), 2u * 4 * kBlock);
  const uint32_t size = 2100, start = 2090;
  UseRing(size, start);
  ConvertHardwareBlock();
  for (uint32_t i = 0; i < words_.size(); ++i) {
    ASSERT_EQ(ring_[(start + i) % size], words_[i]) << i;
  }
  EXPECT_EQ(InputRing.WritePosition.load(), (start + words_.size()) % size);
  EXPECT_EQ(InputRing.Wrapped.load(), 1u);
  EXPECT_EQ(InputRing.Overflow.load(), 0u);
}

TEST_F(RingAppendRuns, OverflowStopsAtTheSameWord) {
  const uint32_t size = 301;  // the writer meets the reader after 301 words
  UseRing(size, 0);
  ConvertHardwareBlock();
  for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(ring_[i], words_[i]) << i;
  EXPECT_EQ(InputRing.Overflow.load(), 1u);
  EXPECT_EQ(InputRing.WritePosition.load(), 0u);
}

// The writer meets a reader it has passed on the way round: the block stops at the reader's word,
// with the words before it those of a value-by-value append and every other word untouched.
TEST_F(RingAppendRuns, OverflowAtTheReaderLeavesExactlyTheWordsBeforeIt) {
  struct Case {
    uint32_t size, write, read, wrapped;
  };
  const Case cases[] = {
      {2100, 10, 1500, 1},  // already wrapped: an even number of words up to the reader
      {2100, 11, 1500, 1},  // an odd number: the stop falls inside a value
      {2100, 10, 11, 1},    // the reader one word ahead
      {1001, 990, 500, 0},  // wraps on the way, then meets the reader
      {1001, 991, 500, 0},
  };
  for (const Case& c : cases) {
    UseRing(c.size, c.write, c.read, c.wrapped);
    EngineStatusWord = kStatusMeasuring;
    ConvertHardwareBlock();
    const uint32_t taken = (c.read + c.size - c.write) % c.size;
    ASSERT_LT(taken, words_.size());
    std::vector<uint16_t> expected(c.size, 0xAAAA);
    for (uint32_t i = 0; i < taken; ++i) expected[(c.write + i) % c.size] = words_[i];
    for (uint32_t i = 0; i < c.size; ++i) ASSERT_EQ(ring_[i], expected[i]) << c.write << " " << i;
    EXPECT_EQ(InputRing.WritePosition.load(), c.read) << c.write;
    EXPECT_EQ(InputRing.Wrapped.load(), 1u) << c.write;
    EXPECT_EQ(InputRing.Overflow.load(), 1u) << c.write;
    EXPECT_EQ(EngineStatusWord.load(), uint32_t{kStatusInputOverrun}) << c.write;
  }
}

}  // namespace
