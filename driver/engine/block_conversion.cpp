#include "engine/block_conversion.h"

#include "core/bit_utils.h"
#include "core/driver_state.h"
#include "engine/channel_use.h"
#include "engine/engine_needs.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace brelix {

uint32_t SlaveReadRequest = 1;
uint32_t MasterValueCounter = 0;
uint32_t AppendedValueCounter = 0;

namespace {

void AppendToInputRing(float value) { PushInputValue(&value); }

InputValueSink CurrentSink = AppendToInputRing;

// Converted values wait here and reach the ring in runs, one call per run instead of per value.
// Every conversion step flushes before it returns, so nothing is held between passes.
constexpr uint32_t kAppendRun = 256;
float PendingValues[kAppendRun];
uint32_t PendingCount = 0;

void FlushAppends() {
  if (CurrentSink == AppendToInputRing) {
    PushInputValues(PendingValues, PendingCount);
  } else {
    for (uint32_t i = 0; i < PendingCount; ++i) CurrentSink(PendingValues[i]);
  }
  PendingCount = 0;
}

void Append(float value) {
  PendingValues[PendingCount++] = value;
  if (PendingCount == kAppendRun) FlushAppends();
}

// Appends `count` values, each from `next` in turn, filling the pending run in a tight loop.
template <typename Next>
void AppendEach(uint64_t count, Next&& next) {
  while (count > 0) {
    const uint32_t room = kAppendRun - PendingCount;
    const uint32_t run = count < room ? static_cast<uint32_t>(count) : room;
    float* out = PendingValues + PendingCount;
    for (uint32_t k = 0; k < run; ++k) out[k] = next();
    PendingCount += run;
    count -= run;
    if (PendingCount == kAppendRun) FlushAppends();
  }
}

// Flushes the pending values when the conversion step that made them returns.
struct AppendRunFlush {
  ~AppendRunFlush() { FlushAppends(); }
};

struct RowScale {
  double Low;
  double Scale;
};

// DeviceLocalAIChannel(device, n) for n = 0 to count - 1, from one walk over the device's mask
// words instead of one walk per channel.
void LocalChannelsInOrder(uint32_t device, uint32_t count, uint32_t* local) {
  uint32_t n = 0;
  const HostDeviceInfo* host = HostRecord.load();
  if (host != nullptr && device < kHardwareDescriptionEntries) {
    const DeviceMapRow& map = ChannelDeviceMap.AnalogInput[device];
    const uint32_t first = map.FirstMaskWord;
    const uint32_t last = map.LastMaskWord < kMaskWordLimit ? map.LastMaskWord : kMaskWordLimit - 1;
    for (uint32_t word = first; map.LastMaskWord >= first && word <= last && n < count; ++word) {
      for (uint32_t bit = 0; bit < 16 && n < count; ++bit) {
        if ((host->AiUsedMasks[word] >> bit) & 1u) local[n++] = 16 * (word - first) + bit;
      }
    }
  }
  while (n < count) local[n++] = 0;
}

// Scale of scan row `row`, whose local channel is `channel`.
RowScale RowParameters(uint32_t row, uint32_t channel) {
  const uint32_t device = ScanTable[row].Device;
  HostDeviceInfo* host = HostRecord.load();
  const uint32_t gain_row =
      host != nullptr && channel < kHostAiChannels ? host->ChannelGains[channel].RangeIndex : 0;
  const RangeTableEntry entry = CheckedInputRange(device, DeviceSettingsArray[device].ADRange, gain_row);
  double low = entry.Low;
  double high = entry.High;
  BoardDescription& board = InstalledBoards[device];
  if (board.Routines.Extra20 != nullptr) {
    board.Routines.Extra20(InstalledBoards, DeviceSettingsArray, channel, &low, &high, host, device);
  }
  const double codes = board.AdcCodes;
  return {low, codes != 0.0 ? (high - low) / codes : 0.0};
}

// Raw values the device's block holds, never more than its buffer's b x c codes.
uint32_t RawValueCount(const DeviceSettings& settings) {
  if (settings.RawBlock == nullptr || settings.RawSampleCount <= 0) return 0;
  const uint32_t capacity = settings.DeviceBlockSize * settings.AIChannelsUsed;
  const uint32_t count = static_cast<uint32_t>(settings.RawSampleCount);
  return count < capacity ? count : capacity;
}

float SlaveValues[kScanTableRows] = {};

void ReadSlaveDevices(uint32_t master_rows) {
  uint32_t offset = 0;
  uint32_t v = master_rows;
  const uint32_t devices = DeviceSettingsArray[0].NumInstalledBoards;
  for (uint32_t d = 1; d < devices && d < kSupportedDevices; ++d) {
    const uint32_t used = DeviceSettingsArray[d].AIChannelsUsed;
    for (uint32_t i = 0; i < used && SlaveReadRequest != 0; ++i) {
      const uint32_t local = DeviceLocalAIChannel(d, i);
      double volts = 0.0;
      DRV_ReadAnalogInputPolling(local + offset, local, &volts, d);
      if (v < kScanTableRows) SlaveValues[v++] = static_cast<float>(volts);
    }
    offset += ChannelDeviceMap.AnalogInput[d].ChannelCount;
  }
  SlaveReadRequest = 0;
}

}  // namespace

