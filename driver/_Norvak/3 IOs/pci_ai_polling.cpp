#include "pci_ai_polling.h"

#include <windows.h>

#include "binding/board_open.h"
#include "core/error_report.h"
#include "pci_ai_setup.h"

namespace brelix {

namespace {

constexpr DWORD kSettleAfterSelectMs = 2;

// Board selection, range and one conversion, under the library's lock. Every call must be
// bound; `test_config` makes a failed channel set-up fail the read.
uint32_t SelectAndConvert(const PollingEntries& entries, PollingBehaviour behaviour,
                          const DeviceSettings& device, uint16_t channel, uint16_t code, bool test_config, double* out) {
  uint16_t status = 0;
  if (!CallBound<EntryActiveBoard>(Bound(entries.active_board), &status,
                                   static_cast<uint16_t>(device.ID)) ||
      status != 0) {
    return kHardwareNotFound;
  }
  if (behaviour.settle_after_select) Sleep(kSettleAfterSelectMs);
  if (!CallBound<EntrySetChannelConfig>(Bound(entries.set_channel_config), &status, channel, code) ||
      (test_config && status != 0)) {
    return kHardwareNotFound;
  }
  float value = 0.0f;
  if (!CallBound<EntryAdPolling>(Bound(entries.ad_polling), &status, &value)) return kHardwareNotFound;
  if ((test_config || behaviour.test_read_result) && status != 0) return kHardwareNotFound;
  *out = value;
  return kErrorNone;
}

}  // namespace

uint32_t ReadSingleValue(const PollingEntries& entries, PollingBehaviour behaviour,
                         BoardDescription* R, DeviceSettings* S, uint32_t chan, double* out,
                         HostDeviceInfo* H, uint32_t dev, AiHardwareCollection* C) {
  if (!DeviceArgumentsValid(R, S, dev) || out == nullptr || H == nullptr) return kHardwareNotFound;
  const BoardDescription& board = R[dev];
  const DeviceSettings& device = S[dev];
  uint32_t first = 0, last = 0, range_index = 0;
  if (!AnalogInputWindow(device, &first, &last) || !HostRangeIndex(*H, first, chan, &range_index)) {
    return kHardwareNotFound;
  }
  uint32_t channel = chan;
  // A module's request replaces the channel only when it is for this device; other callers
  // (other devices, the test panel) keep their own channel.
  if (CollectionHolds(C, dev) && C->poll_state == static_cast<uint32_t>(PollingState::Requested) &&
      C->poll_board == dev) {
    channel = C->poll_channel;
    range_index = C->poll_range;
  }
  uint16_t code = 0;
  if (!InputRangeCode(board, device.ADRange, range_index, &code)) return kHardwareNotFound;
  BoardLibraryLock lock(board.LibraryIndex);
  return SelectAndConvert(entries, behaviour, device, static_cast<uint16_t>(channel), code,
                          false, out);
}

uint32_t ReadPolledValue(const PollingEntries& entries, PollingBehaviour behaviour,
                         BoardDescription* R, DeviceSettings* S, uint32_t chan, double* out,
                         uint32_t dev, AiHardwareCollection* C) {
  if (!DeviceArgumentsValid(R, S, dev) || out == nullptr || !CollectionHolds(C, dev) ||
      chan >= kChannelsPerBoard) {
    return kHardwareNotFound;
  }
  const BoardDescription& board = R[dev];
  const DeviceSettings& device = S[dev];
  const uint32_t range_index = C->range_index[dev][chan / kChannelsPerSlot][chan % kChannelsPerSlot];
  uint16_t code = 0;
  if (!InputRangeCode(board, device.ADRange, range_index, &code)) return kHardwareNotFound;
  BoardLibraryLock lock(board.LibraryIndex);
  return SelectAndConvert(entries, behaviour, device, static_cast<uint16_t>(chan), code, true,
                          out);
}

}  // namespace brelix
