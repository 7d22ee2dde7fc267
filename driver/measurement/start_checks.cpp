// The checks before a measurement: DRV_TestStruct and the first part of DRV_StartMeas (reset,
// counts, scan table, card check and the configuration rules).
#include <cstdio>
#include <cstring>

#include "broker/broker_binding.h"
#include "broker/meas_status.h"
#include "core/bit_utils.h"
#include "core/card_routines.h"
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/number_format.h"
#include "core/trace.h"
#include "core/ui_seam.h"
#include "engine/block_conversion.h"
#include "engine/channel_use.h"
#include "engine/direction_threads.h"
#include "engine/simulated_signals.h"
#include "output/output_buffers.h"
#include "output/output_timing.h"
#include "measurement/measurement_state.h"
#include "measurement/input_ring.h"
#include "measurement/measurement_internal.h"

namespace brelix {

namespace {

constexpr uint32_t kTestStructNoRingLine = 12;
constexpr uint32_t kTestStructRingLine = 55;
constexpr uint32_t kTestStructRateLine = 63;
constexpr uint32_t kRateClampMessage = 16;

uint32_t Refuse(uint32_t code, uint32_t title, uint32_t line, uint32_t result = 0) {
  ReportError(code, title, line);
  return result;
}

bool RingHoldsOneBlock() {
  return InputRing.Storage.load() != nullptr && InputRing.Size.load() >= InputRing.HostBlock.load();
}

// Channels of the device's description group marked used in either host mask.
uint32_t CountGroupUsed(const ChannelGroup& group, uint32_t mask, uint32_t second) {
  const uint32_t both = mask | second;
  uint32_t count = 0;
  for (uint32_t i = 0; i < group.Count; ++i) count += (both >> ((group.First + i) % 32)) & 1u;
  return count;
}
uint32_t CountGroupUsed(const PortGroup& group, uint32_t mask, uint32_t second) {
  return CountGroupUsed(reinterpret_cast<const ChannelGroup&>(group), mask, second);
}

void ResetForStart() {
  std::memset(&MeasStatusRecord, 0, sizeof MeasStatusRecord);
  RewindInputRing();
  ResetOutputBufferIndexes();
  ScanRowCount = 0;
  EngineBlockSize = 0;
  AIDeviceCount = 0;
  EngineBuffersReady = 0;
  HardwareBlockCount = 0;
  SimulatedBlockCount = 0;
  std::memset(ScanTable, 0, sizeof ScanTable);
  AnyAIInUse = 0;
  for (uint32_t& wanted : ThreadWanted) wanted = 0;
  for (uint32_t d = 0; d < kMaxDevices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    std::memset(s.AIPhaseStarted, 0, sizeof s.AIPhaseStarted);
    // Cleared at every start: the stop zeroes the counts these tables depend on.
    std::memset(s.CounterInputValues, 0, sizeof s.CounterInputValues);
  }
  if (IsHardwareMode()) {
    for (uint32_t& overruns : AIOverrunCount) overruns = 0;
    ResetDirectionThreadState();
  } else {
    ResetSimulatedSignals();
  }
  SlaveReadRequest = 1;
  MasterValueCounter = 0;
  for (uint32_t d = 0; d < ConfiguredDevices() && HasCollectionEntry(d); ++d) {
    AnalogInputCollection.new_values_flag[d] = 0;
    AnalogInputCollection.expansion_data_flag[d] = 0;
  }
  for (uint32_t d = 0; d < kSupportedDevices; ++d) {
    for (ExpansionEntry& e : DeviceSettingsArray[d].Expansion) e.ExpansionChannelCount = 0;
  }
  ResetOutputTiming();
}

// Step 4: per-device counts and the scan table. Returns false when the table is full (message 24).
bool CountDeviceUse(const HostDeviceInfo& host, uint32_t d) {
  DeviceSettings& s = DeviceSettingsArray[d];
  s.ChannelMapRow = d;
  s.AIChannelsUsed = s.AOChannelsUsed = s.DIPortsUsed = s.DOPortsUsed = 0;
  s.CounterInputsUsed = s.CounterOutputsUsed = 0;
  const DeviceMapRow& row = ChannelDeviceMap.AnalogInput[d];
  if (row.ChannelCount != 0) s.AIChannelsUsed = CountUsedAIChannels(row.FirstMaskWord, row.LastMaskWord);
  if (s.AIChannelsUsed > 0) {
    AnyAIInUse = 1;
    ++AIDeviceCount;
    int64_t previous = -1;
    for (uint32_t n = 0; n < row.ChannelCount; ++n) {
      const uint32_t c = DeviceLocalAIChannel(d, n);
      if (static_cast<int64_t>(c) <= previous) continue;
      if (ScanRowCount >= kScanTableRows) {
        ShowDriverMessage(kTooManyInputsMessage);
        return false;
      }
      ScanTable[ScanRowCount++] = ScanRow{d, static_cast<int32_t>(c), n};
      previous = c;
    }
  }
  const HardwareDescriptionEntry& e = HardwareDescriptionTable[d];
  s.AOChannelsUsed = CountGroupUsed(e.AoGroup, host.AoUsedMask, host.SecondAoUsedMask);
  s.DIPortsUsed = CountGroupUsed(e.DiGroup, host.DiUsedMask, host.SecondDiUsedMask);
  s.DOPortsUsed = CountGroupUsed(e.DoGroup, host.DoUsedMask, host.SecondDoUsedMask);
  s.CounterInputsUsed = CountGroupUsed(e.CounterInputGroup, host.CounterInputUsedMask,
                                       host.SecondCounterInputUsedMask);
  s.CounterOutputsUsed =
      CountGroupUsed(reinterpret_cast<const ChannelGroup&>(e.CounterOutputGroup),
                     host.CounterOutputUsedMask, host.SecondCounterOutputUsedMask);
  return true;
}

// Step 7: what the multi-speed modules selected.
void CountMultiSpeedUse(uint32_t d) {
  DeviceSettings& s = DeviceSettingsArray[d];
  s.MultiSpeedAIChannels = s.PrePostAIChannels = 0;
  s.MultiSpeedDIChannels = s.MultiSpeedAOChannels = s.MultiSpeedDOChannels = 0;
  if (!HasCollectionEntry(d)) return;
  const uint32_t aiBase = AnalogInputCollection.board_time_base_id[d];
  if (aiBase >= kAiTimeBaseBase && aiBase < kDiTimeBaseBase) {
    const uint32_t sum = CountSelectedChannels(AnalogInputCollection.channel_used, d, kMultiSpeedChannels);
    if (AcquisitionModeOf(d) == kModePrePostTrigger) {
      s.PrePostAIChannels = sum;
    } else {
      s.MultiSpeedAIChannels = sum;
    }
    if (sum != 0) AnyAIInUse = 1;
  }
  if (DigitalInputCollection.board_time_base_id[d] >= kDiTimeBaseBase) {
    s.MultiSpeedDIChannels = CountSelectedChannels(DigitalInputCollection.channel_used, d, kMultiSpeedChannels);
    if (s.MultiSpeedDIChannels != 0) ThreadWanted[kEngineDI] = 1;
  }
  if (AnalogOutputCollection.board_time_base_id[d] >= kAoTimeBaseBase) {
    s.MultiSpeedAOChannels =
        CountSelectedChannels(AnalogOutputCollection.channel_used, d, kMaxMultiSpeedOutputChannels);
    if (s.MultiSpeedAOChannels != 0) ThreadWanted[kEngineAO] = 1;
  }
  if (DigitalOutputCollection.board_time_base_id[d] >= kDoTimeBaseBase) {
    s.MultiSpeedDOChannels =
        CountSelectedChannels(DigitalOutputCollection.channel_used, d, kMaxMultiSpeedOutputChannels);
    if (s.MultiSpeedDOChannels != 0) ThreadWanted[kEngineDO] = 1;
  }
}

bool UsesAnything(const DeviceSettings& s) {
  return (s.AIChannelsUsed | s.AOChannelsUsed | s.DIPortsUsed | s.DOPortsUsed | s.CounterInputsUsed |
          s.CounterOutputsUsed | s.MultiSpeedAIChannels | s.PrePostAIChannels | s.MultiSpeedDIChannels |
          s.MultiSpeedAOChannels | s.MultiSpeedDOChannels) != 0;
}

bool IsNtPlatform() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// The channel count of the channel-list and range rules: the last non-zero of the three.
uint32_t ListRuleCount(const DeviceSettings& s) {
  if (s.PrePostAIChannels != 0) return s.PrePostAIChannels;
  if (s.MultiSpeedAIChannels != 0) return s.MultiSpeedAIChannels;
  return s.AIChannelsUsed;
}

bool FirstFlagsSet(uint32_t d, uint32_t first, uint32_t count) {
  const uint32_t* flags = ChannelFlags(AnalogInputCollection.channel_used, d);
  for (uint32_t i = first; i < first + count; ++i) {
    if (i >= kChannelsPerBoard || flags[i] != 1) return false;
  }
  return true;
}

// Step 19 for one device; 0 when the list is acceptable, else the refusal (code and line).
uint32_t CheckChannelList(const HostDeviceInfo& host, uint32_t d, uint32_t& line) {
  const DeviceSettings& s = DeviceSettingsArray[d];
  const uint32_t rule = InstalledBoards[d].SequentialChannelsRequired;
  const bool collection = HasCollectionEntry(d);
  if (rule == 1) {
    int32_t expected = 0;
    for (uint32_t r = 0; r < ScanRowCount; ++r) {
      if (ScanTable[r].Device != d) continue;
      if (ScanTable[r].Channel != expected++) return line = 36, 17;
    }
    if (collection && !FirstFlagsSet(d, 0, s.MultiSpeedAIChannels)) return line = 54, 17;
    if (collection && !FirstFlagsSet(d, 0, s.PrePostAIChannels)) return line = 70, 17;
  } else if (rule == 2) {
    const DeviceMapRow& row = ChannelDeviceMap.AnalogInput[s.ChannelMapRow < kMaxDevices ? s.ChannelMapRow : d];
    const uint32_t span = row.LastMaskWord >= row.FirstMaskWord ? row.LastMaskWord - row.FirstMaskWord : 0;
    for (uint32_t n = 1; n < s.AIChannelsUsed; ++n) {
      const uint32_t now = FindNthSetBit(host.AiUsedMasks, row.FirstMaskWord, n, span);
      const uint32_t before = FindNthSetBit(host.AiUsedMasks, row.FirstMaskWord, n - 1, span);
      if (now > before + 1) return line = 109, 59;
    }
    if (collection) {
      const uint32_t* flags = ChannelFlags(AnalogInputCollection.channel_used, d);
      const uint32_t offered = ConfigChannelCount(d);
      uint32_t first = 0;
      for (uint32_t i = 0; i < offered && i < kChannelsPerBoard; ++i) {
        if (flags[i] != 0) {
          first = i;
          break;
        }
      }
      if (!FirstFlagsSet(d, first, s.MultiSpeedAIChannels)) return line = 143, 59;
      if (!FirstFlagsSet(d, first, s.PrePostAIChannels)) return line = 174, 59;
    }
  }
  return 0;
}

// Step 20 for one device at host channel h.
uint32_t CheckSameRange(const HostDeviceInfo& host, uint32_t d, uint32_t h, uint32_t& line) {
  const DeviceSettings& s = DeviceSettingsArray[d];
  if (InstalledBoards[d].SameRangeRequired != 1) return 0;
  if (h < kHostAiChannels) {
    const uint16_t range = host.ChannelGains[h].RangeIndex;
    for (uint32_t c = h; c < h + s.AIChannelsUsed && c < kHostAiChannels; ++c) {
      if (host.ChannelGains[c].RangeIndex != range) return line = 31, 40;
    }
  }
  if (!HasCollectionEntry(d)) return 0;
  const uint32_t* flags = ChannelFlags(AnalogInputCollection.channel_used, d);
  const uint32_t* ranges = ChannelFlags(AnalogInputCollection.range_index, d);
  for (uint32_t c = 0; c < kChannelsPerBoard; ++c) {
    if (flags[c] != 1 || ranges[c] == ranges[0]) continue;
    if (s.MultiSpeedAIChannels != 0) return line = 49, 40;
    if (s.PrePostAIChannels != 0) return line = 71, 40;
  }
  return 0;
}

// Steps 17-20; 0 when every rule holds.
uint32_t CheckConfigurationRules(const HostDeviceInfo& host, uint32_t& title, uint32_t& line) {
  const uint32_t devices = ConfiguredDevices();
  title = kTitleVendorOfDevice0;
  if (AIDeviceCount > 1) {
    if (DeviceSettingsArray[0].ADChannelFromSlave == 0) return line = 7, 49;
    if (CountSetBits(host.DiUsedMask) + CountSetBits(host.SecondDiUsedMask) != 0) return line = 13, 43;
    if (CountSetBits(host.CounterInputUsedMask) + CountSetBits(host.SecondCounterInputUsedMask) != 0)
      return line = 19, 44;
    if (CountSetBits(host.AoUsedMask) + CountSetBits(host.SecondAoUsedMask) != 0) return line = 25, 48;
    if (CountSetBits(host.DoUsedMask) + CountSetBits(host.SecondDoUsedMask) != 0) return line = 31, 46;
    if (CountSetBits(host.CounterOutputUsedMask) + CountSetBits(host.SecondCounterOutputUsedMask) != 0)
      return line = 37, 47;
  }
  for (uint32_t d = 0; d < devices; ++d) {
    const DeviceSettings& s = DeviceSettingsArray[d];
    title = d;
    if (s.AIChannelsUsed > 0 && s.MultiSpeedAIChannels > 0) return line = 7, 53;
    if (s.AIChannelsUsed > 0 && s.PrePostAIChannels > 0) return line = 13, 53;
    if (s.MultiSpeedAIChannels > 0 && s.PrePostAIChannels > 0) return line = 19, 53;
  }
  for (uint32_t d = 0; d < devices; ++d) {
    title = d;
    if (ListRuleCount(DeviceSettingsArray[d]) == 0) continue;
    if (const uint32_t code = CheckChannelList(host, d, line)) return code;
  }
  uint32_t h = 0;
  for (uint32_t d = 0; d < devices; ++d) {
    title = d;
    if (ListRuleCount(DeviceSettingsArray[d]) == 0) continue;
    if (const uint32_t code = CheckSameRange(host, d, h, line)) return code;
    uint32_t channels = ConfigChannelCount(d);
    if (InstalledBoards[d].SubtractExpansionChannels == 1) {
      const uint32_t lost = CountExpansionChannels(d);
      channels = lost < channels ? channels - lost : 0;
    }
    h += channels;
  }
  return 0;
}

}  // namespace

uint32_t CountSelectedChannels(const ChannelWords& words, uint32_t device, uint32_t limit) {
  const uint32_t* flags = ChannelFlags(words, device);
  uint32_t count = 0;
  for (uint32_t i = 0; i < kChannelsPerBoard && count < limit; ++i) count += flags[i] != 0 ? 1 : 0;
  return count;
}

void ShowStopBox(const char* caption, const char* text) {
  RunMessageBox(GetActiveWindow(), text, caption, MB_ICONSTOP | MB_TASKMODAL);
}

void ShowModelBoxWithNumber(const BoardDescription& board, uint32_t id, uint32_t number) {
  char caption[sizeof board.ModelText + 1];
  std::snprintf(caption, sizeof caption, "%.*s", static_cast<int>(sizeof board.ModelText), board.ModelText);
  char text[kTextBufferSize + 16];
  LoadDriverStringInto(id, text, kTextBufferSize);
  std::snprintf(text + std::strlen(text), 16, "%u.", number);
  ShowStopBox(caption, text);
}

void ShowDriverBoxWithSuffix(uint32_t id, const char* suffix) {
  char caption[kTextBufferSize];
  char text[kTextBufferSize * 2];
  LoadDriverStringInto(kCaptionStringId, caption, sizeof caption);
  LoadDriverStringInto(id, text, kTextBufferSize);
  std::strncat(text, suffix, sizeof text - std::strlen(text) - 1);
  ShowStopBox(caption, text);
}

// Steps 1-21 of the start; `result` is set when the start ends here.
bool StartChecks(uint32_t& result) {
  const uint32_t devices = ConfiguredDevices();
  result = 0;
  if (MeasurementRunning.load() != 0) return Refuse(kMessageExperimentRunning, kTitleVendorOfDevice0, kLineStartWhileRunning), false;
  if (IsHardwareMode() && HardwareBound.load() != 1) return result = Refuse(18, kTitleVendorOfDevice0, 8, 1), false;
  if (PivlibHandle == nullptr || PivlibAvailable.load() == 0) return result = Refuse(52, kTitleVendorOfDevice0, 22, 1), false;
  HostDeviceInfo* host = HostRecord.load();
  if (host == nullptr) return false;
  // Leftovers of a start that was refused and never stopped.
  ReleaseMeasurementBuffers();
  ResetForStart();
  for (uint32_t d = 0; d < devices; ++d) {
    if (!CountDeviceUse(*host, d)) return result = 1, false;
  }
  for (uint32_t d = 0; d < devices; ++d) {
    const DeviceSettings& s = DeviceSettingsArray[d];
    if (InstalledBoards[d].CounterFlags[1] != 0 && s.DIHighSpeed == 0 && s.AIChannelsUsed > 0 && s.DIPortsUsed > 0)
      return Refuse(22, d, 217), false;
  }
  BrokerTransmitAnalogInput(BrokerMode::Get);
  BrokerTransmitPrePostTriggers(BrokerMode::Get);
  BrokerTransmitAnalogOutput(BrokerMode::Get);
  BrokerTransmitDigitalInput(BrokerMode::Get);
  BrokerTransmitDigitalOutput(BrokerMode::Get);
  for (uint32_t d = 0; d < devices; ++d) CountMultiSpeedUse(d);
  for (uint32_t d = 0; d < devices; ++d) {
    const uint32_t keepOpen = InstalledBoards[d].KeepCardOpen;
    if (keepOpen == 0 && UsesAnything(DeviceSettingsArray[d])) {
      if (DRV_SearchCard(d, 0) != 0) return result = Refuse(11, d, 24, 1), false;
      DRV_CloseCard(d);
    } else if (keepOpen == 1) {
      if (DRV_SearchCard(d, 0) != 0) return result = Refuse(11, d, 40, 1), false;
    }
  }
  if (devices > 0) {
    const BoardDescription& b0 = InstalledBoards[0];
    if (DeviceSettingsArray[0].AIChannelsUsed >= 2 && b0.RateLimitEnabled != 0 && host->SamplingRate > b0.LimitedRateMax)
      return Refuse(41, 0, 34), false;
  }
  for (uint32_t d = 0; d < devices; ++d) {
    if (DeviceSettingsArray[d].AIChannelsUsed > 0 && InstalledBoards[d].ModeOsCheck != 0 && !IsNtPlatform() &&
        IsScanMode(AcquisitionModeOf(d)))
      return Refuse(37, d, 27), false;
  }
  DrivingDevice = 0;
  FirstMultiSpeedDevice = 0;
  for (uint32_t d = 0; d < devices; ++d) {
    if (DeviceSettingsArray[d].AIChannelsUsed > 0) {
      DrivingDevice = d;
      break;
    }
  }
  for (uint32_t d = 0; d < devices; ++d) {
    if (DeviceSettingsArray[d].MultiSpeedAIChannels > 0) {
      FirstMultiSpeedDevice = d;
      break;
    }
  }
  if (DrivingDevice != 0) {
    const BoardDescription& b = InstalledBoards[DrivingDevice];
    const double r = host->SamplingRate / ScanRowCount;
    if (r < b.RateMin) return Refuse(32, DrivingDevice, 10), false;
    if (r > b.RateMax) return Refuse(32, DrivingDevice, 16), false;
    if (r < b.SecondRateMin) return Refuse(32, DrivingDevice, 22), false;
    if (r > b.SecondRateMax) return Refuse(32, DrivingDevice, 28), false;
    if (AIDeviceCount > 1) return Refuse(33, kTitleVendorOfDevice0, 40), false;
    return Refuse(39, kTitleVendorOfDevice0, 50), false;
  }
  for (uint32_t d = 0; d < devices; ++d) {
    const DeviceSettings& s = DeviceSettingsArray[d];
    InstalledBoards[d].AcquisitionKind = (d == DrivingDevice || s.MultiSpeedAIChannels > 0) ? 0 : 1;
  }
  EngineBlockSize = QueryBlockSize(host->BlockSizeParameters[0], host->BlockSizeParameters[1], 0);
  uint32_t title = 0;
  uint32_t line = 0;
  if (const uint32_t code = CheckConfigurationRules(*host, title, line)) return Refuse(code, title, line), false;
  for (uint32_t d = 0; d < devices; ++d) {
    if (DeviceSettingsArray[d].AIChannelsUsed > 0 && InstalledBoards[d].ModeSelectRule == 2)
      DeviceSettingsArray[d].Mode = d == 0 ? 0 : 1;
  }
  return true;
}

}  // namespace brelix

