#include "broker/collection_handover.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "broker/broker_binding.h"
#include "broker/broker_calls.h"
#include "catalogue/board_description.h"
#include "core/error_report.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "hostinfo/range_text.h"
#include "engine/channel_use.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

constexpr uint32_t kExpansionKindLast = 5;   // kinds 1..5 come first
constexpr uint32_t kExpansionKindTail = 6;   // then kind 6, named without the expansion's row

std::string_view FieldText(const char* field, size_t size) {
  return std::string_view(field, strnlen(field, size));
}

template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// Bounded copy with terminator into a fixed name field.
void CopyName(char (&field)[kCollectionNameLength], std::string_view text) {
  size_t length = std::min(text.size(), size_t{kCollectionNameLength - 1});
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string ModelAndNumber(const BoardDescription& board, const DeviceSettings& settings) {
  std::string name(FieldText(board.ModelText));
  name += " ID:";
  name += std::to_string(settings.ID + board.IdNumberLowest);
  return name;
}

// Vendor, a blank, model, " ID:" and the board number; a vendor of one blank is left out.
std::string BoardName(const BoardDescription& board, const DeviceSettings& settings) {
  std::string_view vendor = FieldText(board.Vendor);
  std::string name;
  if (vendor != " ") {
    name = vendor;
    name += ' ';
  }
  return name + ModelAndNumber(board, settings);
}

bool OffersInputConfiguration(BoardDescription& board) {
  for (uint32_t config = 0; config < 3; ++config)
    if (board.InputConfigOffered(config) != 0) return true;
  return false;
}

void SetAnalogInputRates(uint32_t h, double min, double max, double min_one, double max_one,
                         double further_1, double further_2) {
  AiHardwareCollection& c = AnalogInputCollection;
  c.rate_min[h] = min;
  c.rate_max[h] = max;
  c.rate_min_one_channel[h] = min_one;
  c.rate_max_one_channel[h] = max_one;
  c.further_rate_1[h] = further_1;
  c.further_rate_2[h] = further_2;
}

// The first host analog-input channel of the device's window.
uint32_t FirstHostChannel(uint32_t device) {
  return kAiChannelsPerMaskWord * ChannelDeviceMap.AnalogInput[device].FirstMaskWord;
}

void FillAnalogInputBoard(uint32_t d) {
  BoardDescription& b = InstalledBoards[d];
  const DeviceSettings& s = DeviceSettingsArray[d];
  AiHardwareCollection& c = AnalogInputCollection;
  const uint32_t mode_code = SelectedAcquisitionMode(b, s);
  switch (RateSourceOfMode(mode_code)) {
    case RateSource::Board:
      c.software_timed[d] = 0;
      SetAnalogInputRates(d, b.RateMin, b.RateMax, b.SecondRateMin, b.SecondRateMax,
                          b.LimitedRateMin, b.LimitedRateMax);
      break;
    case RateSource::Polling:
      c.software_timed[d] = 1;
      SetAnalogInputRates(d, b.PollingRateMin, b.PollingRateMax, b.PollingRateMin,
                          b.PollingRateMax, b.PollingRateMin, b.PollingRateMax);
      break;
    case RateSource::None:
      break;
  }
  CopyName(c.board_name[d], BoardName(b, s));
  c.board_index[d] = d;
  c.expansion_flag[d] = 0;
  c.device_index[d] = d;
  uint32_t channels = ConfiguredInputChannels(b, s);
  if (b.SubtractExpansionChannels == 1) channels -= std::min(channels, CountExpansionChannels(d));
  c.channel_count[d] = channels;
  const uint32_t host_channel = FirstHostChannel(d);
  for (uint32_t g = 0; g < kCollectionRanges; ++g) {
    const auto code = static_cast<int16_t>(HardwareDescriptionTable[d].AiGroup.GainCodes[g]);
    c.gain_code[d][g] = code;
    CopyName(c.range_text[d][g], ComposeGainString(host_channel, code));
  }
  c.rate_division_mode[d] = b.ModeSelectRule;
  c.board_flag[d] = b.RateLimitEnabled;
  c.block_multiple_flag[d] = b.BlockMultipleRequired;
  c.block_multiple[d] = b.BlockMultiple;
  PrePostTriggers.mode_flag[d] = mode_code == kModePrePostTrigger ? 1 : 0;
  PrePostTriggers.pre_trigger[d] = s.iPreTrigger;
  PrePostTriggers.post_trigger[d] = s.iPostTrigger;
}

// The first expansion-type row of the board whose kind is `kind`, or null.
const BoardExpansionEntry* ExpansionRow(const BoardDescription& board, uint32_t kind) {
  for (const BoardExpansionEntry& row : board.ExpansionTable)
    if (row.Kind == kind) return &row;
  return nullptr;
}

// Appends the expansion entries of kinds first..last at `position` onwards.
void FillAnalogInputExpansions(uint32_t devices, uint32_t first_kind, uint32_t last_kind,
                               uint32_t& position) {
  AiHardwareCollection& c = AnalogInputCollection;
  for (uint32_t d = 0; d < devices; ++d) {
    const BoardDescription& b = InstalledBoards[d];
    const DeviceSettings& s = DeviceSettingsArray[d];
    if (b.HasAnalogInput != 1) continue;
    for (const ExpansionEntry& x : s.Expansion) {
      if (x.iType < first_kind || x.iType > last_kind) continue;
      const BoardExpansionEntry* row = ExpansionRow(b, x.iType);
      if (row == nullptr) continue;
      if (position >= kCollectionBoards) return;  // no room: the rest is dropped
      const uint32_t h = position++;
      std::string name = ModelAndNumber(b, s);
      if (x.iType != kExpansionKindTail) {
        name += ", ";
        name += FieldText(row->Name);
        name += ", A/D ch ";
        name += std::to_string(x.iMuxInput_0_15);
      }
      CopyName(c.board_name[h], name);
      c.board_index[h] = h;
      c.expansion_flag[h] = 1;
      c.device_index[h] = d;
      c.channel_count[h] = row->Channels;
      const double rate = row->FixedRate;
      SetAnalogInputRates(h, rate, rate, rate, rate, rate, rate);
    }
  }
}

void FillAnalogInput(uint32_t devices) {
  bool board_entry[kCollectionBoards] = {};
  uint32_t count = 0;
  for (uint32_t d = 0; d < devices; ++d) {
    BoardDescription& b = InstalledBoards[d];
    if (b.HasAnalogInput != 1 || !OffersInputConfiguration(b) || b.MasterCapable != 1) continue;
    FillAnalogInputBoard(d);
    board_entry[d] = true;
    count = d + 1;
  }
  // Expansions never take the position of a configured device.
  uint32_t position = std::max(count, std::min(InstalledDeviceTotal(), kCollectionBoards));
  const uint32_t first_expansion = position;
  FillAnalogInputExpansions(devices, 1, kExpansionKindLast, position);
  FillAnalogInputExpansions(devices, kExpansionKindTail, kExpansionKindTail, position);
  if (position > first_expansion) count = position;
  // The list is not cleared with the collections: what the driver writes into it is cleared
  // wherever no board entry was written now.
  for (uint32_t h = 0; h < kCollectionBoards; ++h) {
    if (board_entry[h]) continue;
    PrePostTriggers.mode_flag[h] = 0;
    PrePostTriggers.pre_trigger[h] = 0;
    PrePostTriggers.post_trigger[h] = 0;
  }
  AnalogInputCount = count;
  PrePostTriggerCount = count;
}

void FillDigitalInput(uint32_t devices) {
  DiHardwareCollection& c = DigitalInputCollection;
  for (uint32_t d = 0; d < devices; ++d) {
    const BoardDescription& b = InstalledBoards[d];
    if (b.HasAnalogInput != 1 || b.DiPortFlags[kPortFlagMultiSpeed] == 0) continue;
    c.rate_min[d] = b.RateMin;
    c.rate_max[d] = b.RateMax;
    c.rate_min_one_channel[d] = b.SecondRateMin;
    c.rate_max_one_channel[d] = b.SecondRateMax;
    c.further_rate_1[d] = b.LimitedRateMin;
    c.further_rate_2[d] = b.LimitedRateMax;
    CopyName(c.board_name[d], BoardName(b, DeviceSettingsArray[d]));
    c.device_index[d] = d;
    c.channel_count[d] = b.MultiSpeedInputPorts;
    DigitalInputCount = d + 1;
  }
}

void FillAnalogOutput(uint32_t devices) {
  AoHardwareCollection& c = AnalogOutputCollection;
  for (uint32_t d = 0; d < devices; ++d) {
    const BoardDescription& b = InstalledBoards[d];
    const DeviceSettings& s = DeviceSettingsArray[d];
    if (b.HasAnalogInput != 1 || b.FeatureFlags[kFeatureMultiSpeedAo] == 0) continue;
    c.rate_min[d] = b.RateMin;
    c.rate_max[d] = b.RateMax;
    c.dac_code_count[d] = b.DacCodes;
    for (uint32_t channel = 0; channel < kDaChannelSettings; ++channel) {
      const RangeTableEntry& range = OutputRangeOfChannel(b, s, channel);
      c.range_low[d][channel] = range.Low;
      c.range_high[d][channel] = range.High;
    }
    CopyName(c.board_name[d], BoardName(b, s));
    c.device_index[d] = d;
    c.output_channel_count[d] = b.MultiSpeedOutputChannels;
    for (uint32_t k = 0; k < 3; ++k) c.board_value[k][d] = b.OutputBrokerWords[k];
    AnalogOutputCount = d + 1;
  }
}

void FillDigitalOutput(uint32_t devices) {
  DoHardwareCollection& c = DigitalOutputCollection;
  for (uint32_t d = 0; d < devices; ++d) {
    const BoardDescription& b = InstalledBoards[d];
    if (b.HasAnalogInput != 1 || b.DoPortFlags[kPortFlagMultiSpeed] == 0) continue;
    c.rate_min[d] = b.RateMin;
    c.rate_max[d] = b.RateMax;
    CopyName(c.board_name[d], BoardName(b, DeviceSettingsArray[d]));
    c.device_index[d] = d;
    c.channel_count[d] = b.MultiSpeedOutputPorts;
    for (uint32_t k = 0; k < 3; ++k) c.board_value[k][d] = b.DoBrokerWords[k];
    DigitalOutputCount = d + 1;
  }
}

}  // namespace

