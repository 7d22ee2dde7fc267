#include "bench_world.h"

#include <cstdio>
#include <cstring>

#include "broker/broker_calls.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "engine/block_conversion.h"
#include "engine/engine_needs.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "hostinfo/host_device_info.h"
#include "measurement/input_ring.h"
#include "setup/device_settings.h"

namespace perf {

using namespace brelix;

namespace {

HostDeviceInfo BenchHost;
std::vector<uint16_t> RawBlocks[kMaxBenchDevices];
std::vector<float> SimulatedBlocks[kMaxBenchDevices];
std::vector<uint16_t> RingBuffer;
uint32_t ValuesPerBlock = 0;

uint32_t WordsFor(uint32_t channels) {
  return (channels + kAiChannelsPerMaskWord - 1) / kAiChannelsPerMaskWord;
}

}  // namespace

std::vector<uint32_t> SpreadChannels(uint32_t total, uint32_t devices) {
  std::vector<uint32_t> channels;
  if (devices == 0 || devices > kMaxBenchDevices || total < devices) return channels;
  for (uint32_t d = 0; d < devices; ++d) channels.push_back(total / devices + (d < total % devices));
  uint32_t words = 0;
  for (uint32_t c : channels) words += WordsFor(c);
  if (words <= kAiMaskWords) return channels;
  // Whole mask words per device, the spare words to the first devices.
  const uint32_t total_words = WordsFor(total);
  if (total % kAiChannelsPerMaskWord != 0 || total_words > kAiMaskWords || total_words < devices) return {};
  for (uint32_t d = 0; d < devices; ++d) {
    channels[d] = kAiChannelsPerMaskWord * (total_words / devices + (d < total_words % devices));
  }
  return channels;
}

void ConfigureDevices(const std::vector<uint32_t>& channels, uint32_t block, double aggregate_rate,
                      bool simulation, uint32_t ring_words) {
  for (uint32_t d = 0; d < kMaxBenchDevices; ++d) {
    std::memset(&InstalledBoards[d], 0, sizeof InstalledBoards[d]);
    std::memset(&DeviceSettingsArray[d], 0, sizeof DeviceSettingsArray[d]);
    std::memset(&HardwareDescriptionTable[d], 0, sizeof HardwareDescriptionTable[d]);
    std::memset(&ChannelDeviceMap.AnalogInput[d], 0, sizeof ChannelDeviceMap.AnalogInput[d]);
  }
  std::memset(&BenchHost, 0, sizeof BenchHost);
  std::memset(&AnalogInputCollection, 0, sizeof AnalogInputCollection);
  std::memset(AIOverrunCount, 0, sizeof AIOverrunCount);
  HostRecord = &BenchHost;
  BenchHost.SamplingRate = aggregate_rate;

  ScanRowCount = 0;
  uint32_t word = 0;
  const uint32_t devices = static_cast<uint32_t>(channels.size());
  for (uint32_t d = 0; d < devices; ++d) {
    const uint32_t used = channels[d];
    const uint32_t words = WordsFor(used);
    DeviceMapRow& map = ChannelDeviceMap.AnalogInput[d];
    map.FirstMaskWord = word;
    map.LastMaskWord = word + words - 1;
    map.ChannelCount = words * kAiChannelsPerMaskWord;
    for (uint32_t c = 0; c < used; ++c) {
      BenchHost.AiUsedMasks[word + c / kAiChannelsPerMaskWord] |=
          static_cast<uint16_t>(1u << (c % kAiChannelsPerMaskWord));
      ScanTable[ScanRowCount++] = ScanRow{d, static_cast<int32_t>(c), c};
    }
    word += words;

    BoardDescription& board = InstalledBoards[d];
    board.HasAnalogInput = 1;
    board.AdcCodes = 4096;
    board.InputChannels[0] = words * kAiChannelsPerMaskWord;
    RangeTableEntry& range = board.InputRanges[0][0];
    range.Low = -10.0;
    range.High = 10.0;
    range.Gain = 1.0;
    HardwareDescriptionTable[d].AiGroup.GainCodes[0] = 1;

    RawBlocks[d].assign(static_cast<size_t>(used) * block, 0);
    for (size_t i = 0; i < RawBlocks[d].size(); ++i) RawBlocks[d][i] = static_cast<uint16_t>((i * 37) & 0xFFF);
    SimulatedBlocks[d].assign(static_cast<size_t>(used) * block, 0.0f);
    for (size_t i = 0; i < SimulatedBlocks[d].size(); ++i) SimulatedBlocks[d][i] = 0.001f * static_cast<float>(i % 1000);

    DeviceSettings& settings = DeviceSettingsArray[d];
    settings.AIChannelsUsed = used;
    settings.DeviceBlockSize = block;
    settings.RawSampleCount = static_cast<int32_t>(used * block);
    settings.RawBlock = RawBlocks[d].data();
    settings.SimulatedBlock = SimulatedBlocks[d].data();
  }
  DeviceSettingsArray[0].NumInstalledBoards = devices;
  AIDeviceCount = devices;
  DrivingDevice = 0;
  EngineBlockSize = block;
  ValuesPerBlock = ScanRowCount * block;
  SlaveReadRequest = 1;
  MasterValueCounter = 0;
  AppendedValueCounter = 0;
  InternalDriverMode = simulation ? kSimulationLastSetup : kHardwareLastSetup;
  EngineStatusWord = kStatusMeasuring;
  StopRequest = 0;
  ResetSimulatedSignals();

  RingBuffer.assign(ring_words, 0);
  InputRing.Storage = RingBuffer.data();
  InputRing.Size = ring_words;
  InputRing.HostBlock = kDefaultHostBlockWords;
  RewindInputRing();
}

void ReleaseDevices() {
  InputRing.Storage = nullptr;
  InputRing.Size = 0;
  RewindInputRing();
  for (uint32_t d = 0; d < kMaxBenchDevices; ++d) {
    DeviceSettingsArray[d].RawBlock = nullptr;
    DeviceSettingsArray[d].SimulatedBlock = nullptr;
    std::vector<uint16_t>().swap(RawBlocks[d]);
    std::vector<float>().swap(SimulatedBlocks[d]);
  }
  std::vector<uint16_t>().swap(RingBuffer);
  HostRecord = nullptr;
}

uint32_t BlockValues() { return ValuesPerBlock; }

void CatchUpReader() {
  InputRing.ReadPosition = InputRing.WritePosition.load();
  InputRing.Wrapped = 0;
  InputRing.Overflow = 0;
}

uint32_t RingWritePosition() { return InputRing.WritePosition.load(); }
uint16_t* RingStorage() { return InputRing.Storage.load(); }
uint32_t RingWords() { return InputRing.Size.load(); }

double NowSeconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

double CpuSeconds(const FILETIME& kernel, const FILETIME& user) {
  auto ticks = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace perf
