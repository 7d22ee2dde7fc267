#pragma once
// Shared pieces of the measurement start and stop.
#include <cstdint>

#include "broker/broker_calls.h"
#include "catalogue/board_description.h"
#include "core/error_report.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace brelix {

// Driver strings of the start and stop.
constexpr uint32_t kCaptionStringId = 10032;     // "Hardware driver"
constexpr uint32_t kMeasuringStringId = 10027;   // "Measuring"
constexpr uint32_t kRateGridStringId = 29;
constexpr uint32_t kSampleLimitStringId = 30;
constexpr uint32_t kBlockMultipleStringId = 38;
constexpr uint32_t kInvalidBufferSizeMessage = 3;
constexpr uint32_t kTooManyInputsMessage = 24;

// Lines of the refusals added to the start checks.
constexpr uint32_t kLineStartWhileRunning = 3;
constexpr uint32_t kLineHostBlockZero = 57;

constexpr uint32_t kMaxMultiSpeedOutputChannels = 32;

inline bool IsHardwareMode() { return InternalDriverMode.load() <= kHardwareSuggest; }
inline bool IsScanMode(uint32_t mode) {
  return mode != 0 && mode != kModePolling && mode != kModePrePostTrigger && (mode & (mode - 1)) == 0 &&
         mode <= 1024;
}
// The acquisition mode ("Mode" selects an entry of ModeList); 0 when out of range.
inline uint32_t AcquisitionModeOf(uint32_t device) {
  const uint32_t index = DeviceSettingsArray[device].Mode;
  return index < kModeListLength ? InstalledBoards[device].ModeList[index] : 0;
}
// Devices the start and stop walk: the configured ones, at most the settings array.
inline uint32_t ConfiguredDevices() {
  const uint32_t n = DeviceSettingsArray[0].NumInstalledBoards;
  return n < kMaxDevices ? n : kMaxDevices;
}
// The broker's collections serve devices 0..9 only.
inline bool HasCollectionEntry(uint32_t device) { return device < kCollectionBoards; }
// The 512 channel-use flags of a device in a collection, as one flat row.
inline const uint32_t* ChannelFlags(const ChannelWords& words, uint32_t device) {
  return &words[device][0][0];
}
// Channels a module selected: each non-zero flag counts once, at most `limit` flags are read.
uint32_t CountSelectedChannels(const ChannelWords& words, uint32_t device, uint32_t limit);
// The device's used channel count for the analog-input start (multi-speed when set).
inline uint32_t AnalogInputStartCount(const DeviceSettings& s) {
  return s.MultiSpeedAIChannels != 0 ? s.MultiSpeedAIChannels : s.AIChannelsUsed;
}
// The input-configuration channel count of the device ("AD Config"); 0 when out of range.
inline uint32_t ConfigChannelCount(uint32_t device) {
  const uint32_t config = DeviceSettingsArray[device].ADConfig;
  return config < 3 ? InstalledBoards[device].InputChannels[config] : 0;
}

// Stop-icon task-modal box over the active window.
void ShowStopBox(const char* caption, const char* text);
// Caption: the board's ModelText; text: string `id`, then `number` in decimal and ".".
void ShowModelBoxWithNumber(const BoardDescription& board, uint32_t id, uint32_t number);
// Caption string 10032 with `text` = string `id` followed by `suffix`.
void ShowDriverBoxWithSuffix(uint32_t id, const char* suffix);

// Start steps 22-40 (after the checks). Returns the start's result.
uint32_t StartSequence();
// Frees every buffer the measurement allocated and nulls the pointers to them.
void ReleaseMeasurementBuffers();
// Frees the pre/post-trigger buffers of every device.
void ReleasePrePostBuffers();

}  // namespace brelix
