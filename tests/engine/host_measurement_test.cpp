// A simulated measurement as the host runs it through Brelix.dll: the scans that rate and duration
// imply, each value the sine of the simulation, in the timer and the thread form; and the overrun
// of a host that stops reading.
#include <gtest/gtest.h>

#include <cmath>

#include "measurement_run.h"

namespace {

using quadrel::MeasurementPlan;
using quadrel::MeasurementResult;

constexpr double kAmplitude = 2.5;  // half of the board's +/- 5 V range, gain code 1

float NextPhase(float phase, float step) {
  volatile float held = phase + step;
  while (held >= 6.283185307179586) held = held - 6.2831855f;
  return held;
}

float SineSample(float phase) {
  volatile double sine = std::sin(static_cast<double>(phase));
  volatile double value = sine * kAmplitude;
  return static_cast<float>(value);
}

MeasurementResult Measure(const MeasurementPlan& plan) {
  quadrel::InstallSimulatedConfiguration(quadrel::ProgramFolder(), plan);
  quadrel::Host host;
  EXPECT_TRUE(host.Load(quadrel::ProgramFolder()));
  EXPECT_TRUE(host.MissingExports().empty());
  return quadrel::RunMeasurement(host, plan);
}

class HostMeasurement : public ::testing::TestWithParam<uint32_t> {};

TEST_P(HostMeasurement, TwoSecondsOfFourChannelsAreTheSimulatedSine) {
  MeasurementPlan plan;
  plan.thread_form = GetParam();
  const MeasurementResult result = Measure(plan);
  ASSERT_TRUE(result.started) << result.failure;
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.overruns, 0u);
  EXPECT_EQ(result.status_text, "Measuring");
  ASSERT_EQ(result.samples.size(), 2000u * 4u);  // 1000 scans per second, 2 s
  EXPECT_EQ(result.blocks, 20u);
  float phase[4] = {};
  for (uint32_t k = 0; k < 2000; ++k) {
    for (uint32_t c = 0; c < 4; ++c) {
      ASSERT_EQ(result.samples[k * 4 + c], SineSample(phase[c])) << "scan " << k << " channel " << c;
      phase[c] = NextPhase(phase[c], static_cast<float>(c / 200.0 + 0.01));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TimerAndThread, HostMeasurement, ::testing::Values(0u, 1u));

TEST(HostMeasurementOverrun, AHostThatStopsReadingSeesBufferFull) {
  MeasurementPlan plan;
  plan.ring_words = 8000;  // five host blocks of 4 channels x 100 samples
  plan.read_blocks = 2;
  plan.seconds = 1.0;
  const MeasurementResult result = Measure(plan);
  ASSERT_TRUE(result.started) << result.failure;
  EXPECT_EQ(result.blocks, 2u);
  EXPECT_EQ(result.overruns, 1u);
  EXPECT_EQ(result.status_text, "Buffer full");
}

}  // namespace