RateSource RateSourceOfMode(uint32_t mode_code) {
  switch (mode_code) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: case 1024:
      return RateSource::Board;
    case kModePolling:
      return RateSource::Polling;
    default:
      return RateSource::None;
  }
}

uint32_t ClearHardwareCollections() {
  if (!BrokerUsable()) return 0;
  std::memset(&AnalogInputCollection, 0, sizeof AnalogInputCollection);
  std::memset(&DigitalInputCollection, 0, sizeof DigitalInputCollection);
  std::memset(&AnalogOutputCollection, 0, sizeof AnalogOutputCollection);
  std::memset(&DigitalOutputCollection, 0, sizeof DigitalOutputCollection);
  AnalogInputCount = 0;
  DigitalInputCount = 0;
  AnalogOutputCount = 0;
  DigitalOutputCount = 0;
  PrePostTriggerCount = 0;
  return 1;
}

uint32_t TransmitHardwareCollections() {
  if (!BrokerUsable()) return 0;
  // Only the first ten devices have positions in the collections.
  const uint32_t devices = std::min(InstalledDeviceTotal(), kCollectionBoards);
  FillAnalogInput(devices);
  BrokerTransmitAnalogInput(BrokerMode::Put);
  BrokerTransmitPrePostTriggers(BrokerMode::Put);
  FillDigitalInput(devices);
  BrokerTransmitDigitalInput(BrokerMode::Put);
  FillAnalogOutput(devices);
  BrokerTransmitAnalogOutput(BrokerMode::Put);
  FillDigitalOutput(devices);
  BrokerTransmitDigitalOutput(BrokerMode::Put);
  char interface_number[kInterfaceNumberMax + 1];
  LoadDriverStringInto(kInterfaceNumberStringId, interface_number, sizeof interface_number);
  WriteSharedIniString("General", "Drv-Interface", interface_number);
  return 1;
}

}  // namespace brelix
