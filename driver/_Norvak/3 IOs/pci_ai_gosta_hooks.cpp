// Analog input of the Gosta family: no continuous scan. Init keeps the scan set-up per device and
// programs the channels; Execute reads every enabled channel in one paced burst of a block and
// interleaves the bursts into the device's block. StagingBuffer then points at the routines' own
// area; the measurement's own area (which it may hold before Init) belongs to the measurement,
// which frees it itself, so these routines free only what they allocated.
#include <cstdlib>
#include <cstring>

#include "binding/board_open.h"
#include "catalogue/models/pci_family_hooks.h"
#include "core/error_report.h"
#include "pci_ai_polling.h"
#include "pci_ai_setup.h"

namespace brelix {

namespace {

constexpr PollingBehaviour kGostaPollingBehaviour{true, true};

uint16_t SelectBoard(const DeviceSettings& device, bool* bound) {
  uint16_t status = 0;
  *bound = CallBound<EntryActiveBoard>(Bound(kGostaPolling.active_board), &status,
                                       static_cast<uint16_t>(device.ID));
  return status;
}

// The area each device's Init allocated, until its Done (or the next Init) gives it back.
uint16_t* OwnStaging[kBoardCount];

void FreeOwnStaging(DeviceSettings& device, uint32_t dev) {
  if (OwnStaging[dev] == nullptr) return;
  if (device.StagingBuffer == OwnStaging[dev]) device.StagingBuffer = nullptr;
  std::free(OwnStaging[dev]);
  OwnStaging[dev] = nullptr;
}

}  // namespace

uint32_t InitPolling_AnalogInput_Norvak_Gosta(BoardDescription* R, DeviceSettings* S, ErrorReport* E,
                                              HostDeviceInfo*, uint32_t dev, AiHardwareCollection*) {
  if (!DeviceArgumentsValid(R, S, dev)) return kHardwareNotFound;
  return OpenBoardLibrary(R, S, E, dev) == kErrorNone ? kErrorNone : kHardwareNotFound;
}

uint32_t ReadSingle_AnalogInput_Norvak_Gosta(BoardDescription* R, DeviceSettings* S, uint32_t chan,
                                             double* out, ErrorReport*, HostDeviceInfo* H,
                                             uint32_t dev, AiHardwareCollection* C) {
  return ReadSingleValue(kGostaPolling, kGostaPollingBehaviour, R, S, chan, out, H, dev, C);
}

uint32_t ExecutePolling_AnalogInput_Norvak_Gosta(BoardDescription* R, DeviceSettings* S,
                                                 uint32_t chan, double* out, ErrorReport*,
                                                 HostDeviceInfo*, uint32_t dev,
                                                 AiHardwareCollection* C) {
  return ReadPolledValue(kGostaPolling, kGostaPollingBehaviour, R, S, chan, out, dev, C);
}

uint32_t DonePolling_AnalogInput_Norvak_Gosta BRELIX_ARGS_AnalogInputDone { return kErrorNone; }

uint32_t Init_AnalogInput_Phase_I_Norvak_Gosta(BoardDescription* R, DeviceSettings* S, ErrorReport* E,
                                               HostDeviceInfo* H, uint32_t dev,
                                               AiHardwareCollection* C) {
  if (!DeviceArgumentsValid(R, S, dev)) return kHardwareNotFound;
  BoardDescription& board = R[dev];
  DeviceSettings& device = S[dev];
  BoardLibraryLock lock(board.LibraryIndex);
  if (device.DriverInitialised != 1) {
    if (OpenBoardLibrary(R, S, E, dev) != kErrorNone) return kHardwareNotFound;
    device.DriverInitialised = 1;
  }
  bool bound = false;
  if (SelectBoard(device, &bound) != 0 || !bound) return kHardwareNotFound;

  ScanSetup setup;
  const uint32_t built = BuildScanSetup(board, device, H, C, dev, kBurstPacerClock,
                                        MultiSpeedRate::FromHostRate, &setup);
  if (built != kErrorNone) return built;
  std::memcpy(device.ScanChannelEnabled, setup.enable, sizeof(setup.enable));
  std::memcpy(device.ScanGainCodes, setup.gain, sizeof(setup.gain));
  device.ScanBlockLength = setup.block;
  device.ScanDivider = setup.divider;

  // An area of an earlier Init is given back before the new one; the measurement's stays its own.
  FreeOwnStaging(device, dev);
  OwnStaging[dev] =
      static_cast<uint16_t*>(std::calloc(size_t{setup.block_samples} + 1, sizeof(uint16_t)));
  if (OwnStaging[dev] == nullptr) return kCannotAllocate;
  device.StagingBuffer = OwnStaging[dev];

  for (uint32_t k = 0; k < kScanChannels; ++k) {
    if (device.ScanChannelEnabled[k] != 1) continue;
    uint16_t status = 0;
    if (!CallBound<EntrySetChannelConfig>(Bound(kGostaPolling.set_channel_config), &status,
                                          static_cast<uint16_t>(k), device.ScanGainCodes[k])) {
      return kHardwareNotFound;
    }
    if (status != 0) return kRateTooHigh;
  }
  return kErrorNone;
}

uint32_t Init_AnalogInput_Phase_II_Norvak_Gosta BRELIX_ARGS_AnalogInput { return kErrorNone; }
uint32_t Init_AnalogInput_Phase_III_Norvak_Gosta BRELIX_ARGS_AnalogInput { return kErrorNone; }

uint32_t Execute_AnalogInput_Norvak_Gosta(BoardDescription* R, DeviceSettings* S, ErrorReport*,
                                          HostDeviceInfo*, uint32_t dev, AiHardwareCollection*) {
  if (!DeviceArgumentsValid(R, S, dev)) return kHardwareNotFound;
  DeviceSettings& device = S[dev];
  // Only the area of this device's Init is sized for its bursts.
  if (device.StagingBuffer == nullptr || device.StagingBuffer != OwnStaging[dev] ||
      device.SampleBlock == nullptr) {
    return kHardwareNotFound;
  }
  BoardLibraryLock lock(R[dev].LibraryIndex);
  bool bound = false;
  if (SelectBoard(device, &bound) != 0 || !bound) return kHardwareNotFound;

  const uint32_t block = device.ScanBlockLength;
  uint32_t bursts = 0;
  for (uint32_t k = 0; k < kScanChannels; ++k) {
    if (device.ScanChannelEnabled[k] != 1) continue;
    // Init sized the area for every enabled channel; a changed set-up must not write past it.
    if (uint64_t{bursts + 1} * block > device.BlockSamples) return kHardwareNotFound;
    uint16_t status = 0;
    if (!CallBound<EntrySetChannelConfig>(Bound(kGostaPolling.set_channel_config), &status,
                                          static_cast<uint16_t>(k), device.ScanGainCodes[k]) ||
        !CallBound<EntryAdsPacerHex>(Bound(&BoardLibraryEntryPointTable::Gosta_AdsPacerHex), &status,
                                     device.StagingBuffer + bursts * block,
                                     static_cast<uint16_t>(block), device.ScanDivider)) {
      return kHardwareNotFound;
    }
    if (status != 0) return kRateTooHigh;
    ++bursts;
  }
  for (uint32_t k = 0; k < bursts; ++k) {
    for (uint32_t j = 0; j < block; ++j) {
      device.SampleBlock[j * bursts + k] = device.StagingBuffer[k * block + j];
    }
  }
  return kErrorNone;
}

uint32_t Execute_AnalogInput_Phase_II_Norvak_Gosta BRELIX_ARGS_AnalogInput { return kErrorNone; }

uint32_t Done_AnalogInput_Norvak_Gosta(BoardDescription*, DeviceSettings* S, ErrorReport*,
                                       uint32_t dev, AiHardwareCollection*) {
  if (S == nullptr || dev >= kBoardCount) return kErrorNone;
  FreeOwnStaging(S[dev], dev);
  return ReleaseForDevice(S, dev);
}

}  // namespace brelix
