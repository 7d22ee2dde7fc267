// Sixty simulated seconds through the real input ring, the passes driven directly on a fake clock:
// a host that reads promptly gets every scan once, in order; one that stops reading sees the ring
// overflow.
#include <gtest/gtest.h>

#include <cstring>

#include "core/exports.h"
#include "engine/acquisition_pass.h"
#include "engine_fixture.h"
#include "measurement/input_ring.h"

namespace {

using namespace brelix;
using engine_test::FakeCounter;
using engine_test::TestHost;

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlock = 100;
constexpr uint32_t kHostBlockWords = kBlock * kChannels * 2;

class LongRun : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SetInputValueSink(nullptr);  // the input ring
    InternalDriverMode = kSimulationLastSetup;
    AddDevice(0, 0x000F);
    SetRange(0, 0, -10.0, 10.0);
    HardwareDescriptionTable[0].AiGroup.GainCodes[0] = 1;
    EngineBlockSize = kBlock;
    DeviceSettingsArray[0].SimulatedBlock = block_;
    TestHost().SamplingRate = 1000.0 * kChannels;  // a block every 100 ms
    ASSERT_EQ(DRV_SetInputBufferSize(5 * kHostBlockWords), 1u);
    InputRing.HostBlock = kHostBlockWords;
    RewindInputRing();
    EngineStatusWord = kStatusMeasuring;
  }
  void TearDown() override {
    DRV_SetInputBufferSize(0);
    EngineFixture::TearDown();
  }
  // One 10 ms pass of simulated time.
  void Pass() {
    FakeCounter += 10;
    ASSERT_TRUE(RunAcquisitionPass());
  }
  float block_[kChannels * kBlock] = {};
};

TEST_F(LongRun, APromptHostGetsEveryScanOnceInOrder) {
  float phase[kChannels] = {};
  uint32_t scans = 0;
  for (uint32_t pass = 0; pass < 6000; ++pass) {
    Pass();
    while (DRV_GetInputBufStatus() == 1) {
      const uint16_t* words = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(DRV_GetInputBuf()));
      ASSERT_NE(words, nullptr);
      for (uint32_t k = 0; k < kBlock; ++k, ++scans) {
        for (uint32_t c = 0; c < kChannels; ++c) {
          const uint32_t w = 2 * (k * kChannels + c);
          const uint32_t bits = words[w] | static_cast<uint32_t>(words[w + 1]) << 16;
          float value;
          std::memcpy(&value, &bits, sizeof value);
          const float expected = static_cast<float>(engine_test::SineValue(phase[c], 5.0));
          ASSERT_EQ(value, expected) << "scan " << scans << " channel " << c;
          phase[c] = engine_test::NextPhase(phase[c], static_cast<float>(c / 200.0 + 0.01));
        }
      }
      DRV_AdvanceInputBuf();
    }
  }
  EXPECT_EQ(scans, 60000u);  // 60 s at 1000 scans per second
  EXPECT_EQ(InputRing.Overflow.load(), 0u);
  EXPECT_EQ(EngineStatusWord.load(), kStatusMeasuring);
}

TEST_F(LongRun, AHostThatStopsReadingSeesTheOverflow) {
  for (uint32_t pass = 0; pass < 100 && InputRing.Overflow.load() == 0; ++pass) Pass();
  EXPECT_EQ(InputRing.Overflow.load(), 1u);
  EXPECT_EQ(EngineStatusWord.load(), kStatusInputOverrun);
  // The state text "Buffer full" comes from the driver's string table: the host test sees it.
}

}  // namespace