void SetInputValueSink(InputValueSink sink) {
  CurrentSink = sink != nullptr ? sink : AppendToInputRing;
}

RangeTableEntry CheckedInputRange(uint32_t device, uint32_t set, uint32_t row) {
  if (device >= kBoardCount || set >= kInputRangeSets || row >= kRangeRows) return RangeTableEntry{};
  return InstalledBoards[device].InputRanges[set][row];
}

double ConvertRawCode(uint16_t raw, double low, double high, uint32_t codes) {
  return codes != 0 ? (raw - 0.0) * (high - low) / codes + low : low;
}

void ConvertHardwareBlock() {
  const AppendRunFlush flush;
  const uint32_t rows = ScanRowCount < kScanTableRows ? ScanRowCount : kScanTableRows;
  if (rows == 0) return;
  const uint32_t pacer = DrivingDevice;
  const DeviceSettings& settings = DeviceSettingsArray[pacer];
  // Only the pacing device's rows are converted; they come first.
  uint32_t master_rows = 0;
  while (master_rows < rows && ScanTable[master_rows].Device == pacer) ++master_rows;
  if (master_rows == 0) return;
  RowScale scale[kScanTableRows];
  uint32_t local[kScanTableRows];
  LocalChannelsInOrder(pacer, master_rows, local);
  for (uint32_t r = 0; r < master_rows; ++r) scale[r] = RowParameters(r, local[r]);
  const uint32_t count = RawValueCount(settings);
  auto convert = [&](uint32_t i, uint32_t r) {
    return static_cast<float>((settings.RawBlock[i] - 0.0) * scale[r].Scale + scale[r].Low);
  };

  if (AIDeviceCount <= 1) {
    uint32_t i = 0;
    uint32_t r = 0;
    AppendEach(count, [&] {
      const float value = convert(i++, r);
      r = r + 1 < rows ? r + 1 : 0;
      return value;
    });
    return;
  }

  ReadSlaveDevices(master_rows);
  const uint32_t block_values = EngineBlockSize * master_rows;
  uint32_t r = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (MasterValueCounter == block_values) {
      for (uint32_t s = master_rows; s < rows; ++s) {
        Append(SlaveValues[s]);
        ++AppendedValueCounter;
      }
      MasterValueCounter = 0;
    }
    ++MasterValueCounter;
    Append(convert(i, r));
    ++AppendedValueCounter;
    r = r + 1 < master_rows ? r + 1 : 0;
  }
  if (AppendedValueCounter / rows > EngineBlockSize) {
    SlaveReadRequest = 1;
    AppendedValueCounter = 0;
  }
}

void AppendSimulatedBlocks() {
  const AppendRunFlush flush;
  const uint32_t rows = ScanRowCount < kScanTableRows ? ScanRowCount : kScanTableRows;
  const uint32_t length = EngineBlockSize;
  // Each row's channel block, in scan order; rows without a block give no values.
  const float* channels[kScanTableRows];
  uint32_t used = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const ScanRow& row = ScanTable[r];
    if (row.Device >= kSupportedDevices) continue;
    const float* block = static_cast<const float*>(DeviceSettingsArray[row.Device].SimulatedBlock);
    if (block != nullptr) channels[used++] = block + row.Ordinal * length;
  }
  if (used == 0) return;
  // Sample j of every channel, then sample j + 1. While a frame fits a run, whole frames are
  // filled in channel by channel, so each block is read in order: blocks that lie a page apart
  // would otherwise evict one another from the cache on every frame.
  if (used <= kAppendRun) {
    for (uint32_t j = 0; j < length;) {
      if (kAppendRun - PendingCount < used) FlushAppends();
      const uint32_t fit = (kAppendRun - PendingCount) / used;
      const uint32_t frames = fit < length - j ? fit : length - j;
      float* out = PendingValues + PendingCount;
      for (uint32_t ch = 0; ch < used; ++ch) {
        const float* in = channels[ch] + j;
        for (uint32_t f = 0; f < frames; ++f) out[f * used + ch] = in[f];
      }
      PendingCount += frames * used;
      j += frames;
    }
    return;
  }
  uint32_t c = 0;
  uint32_t j = 0;
  AppendEach(uint64_t{used} * length, [&] {
    const float value = channels[c][j];
    if (++c == used) {
      c = 0;
      ++j;
    }
    return value;
  });
}

void ConvertAndAppendBlock() {
  if (InternalDriverMode.load() >= kSimulationLastSetup) {
    AppendSimulatedBlocks();
  } else {
    ConvertHardwareBlock();
  }
}

}  // namespace brelix
