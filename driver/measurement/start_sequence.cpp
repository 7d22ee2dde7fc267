// The measurement start after its checks: buffers, board starts in their fixed order, the
// hand-over to the broker, the running state and the engines.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "broker/meas_status.h"
#include "core/driver_state.h"
#include "core/number_format.h"
#include "measurement/engine_launch.h"
#include "measurement/measurement_state.h"
#include "measurement/input_ring.h"
#include "measurement/measurement_buffers.h"
#include "measurement/measurement_internal.h"
#include "measurement/measurement_memory.h"

namespace brelix {

namespace {

constexpr uint32_t kBytesPerAnalogSample = 8;
constexpr uint32_t kBytesPerRawSample = 4;
constexpr uint32_t kBytesPerDigitalSample = 8;
constexpr uint32_t kBytesPerRawDigitalSample = 16;
constexpr uint32_t kBytesPerPortSample = 4;
constexpr uint32_t kOutputModeDoubleBuffer = 1;
constexpr uint32_t kOutputModeSingleBuffer = 2;
constexpr double kMaxPollingRate = 5.0;

// A failed allocation or board start: the report, then the start ends with 0.
struct Refusal {
  uint32_t code = 0;
  uint32_t title = 0;
  uint32_t line = 0;
};

bool Fail(Refusal& r, uint32_t code, uint32_t title, uint32_t line) {
  r = Refusal{code, title, line};
  return false;
}

bool Allocate(void*& slot, uint64_t bytes, Refusal& r, uint32_t line) {
  slot = TakeMeasurementBlock(bytes);
  return slot != nullptr || Fail(r, kMessageCannotAllocate, kTitleVendorOfDevice0, line);
}

// A block ring of depth + 2 entries in a collection's 500 slots of the device.
bool AllocateRing(uint32_t (&ring)[kBlockRingEntries], uint32_t depth, uint64_t bytes, Refusal& r,
                  uint32_t line) {
  if (uint64_t{depth} + 2 > kBlockRingEntries) return Fail(r, kMessageCannotAllocate, kTitleVendorOfDevice0, line);
  for (uint32_t e = 0; e <= depth + 1; ++e) ring[e] = 0;
  for (uint32_t e = 0; e <= depth + 1; ++e) {
    void* block = TakeMeasurementBlock(bytes);
    if (block == nullptr) return Fail(r, kMessageCannotAllocate, kTitleVendorOfDevice0, line);
    ring[e] = BlockAddress(block);
  }
  return true;
}

bool AllocateOutputAddress(uint32_t& address, uint64_t bytes, Refusal& r, uint32_t line) {
  address = 0;
  void* block = TakeMeasurementBlock(bytes);
  if (block == nullptr) return Fail(r, kMessageCannotAllocate, kTitleVendorOfDevice0, line);
  address = BlockAddress(block);
  return true;
}

// Step 22 for one device.
bool AllocateDeviceBuffers(uint32_t d, Refusal& r) {
  DeviceSettings& s = DeviceSettingsArray[d];
  const BoardDescription& b = InstalledBoards[d];
  const bool hardware = IsHardwareMode();
  uint64_t length = 0;
  uint64_t channels = 0;
  if (s.AIChannelsUsed > 0) {
    s.DeviceBlockSize = EngineBlockSize;
    length = EngineBlockSize;
    channels = s.AIChannelsUsed;
  }
  if (s.MultiSpeedAIChannels > 0 && HasCollectionEntry(d)) {
    length = AnalogInputCollection.block_size[d];
    channels = s.MultiSpeedAIChannels;
  }
  if (channels > 0) {
    if (!hardware && !Allocate(s.SimulatedBlock, length * channels * kBytesPerAnalogSample, r, 52)) return false;
    if (s.MultiSpeedAIChannels > 0 && HasCollectionEntry(d) &&
        !AllocateRing(AnalogInputCollection.block_ring[d], AnalogInputCollection.ring_length[d],
                      length * channels * kBytesPerAnalogSample, r, 69))
      return false;
    if (b.NoSampleBuffers == 0) {
      void* raw = nullptr;
      if (!Allocate(raw, length * channels * kBytesPerRawSample, r, 324)) return false;
      s.RawBlock = static_cast<uint16_t*>(raw);
      if (!Allocate(s.StagingBlock, length * channels * kBytesPerRawSample, r, 333)) return false;
    }
  }
  if (!HasCollectionEntry(d)) return true;
  if (s.MultiSpeedDIChannels > 0) {
    const uint64_t diLength = DigitalInputCollection.block_size[d];
    if (!AllocateRing(DigitalInputCollection.block_ring[d], DigitalInputCollection.ring_length[d],
                      diLength * kBytesPerDigitalSample, r, 456))
      return false;
    if (hardware && b.DiMultiSpeedBuffers == 1) {
      void* raw = nullptr;
      if (!Allocate(raw, diLength * kBytesPerRawDigitalSample, r, 473)) return false;
      s.RawDIBlock = static_cast<uint32_t*>(raw);
      for (void*& port : s.DIPortBlocks) {
        if (!Allocate(port, diLength * kBytesPerPortSample, r, 483)) return false;
      }
    }
  }
  if (s.MultiSpeedAOChannels > 0 && hardware) {
    AoHardwareCollection& c = AnalogOutputCollection;
    const uint64_t n = s.MultiSpeedAOChannels;
    if (c.buffer_mode[d] == kOutputModeDoubleBuffer) {
      if (!AllocateOutputAddress(c.mode1_buffer[0][d], n * c.mode1_buffer_length[d] * 2, r, 518)) return false;
      if (!AllocateOutputAddress(c.mode1_buffer[1][d], n * c.mode1_buffer_length[d] * 2, r, 525)) return false;
    } else if (c.buffer_mode[d] == kOutputModeSingleBuffer) {
      if (!AllocateOutputAddress(c.mode2_buffer[d], n * c.mode2_buffer_length[d] * 4, r, 535)) return false;
    }
    if (c.buffer_mode[d] == kOutputModeDoubleBuffer || c.buffer_mode[d] == kOutputModeSingleBuffer)
      BrokerTransmitAnalogOutput(BrokerMode::Put);
  }
  if (s.MultiSpeedDOChannels > 0 && hardware) {
    DoHardwareCollection& c = DigitalOutputCollection;
    if (c.buffer_mode[d] == kOutputModeDoubleBuffer) {
      if (!AllocateOutputAddress(c.mode1_buffer[0][d], uint64_t{c.mode1_buffer_length[d]} * 4, r, 570)) return false;
      if (!AllocateOutputAddress(c.mode1_buffer[1][d], uint64_t{c.mode1_buffer_length[d]} * 4, r, 577)) return false;
    } else if (c.buffer_mode[d] == kOutputModeSingleBuffer) {
      if (!AllocateOutputAddress(c.mode2_buffer[d], uint64_t{c.mode2_buffer_length[d]} * 4, r, 587)) return false;
    }
    if (c.buffer_mode[d] == kOutputModeDoubleBuffer || c.buffer_mode[d] == kOutputModeSingleBuffer)
      BrokerTransmitDigitalOutput(BrokerMode::Put);
  }
  return true;
}

// Step 24: false when a block length is not a whole multiple the board needs.
bool BlockMultipleHolds(uint32_t d, uint32_t length) {
  const BoardDescription& b = InstalledBoards[d];
  if (b.BlockMultipleRequired != 1 || b.BlockMultiple == 0 || b.BlockMultiple >= length) return true;
  const int32_t l = static_cast<int32_t>(length);
  const int32_t m = static_cast<int32_t>(b.BlockMultiple);
  if (l / m >= 1 && l % m == 0) return true;
  ShowModelBoxWithNumber(b, kBlockMultipleStringId, b.BlockMultiple);
  return false;
}

HostDeviceInfo* Host() { return HostRecord.load(); }

// A slot call's result: non-zero refuses with the code, the device as title and the line.
bool Started(uint32_t result, uint32_t d, uint32_t line, Refusal& r) {
  return result == 0 || Fail(r, result, d, line);
}

#define BRELIX_DEVICE_ARGS InstalledBoards, DeviceSettingsArray, &DriverErrorReport, d
#define BRELIX_HOST_ARGS InstalledBoards, DeviceSettingsArray, &DriverErrorReport, Host(), d

// Steps 25-28 and 32 in the hardware modes: the board starts.
bool StartBoards(Refusal& r) {
  const uint32_t devices = ConfiguredDevices();
  const bool hardware = IsHardwareMode();
  if (hardware) {
    for (uint32_t d = 0; d < devices; ++d) {
      const RoutineTable& t = InstalledBoards[d].Routines;
      if (t.Init_Measurement != nullptr && !Started(t.Init_Measurement(BRELIX_HOST_ARGS), d, 14, r)) return false;
    }
  }
  AiHardwareCollection* aic = &AnalogInputCollection;
  for (uint32_t d = 0; d < devices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    if (AnalogInputStartCount(s) == 0) continue;
    if (s.MultiSpeedAIChannels > 0 && HasCollectionEntry(d)) {
      const uint32_t* flags = ChannelFlags(AnalogInputCollection.channel_used, d);
      const uint32_t* ranges = ChannelFlags(AnalogInputCollection.range_index, d);
      uint32_t end = 0;
      for (uint32_t c = 0; c < kChannelsPerBoard && end < kMultiSpeedChannels; ++c) {
        s.MultiSpeedRangeIndex[end] = flags[c] != 0 ? ranges[c] : 0;
        if (flags[c] != 0) ++end;
      }
    }
    const RoutineTable& t = InstalledBoards[d].Routines;
    if (!hardware || t.Init_AnalogInput_Phase_I == nullptr) continue;
    const uint32_t mode = AcquisitionModeOf(d);
    const uint32_t kind = InstalledBoards[d].AcquisitionKind;
    if (IsScanMode(mode) && kind == 0) {
      if (s.AIPhaseStarted[0] != 1) {
        const uint32_t result = t.Init_AnalogInput_Phase_I(BRELIX_HOST_ARGS, aic);
        s.AIPhaseStarted[0] = 1;
        if (!Started(result, d, 84, r)) return false;
      }
    } else if (IsScanMode(mode) && kind == 1) {
      if (!Started(t.InitPolling_AnalogInput(BRELIX_HOST_ARGS, aic), d, 88, r)) return false;
    } else if (mode == kModePolling) {
      if (!Started(t.InitPolling_AnalogInput(BRELIX_HOST_ARGS, aic), d, 96, r)) return false;
    }
  }
  if (hardware) {
    for (uint32_t d = 0; d < devices; ++d) {
      DeviceSettings& s = DeviceSettingsArray[d];
      const RoutineTable& t = InstalledBoards[d].Routines;
      if (AnalogInputStartCount(s) != 0 && IsScanMode(AcquisitionModeOf(d)) && InstalledBoards[d].AcquisitionKind == 0 &&
          s.AIPhaseStarted[1] != 1 && t.Init_AnalogInput_Phase_II != nullptr) {
        const uint32_t result = t.Init_AnalogInput_Phase_II(BRELIX_HOST_ARGS, aic);
        s.AIPhaseStarted[1] = 1;
        if (!Started(result, d, 152, r)) return false;
      }
      if (s.AOChannelsUsed > 0 && t.Init_AnalogOutput != nullptr &&
          !Started(t.Init_AnalogOutput(BRELIX_DEVICE_ARGS), d, 184, r))
        return false;
      if (s.DIPortsUsed > 0 && t.Init_DigitalInput != nullptr) {
        if (!Started(t.Init_DigitalInput(BRELIX_DEVICE_ARGS), d, 204, r)) return false;
        if (t.Init_DigitalInput_Port != nullptr && !Started(t.Init_DigitalInput_Port(BRELIX_DEVICE_ARGS), d, 206, r))
          return false;
      }
      if (s.DOPortsUsed > 0 && t.Init_DigitalOutput != nullptr) {
        if (!Started(t.Init_DigitalOutput(BRELIX_DEVICE_ARGS), d, 226, r)) return false;
        if (t.Init_DigitalOutput_Port != nullptr && !Started(t.Init_DigitalOutput_Port(BRELIX_DEVICE_ARGS), d, 228, r))
          return false;
      }
      if (s.CounterInputsUsed > 0 && t.Init_Counter_V0 != nullptr) {
        if (!Started(t.Init_Counter_V0(BRELIX_DEVICE_ARGS), d, 248, r)) return false;
        if (t.Init_Counter_V1 != nullptr && !Started(t.Init_Counter_V1(BRELIX_DEVICE_ARGS), d, 268, r)) return false;
      }
      if (s.CounterOutputsUsed > 0 && t.Init_Counter_V2 != nullptr && t.Init_Counter_V3 != nullptr &&
          t.Init_Counter_V4 != nullptr) {
        if (!Started(t.Init_Counter_V2(BRELIX_HOST_ARGS), d, 291, r)) return false;
        if (!Started(t.Init_Counter_V3(BRELIX_HOST_ARGS), d, 294, r)) return false;
        if (!Started(t.Init_Counter_V4(BRELIX_HOST_ARGS), d, 297, r)) return false;
      }
      if (!HasCollectionEntry(d)) continue;
      if (s.MultiSpeedDIChannels > 0 && t.Init_DigitalInput_MultiSpeed != nullptr &&
          !Started(t.Init_DigitalInput_MultiSpeed(BRELIX_HOST_ARGS, &DigitalInputCollection), d, 317, r))
        return false;
      if (s.MultiSpeedAOChannels > 0) {
        const uint32_t mode = AnalogOutputCollection.buffer_mode[d];
        if (mode == kOutputModeDoubleBuffer && t.Init_AnalogOutput_MultiSpeed1 != nullptr &&
            !Started(t.Init_AnalogOutput_MultiSpeed1(BRELIX_HOST_ARGS, &AnalogOutputCollection), d, 344, r))
          return false;
        if (mode == kOutputModeSingleBuffer && t.Init_AnalogOutput_MultiSpeed2 != nullptr &&
            !Started(t.Init_AnalogOutput_MultiSpeed2(BRELIX_HOST_ARGS, &AnalogOutputCollection), d, 351, r))
          return false;
      }
      if (s.MultiSpeedDOChannels > 0 && t.Init_DigitalOutput_MultiSpeed2 != nullptr) {
        const uint32_t mode = DigitalOutputCollection.buffer_mode[d];
        if (mode == kOutputModeDoubleBuffer && t.Init_DigitalOutput_MultiSpeed1 != nullptr &&
            !Started(t.Init_DigitalOutput_MultiSpeed1(BRELIX_HOST_ARGS, &DigitalOutputCollection), d, 383, r))
          return false;
        if (mode == kOutputModeSingleBuffer &&
            !Started(t.Init_DigitalOutput_MultiSpeed2(BRELIX_HOST_ARGS, &DigitalOutputCollection), d, 390, r))
          return false;
      }
    }
  }
  InputRingPolling = 0;
  for (uint32_t d = 0; d < devices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    const RoutineTable& t = InstalledBoards[d].Routines;
    if (AnalogInputStartCount(s) == 0 || t.Init_AnalogInput_Phase_III == nullptr) continue;
    const uint32_t mode = AcquisitionModeOf(d);
    if (hardware && IsScanMode(mode) && InstalledBoards[d].AcquisitionKind == 0 && s.AIPhaseStarted[2] != 1) {
      const uint32_t result = t.Init_AnalogInput_Phase_III(BRELIX_HOST_ARGS, aic);
      s.AIPhaseStarted[2] = 1;
      if (!Started(result, d, 448, r)) return false;
    }
    if (mode == kModePolling && s.AIChannelsUsed > 0) InputRingPolling = 1;
  }
  return true;
}

// A device that delivers host analog blocks: the engine would write the input ring while the
// host's polling read writes it too, so polling does not mix with it.
bool BlockDeviceBesidePolling() {
  const uint32_t devices = ConfiguredDevices();
  for (uint32_t d = 0; d < devices; ++d) {
    if (DeviceSettingsArray[d].AIChannelsUsed > 0 && IsScanMode(AcquisitionModeOf(d)) &&
        InstalledBoards[d].AcquisitionKind == 0)
      return true;
  }
  return false;
}

// Step 31: the expansions the multi-speed modules use.
void CountExpansions() {
  const uint32_t devices = ConfiguredDevices();
  for (uint32_t e = 0; e < kCollectionBoards; ++e) {
    if (AnalogInputCollection.expansion_flag[e] != 1 ||
        AnalogInputCollection.board_time_base_id[e] < kAiExpansionTimeBaseBase)
      continue;
    const uint32_t device = AnalogInputCollection.device_index[e];
    if (device >= devices || !HasCollectionEntry(device)) continue;
    const uint32_t sum = CountSelectedChannels(AnalogInputCollection.channel_used, e, kMultiSpeedChannels);
    ExpansionEntry& entry = DeviceSettingsArray[device].Expansion[0];
    entry.ExpansionChannelCount += sum;
    entry.ExpansionCollectionEntry = e;
    if (entry.ExpansionChannelCount != 0) AnyAIInUse = 1;
  }
}

// Step 32.
bool StartExpansions(Refusal& r) {
  const uint32_t devices = ConfiguredDevices();
  for (uint32_t d = 0; d < devices && HasCollectionEntry(d); ++d) {
    const RoutineTable& t = InstalledBoards[d].Routines;
    for (const ExpansionEntry& entry : DeviceSettingsArray[d].Expansion) {
      if (entry.ExpansionChannelCount == 0 || t.Start_AnalogInput == nullptr) continue;
      if (InstalledBoards[d].SequentialChannelsRequired == 1) {
        const uint32_t e = entry.ExpansionCollectionEntry < kCollectionBoards ? entry.ExpansionCollectionEntry : 0;
        const uint32_t* flags = ChannelFlags(AnalogInputCollection.channel_used, e);
        for (uint32_t i = 0; i < entry.ExpansionChannelCount && i < kChannelsPerBoard; ++i) {
          if (flags[i] != 1) return Fail(r, 17, d, 54);
        }
      }
      if (IsHardwareMode() && !Started(t.Start_AnalogInput(BRELIX_HOST_ARGS, &AnalogInputCollection), d, 74, r))
        return false;
    }
  }
  return true;
}

// Step 33: pre/post-trigger buffers on the C heap; an earlier start's buffers are freed first.
bool AllocatePrePostBuffers(Refusal& r) {
  if (!IsHardwareMode()) return true;
  const uint32_t devices = ConfiguredDevices();
  for (uint32_t d = 0; d < devices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    if (s.PrePostAIChannels == 0) continue;
    FreeHeapBlock(s.PrePostSampleBuffer);
    FreeHeapBlock(s.PrePostWorkBuffer);
    s.PrePostSampleBuffer = s.PrePostWorkBuffer = nullptr;
    const uint64_t samples = uint64_t{s.iPreTrigger} + s.iPostTrigger;
    s.PrePostSampleBuffer = AllocateHeapBlock(samples + InstalledBoards[d].TriggerExtraSamples, 2);
    if (s.PrePostSampleBuffer == nullptr) return Fail(r, kMessageCannotAllocate, kTitleVendorOfDevice0, 20);
    s.PrePostWorkBuffer = AllocateHeapBlock(samples, 4);
    if (s.PrePostWorkBuffer == nullptr) return Fail(r, kMessageCannotAllocate, kTitleVendorOfDevice0, 30);
  }
  return true;
}

#undef BRELIX_DEVICE_ARGS
#undef BRELIX_HOST_ARGS

}  // namespace

uint32_t StartSequence() {
  HostDeviceInfo* host = HostRecord.load();
  const uint32_t devices = ConfiguredDevices();
  Refusal r;
  // Until a board is started nothing else holds the buffers, so a refusal frees them at once;
  // after the board starts the stop frees them once the done routines have run.
  for (uint32_t d = 0; d < devices; ++d) {
    if (!AllocateDeviceBuffers(d, r)) {
      ReleaseMeasurementBuffers();
      return ReportError(r.code, r.title, r.line), 0;
    }
  }
  EngineBuffersReady = 1;
  for (uint32_t d = 0; d < devices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    if (s.AIChannelsUsed > 0) s.DeviceBlockSize = EngineBlockSize;
    if ((s.AIChannelsUsed > 0 && !BlockMultipleHolds(d, EngineBlockSize)) ||
        (s.MultiSpeedAIChannels > 0 && HasCollectionEntry(d) &&
         !BlockMultipleHolds(d, AnalogInputCollection.block_size[d]))) {
      ReleaseMeasurementBuffers();
      return 0;
    }
  }
  if (!StartBoards(r)) return ReportError(r.code, r.title, r.line), 0;
  if (devices > 0) {
    const DeviceSettings& s0 = DeviceSettingsArray[0];
    const BoardDescription& b0 = InstalledBoards[0];
    if (s0.AIChannelsUsed > 0 && b0.SampleLimitEnabled == 1 &&
        uint64_t{EngineBlockSize} * s0.AIChannelsUsed > b0.SampleLimit) {
      char limit[kFormatDoubleSize];
      FormatDouble(limit, sizeof limit, static_cast<double>(b0.SampleLimit / s0.AIChannelsUsed), 0);
      ShowDriverBoxWithSuffix(kSampleLimitStringId, limit);
      return 0;
    }
  }
  if (InputRingPolling.load() == 1 &&
      (EngineBlockSize != 1 || ScanRowCount == 0 || host->SamplingRate / ScanRowCount > kMaxPollingRate ||
       BlockDeviceBesidePolling()))
    return ReportError(45, kTitleVendorOfDevice0, 47), 0;
  CountExpansions();
  if (!StartExpansions(r) || !AllocatePrePostBuffers(r)) return ReportError(r.code, r.title, r.line), 0;
  BrokerTransmitAnalogInput(BrokerMode::Put);
  BrokerTransmitPrePostTriggers(BrokerMode::Put);
  BrokerTransmitDigitalInput(BrokerMode::Put);
  MeasurementRunning = 1;
  EngineStatusWord = kStatusMeasuring;
  char text[kTextBufferSize] = "";
  LoadDriverStringInto(kMeasuringStringId, text, sizeof text);
  std::memset(MeasStatusRecord.StateText, 0, kStateTextLength);
  std::memcpy(MeasStatusRecord.StateText, text, std::min<size_t>(std::strlen(text), kStateTextLength));
  MeasStatusRecord.StateTextEnd = 0;
  StopRequest = 0;
  ThreadAlive[kEngineAI] = 0;
  LaunchEngines();
  return 1;
}

}  // namespace brelix