using namespace brelix;

BRELIX_EXPORT uint32_t DRV_TestStruct() {
  Trace(kTraceEntryPoints, "DRV_TestStruct");
  HostDeviceInfo* host = HostRecord.load();
  if (host == nullptr) return 0;
  if (InputRing.Storage.load() == nullptr) return Refuse(kMessageCannotAllocate, kTitleVendorOfDevice0, kTestStructNoRingLine);
  const uint32_t devices = ConfiguredDevices();
  if (HardwareBound.load() == 1 && IsHardwareMode()) {
    for (uint32_t d = 0; d < devices && HasCollectionEntry(d); ++d) {
      const RoutineTable& t = InstalledBoards[d].Routines;
      if (t.Extra14 != nullptr &&
          t.Extra14(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, host, d, &AnalogInputCollection) != 0)
        return 0;
      if (t.Extra16 != nullptr &&
          t.Extra16(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, host, d, &DigitalInputCollection) != 0)
        return 0;
    }
  }
  // A host block of 0 would divide by zero below.
  if (host->HostBlockSize == 0) return Refuse(kInvalidBufferSizeMessage, kTitleVendorOfDevice0, kLineHostBlockZero);
  if (uint64_t{host->HostBlockSize} * 2 > InputRing.Size.load()) {
    DRV_SetInputBufferSize(host->HostBlockSize * 2);
    if (InputRing.Storage.load() == nullptr) return Refuse(kMessageCannotAllocate, kTitleVendorOfDevice0, kTestStructRingLine);
  }
  if (host->SamplingRate > host->RateLimitMax) {
    host->SamplingRate = host->RateLimitMax;
    return Refuse(kRateClampMessage, kTitleVendorOfDevice0, kTestStructRateLine);
  }
  for (uint32_t& value : host->HostValues) {
    if (value == 0) value = 1;
  }
  if (host->InputRingWords != InputRing.Size.load()) DRV_SetInputBufferSize(host->InputRingWords);
  InputRing.HostBlock = host->HostBlockSize;
  const uint32_t whole = InputRing.Size.load() / host->HostBlockSize * host->HostBlockSize;
  if (whole != InputRing.Size.load()) DRV_SetInputBufferSize(whole);
  // The engine needs storage for at least one host block.
  if (!RingHoldsOneBlock()) return Refuse(kMessageCannotAllocate, kTitleVendorOfDevice0, kTestStructRingLine);
  uint32_t total = 0;
  for (uint32_t d = 0; d < devices; ++d) {
    const DeviceMapRow& row = ChannelDeviceMap.AnalogInput[d];
    DeviceSettingsArray[d].AIChannelsUsed = CountUsedAIChannels(row.FirstMaskWord, row.LastMaskWord);
    total += DeviceSettingsArray[d].AIChannelsUsed;
  }
  for (uint32_t d = 0; d < devices; ++d) {
    const BoardDescription& b = InstalledBoards[d];
    if (b.RateGridEnabled != 1 || DeviceSettingsArray[d].AIChannelsUsed == 0) continue;
    const double grid = total * b.RateMin;
    if (grid != host->SamplingRate) {
      char rate[kFormatDoubleSize];
      FormatDouble(rate, sizeof rate, b.RateMin, 4);
      ShowDriverBoxWithSuffix(kRateGridStringId, rate);
      host->SamplingRate = grid;
    }
  }
  if (devices > 0) {
    const BoardDescription& b0 = InstalledBoards[0];
    if (DeviceSettingsArray[0].AIChannelsUsed != 0 && IsScanMode(AcquisitionModeOf(0)) && b0.BufferLimitCheck == 1 &&
        InternalDriverMode.load() <= kSimulationSuggest) {
      const int32_t block = static_cast<int32_t>(
          QueryBlockSize(host->BlockSizeParameters[0], host->BlockSizeParameters[1], 1));
      const int32_t limit = static_cast<int32_t>(b0.SampleLimit);
      // A limit of 0 can never be met.
      if (limit == 0 || block / limit < 1 || block % limit != 0) {
        ShowModelBoxWithNumber(b0, kBlockMultipleStringId, b0.SampleLimit);
        return 0;
      }
    }
  }
  BlockSizeDialogPending = 1;
  return 1;
}

BRELIX_EXPORT uint32_t DRV_StartMeas() {
  uint32_t result = 0;
  if (!StartChecks(result)) return result;
  return StartSequence();
}
