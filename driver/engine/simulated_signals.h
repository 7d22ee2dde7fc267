#pragma once
// Signal generators of the simulation modes: per-device millisecond clocks that pace simulated
// blocks, sine generators for host AI blocks and multi-speed AI and DI channels, and noise.
#include <cstdint>

#include "setup/device_settings.h"

namespace brelix {

constexpr uint32_t kSimulatedPhaseChannels = 512;
constexpr float kTwoPiF32 = 6.2831855f;                // 2 pi rounded to f32
constexpr double kPhaseWrapLimit = 6.283185307179586;  // 2 pi

// One clock's state: per device a counter reference, a time-of-day offset and the last block time.
struct SimulatedClockState {
  uint32_t Reference[kSupportedDevices];
  double Offset[kSupportedDevices];
  double LastBlockTime[kSupportedDevices];
  uint32_t HostBlockDue[kSupportedDevices];
  uint32_t MultiSpeedBlockDue[kSupportedDevices];
};
extern SimulatedClockState SimulatedClockAIState;
extern SimulatedClockState SimulatedClockDIState;
extern float SimulatedPhaseAI[kSupportedDevices][kSimulatedPhaseChannels];
extern float SimulatedPhaseDI[kSupportedDevices][kSimulatedPhaseChannels];

// Time sources of the clocks; tests replace them. The defaults are the multimedia millisecond
// counter and the time of day in milliseconds since 1970.
using MillisecondCounterFn = uint32_t (*)();
using TimeOfDayFn = double (*)();
void SetSimulationTimeSources(MillisecondCounterFn counter, TimeOfDayFn time_of_day);

// Measurement-start reset: every reference 0xFFFFFFFF, every last-block time 0, every phase 0.
// Offsets keep their values.
void ResetSimulatedSignals();

// Milliseconds of day that keep counting across a wrap of the counter. restart 1 sets the
// reference of all ten devices to the counter's value.
double SimulatedClockAI(uint32_t device, uint32_t restart);
double SimulatedClockDI(uint32_t device, uint32_t restart);

// Block-due decision of the acquisition pass for device d (d < 10, channel count > 0). Sets the
// due flags of the device's channel kinds; 0 when a block is due, else 1. In one pass every
// host-AI device follows device 0's decision (`host_due_in_pass` carries it), so the devices of
// one scan never drift apart.
uint32_t SimulatedAIBlockDue(uint32_t device, bool& host_due_in_pass);

// Writes the device's channel-major host AI block (n channels x EngineBlockSize samples) into its
// SimulatedBlock. False when the device has no simulated block buffer.
bool GenerateHostSineBlock(uint32_t device, uint32_t channels);
// One block length of sine values for the device's multi-speed channels into the collection's ring.
void GenerateMultiSpeedSine(uint32_t device);

// DI clock decision for device d (restart 1): true when a DI block of the collection's period is due.
bool SimulatedDIBlockDue(uint32_t device);
// The next multi-speed DI sine value of the device: 2 sin(phase), phase entry 0 advancing 0.01.
double NextSimulatedDIValue(uint32_t device);

// sin(phase) x amplitude in f64.
double SineOf(float phase, double amplitude);
// Advances the phase by `step` in f32 and wraps it below 2 pi.
float AdvancePhase(float phase, double step);

// Noise in [0, 1): one LCG step of *state, 23 bits of mantissa.
double NextNoise(uint32_t* state);
// NextNoise of a state freshly taken from rand().
double SeededNoise();

}  // namespace brelix
