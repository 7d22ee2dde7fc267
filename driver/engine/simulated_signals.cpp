#include "engine/simulated_signals.h"

#include <windows.h>
#include <mmsystem.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "broker/collection_handover.h"
#include "broker/broker_calls.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "engine/channel_use.h"
#include "engine/engine_needs.h"
#include "engine/engine_state.h"
#include "engine/multi_speed_ring.h"
#include "hostinfo/host_device_info.h"

namespace brelix {

SimulatedClockState SimulatedClockAIState = {};
SimulatedClockState SimulatedClockDIState = {};
float SimulatedPhaseAI[kSupportedDevices][kSimulatedPhaseChannels] = {};
float SimulatedPhaseDI[kSupportedDevices][kSimulatedPhaseChannels] = {};

namespace {

uint32_t SystemMilliseconds() { return timeGetTime(); }

double SystemTimeOfDayMs() {
  FILETIME file_time;
  GetSystemTimeAsFileTime(&file_time);
  ULARGE_INTEGER ticks;
  ticks.LowPart = file_time.dwLowDateTime;
  ticks.HighPart = file_time.dwHighDateTime;
  constexpr uint64_t kTicksPerMs = 10000;
  constexpr uint64_t kEpochDifferenceMs = 11644473600000ull;  // 1601 to 1970
  return static_cast<double>(ticks.QuadPart / kTicksPerMs - kEpochDifferenceMs);
}

MillisecondCounterFn CurrentCounter = SystemMilliseconds;
TimeOfDayFn CurrentTimeOfDay = SystemTimeOfDayMs;

double ReadClock(SimulatedClockState& state, uint32_t device, uint32_t restart) {
  const uint32_t now = CurrentCounter();
  if (now < state.Reference[device]) state.Offset[device] = CurrentTimeOfDay() - now;
  if (restart == 1) {
    for (uint32_t& reference : state.Reference) reference = now;
  }
  return now + state.Offset[device];
}

// The device's "AD Range" set, or null when the setting names no set.
const RangeTableEntry* InputRangeSet(uint32_t device) {
  const uint32_t set = DeviceSettingsArray[device].ADRange;
  return set < kInputRangeSets ? InstalledBoards[device].InputRanges[set] : nullptr;
}

// A divisor of 0 counts as 1, as in the range texts.
double NonZero(double divisor) { return divisor == 0.0 ? 1.0 : divisor; }

// Host channel of device `device`'s channel 0: every earlier device takes its A/D channels padded
// to whole mask words.
uint32_t HostChannelOffset(uint32_t device) {
  uint32_t offset = 0;
  for (uint32_t k = 0; k < device; ++k) {
    const BoardDescription& board = InstalledBoards[k];
    const DeviceSettings& settings = DeviceSettingsArray[k];
    const uint32_t config = settings.ADConfig;
    uint32_t channels = config < 3 ? board.InputChannels[config] : 0;
    if (board.SubtractExpansionChannels == 1) {
      const uint32_t lost = CountExpansionChannels(k);
      channels = channels > lost ? channels - lost : 0;
    }
    if (board.CounterFlags[1] != 0 && settings.DIHighSpeed == 0 && channels > 0) --channels;
    offset += kAiChannelsPerMaskWord * ((channels + kAiChannelsPerMaskWord - 1) / kAiChannelsPerMaskWord);
  }
  return offset;
}

}  // namespace

void SetSimulationTimeSources(MillisecondCounterFn counter, TimeOfDayFn time_of_day) {
  CurrentCounter = counter != nullptr ? counter : SystemMilliseconds;
  CurrentTimeOfDay = time_of_day != nullptr ? time_of_day : SystemTimeOfDayMs;
}

void ResetSimulatedSignals() {
  for (SimulatedClockState* state : {&SimulatedClockAIState, &SimulatedClockDIState}) {
    for (uint32_t d = 0; d < kSupportedDevices; ++d) {
      state->Reference[d] = 0xFFFFFFFFu;
      state->LastBlockTime[d] = 0.0;
    }
  }
  std::memset(SimulatedPhaseAI, 0, sizeof SimulatedPhaseAI);
  std::memset(SimulatedPhaseDI, 0, sizeof SimulatedPhaseDI);
}

double SimulatedClockAI(uint32_t device, uint32_t restart) {
  return ReadClock(SimulatedClockAIState, device, restart);
}

double SimulatedClockDI(uint32_t device, uint32_t restart) {
  return ReadClock(SimulatedClockDIState, device, restart);
}

uint32_t SimulatedAIBlockDue(uint32_t device, bool& host_due_in_pass) {
  SimulatedClockState& state = SimulatedClockAIState;
  const DeviceSettings& settings = DeviceSettingsArray[device];
  const bool host_ai = settings.AIChannelsUsed > 0;
  const bool multi_speed = settings.MultiSpeedAIChannels > 0;
  const double clock = SimulatedClockAI(device, device == 0 ? 1 : 0);
  const double elapsed = clock - state.LastBlockTime[device];

  double period = 0.0;
  if (host_ai) {
    const HostDeviceInfo* host = HostRecord.load();
    const double rate = host != nullptr ? host->SamplingRate : 0.0;
    period = EngineBlockSize * 1000.0 / (rate / ScanRowCount);
  } else {
    period = AnalogInputCollection.block_size[device] * AnalogInputCollection.sample_distance_ms[device];
  }

  state.HostBlockDue[device] = 0;
  state.MultiSpeedBlockDue[device] = 0;
  bool due = elapsed >= period;
  // Host-AI devices after device 0 take device 0's decision of this pass.
  if (host_ai && device != 0 && DeviceSettingsArray[0].AIChannelsUsed > 0) due = host_due_in_pass;
  if (host_ai && device == 0) host_due_in_pass = due;
  if (!due) return 1;
  state.LastBlockTime[device] = clock;
  if (host_ai) state.HostBlockDue[device] = 1;
  if (multi_speed) state.MultiSpeedBlockDue[device] = 1;
  return 0;
}

double SineOf(float phase, double amplitude) {
  // Held in memory so that sine and product are rounded to f64 as written, not kept in the FPU.
  volatile double sine = std::sin(static_cast<double>(phase));
  volatile double value = sine * amplitude;
  return value;
}

float AdvancePhase(float phase, double step) {
  // Every step is rounded to f32, also where the FPU would keep more precision.
  volatile float held = phase + static_cast<float>(step);
  while (held >= kPhaseWrapLimit) held = held - kTwoPiF32;
  return held;
}

bool GenerateHostSineBlock(uint32_t device, uint32_t channels) {
  DeviceSettings& settings = DeviceSettingsArray[device];
  float* block = static_cast<float*>(settings.SimulatedBlock);
  if (block == nullptr) return false;
  ++SimulatedBlockCount;

  const HostDeviceInfo* host = HostRecord.load();
  const RangeTableEntry* ranges = InputRangeSet(device);
  const double full_scale = ranges != nullptr ? ranges[0].High : 0.0;
  const AnalogInputGroup& group = HardwareDescriptionTable[device].AiGroup;
  const uint32_t offset = HostChannelOffset(device);
  const uint32_t length = EngineBlockSize;
  channels = channels < kSimulatedPhaseChannels ? channels : kSimulatedPhaseChannels;

  // Each channel's local number and gain code, looked up once per block rather than per sample
  // (finding the n-th used channel walks the mask words).
  uint32_t locals[kSimulatedPhaseChannels];
  int16_t codes[kSimulatedPhaseChannels];
  for (uint32_t i = 0; i < channels; ++i) {
    const uint32_t local = DeviceLocalAIChannel(device, i);
    const uint32_t host_channel = offset + local;
    uint32_t gain_row = 0;
    if (host != nullptr && host_channel < kHostAiChannels) {
      gain_row = host->ChannelGains[host_channel].RangeIndex;
    }
    if (gain_row >= kGainCodesPerDevice) gain_row = 0;
    locals[i] = local;
    codes[i] = static_cast<int16_t>(group.GainCodes[gain_row]);
  }

  float* phase = SimulatedPhaseAI[device];
  for (uint32_t j = 0; j < length; ++j) {
    for (uint32_t i = 0; i < channels; ++i) {
      const uint32_t local = locals[i];
      const int16_t code = codes[i];
      const double amplitude = full_scale / NonZero(code) / 2.0;
      block[i * length + j] = static_cast<float>(SineOf(phase[i], amplitude));
      phase[i] = AdvancePhase(phase[i], local / 200.0 + 0.01);
    }
  }
  return true;
}

void GenerateMultiSpeedSine(uint32_t device) {
  AiHardwareCollection& c = AnalogInputCollection;
  const RangeTableEntry* ranges = InputRangeSet(device);
  const double full_scale = ranges != nullptr ? ranges[0].High : 0.0;
  float* phase = SimulatedPhaseAI[device];
  const uint32_t length = c.block_size[device];
  for (uint32_t j = 0; j < length; ++j) {
    for (uint32_t i = 0; i < kSimulatedPhaseChannels; ++i) {
      if (c.channel_used[device][i / kChannelsPerSlot][i % kChannelsPerSlot] != 1) continue;
      const uint32_t row = c.range_index[device][i / kChannelsPerSlot][i % kChannelsPerSlot];
      const RangeTableEntry entry =
          ranges != nullptr && row < kRangeRows ? ranges[row] : RangeTableEntry{};
      const double amplitude = full_scale / NonZero(entry.Gain) / 2.0;
      double value = SineOf(phase[i], amplitude);
      if (value > entry.High) value = entry.High;
      if (value < entry.Low) value = entry.Low;
      StoreMultiSpeedValue(device, value, false);
      phase[i] = AdvancePhase(phase[i], i / 200.0 + 0.01);
    }
  }
}

bool SimulatedDIBlockDue(uint32_t device) {
  SimulatedClockState& state = SimulatedClockDIState;
  const double clock = SimulatedClockDI(device, 1);
  const double period =
      DigitalInputCollection.block_size[device] * DigitalInputCollection.sample_distance_ms[device];
  if (clock - state.LastBlockTime[device] < period) return false;
  state.LastBlockTime[device] = clock;
  return true;
}

double NextSimulatedDIValue(uint32_t device) {
  float& phase = SimulatedPhaseDI[device][0];
  const double value = SineOf(phase, 2.0);
  phase = AdvancePhase(phase, 0.01);
  return value;
}

double NextNoise(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  const uint32_t bits = 0x3F800000u | (*state & 0x7FFFFFu);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return static_cast<double>(value) - 1.0;
}

double SeededNoise() {
  uint32_t state = static_cast<uint32_t>(std::rand());
  return NextNoise(&state);
}

}  // namespace brelix
