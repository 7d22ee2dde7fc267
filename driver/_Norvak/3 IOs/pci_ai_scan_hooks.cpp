// Analog input of the families whose library runs a continuous scan in its own thread (Kodra,
// Lumet, Morsk). The routines hand the scan set-up to the library, collect finished blocks and
// stop the scan; WorkBuffer is set exactly while a scan started by them runs.
#include <cstdlib>

#include "binding/board_open.h"
#include "catalogue/models/pci_family_hooks.h"
#include "core/error_report.h"
#include "pci_ai_polling.h"
#include "pci_ai_setup.h"

namespace brelix {

namespace {

constexpr uint32_t kStartScanLine = 1657;
constexpr PollingBehaviour kScanPolling{false, false};

bool ServedCard(const DeviceSettings& device) { return device.ID < kScanCards; }

uint32_t InitPolling(BoardDescription* R, DeviceSettings* S, ErrorReport* E, uint32_t dev) {
  if (!DeviceArgumentsValid(R, S, dev)) return kHardwareNotFound;
  if (S[dev].DriverInitialised == 1) return kErrorNone;
  if (OpenBoardLibrary(R, S, E, dev) != kErrorNone) return kHardwareNotFound;
  S[dev].DriverInitialised = 1;
  return kErrorNone;
}

// Stops the device's running scan and frees its work buffer. 11 when the stop entry point is
// not bound (the buffer is freed all the same).
uint32_t StopScan(const ScanFamily& family, const BoardDescription& board, DeviceSettings& device) {
  if (device.WorkBuffer == nullptr) return kErrorNone;
  uint32_t result = kErrorNone;
  if (ServedCard(device)) {
    FARPROC stop = Bound(family.stop[device.ID]);
    if (stop != nullptr) {
      BoardLibraryLock lock(board.LibraryIndex);
      EntryAs<EntryStopScan>(stop)();
    } else {
      result = kHardwareNotFound;
    }
  }
  std::free(device.WorkBuffer);
  device.WorkBuffer = nullptr;
  return result;
}

uint32_t InitScan(const ScanFamily& family, BoardDescription* R, DeviceSettings* S, ErrorReport* E,
                  HostDeviceInfo* H, uint32_t dev, AiHardwareCollection* C) {
  if (!DeviceArgumentsValid(R, S, dev)) return kHardwareNotFound;
  BoardDescription& board = R[dev];
  DeviceSettings& device = S[dev];
  // The continuous scan serves board numbers 0 and 1 only.
  if (!ServedCard(device)) return kHardwareNotFound;
  // A scan still running from an earlier start is ended before a new one is set up.
  StopScan(family, board, device);
  BoardLibraryLock lock(board.LibraryIndex);
  if (device.DriverInitialised != 1) {
    if (OpenBoardLibrary(R, S, E, dev) != kErrorNone) return kHardwareNotFound;
    uint16_t status = 0;
    if (!CallBound<EntryActiveBoard>(Bound(family.polling.active_board), &status,
                                     static_cast<uint16_t>(device.ID)) ||
        status != 0) {
      return kHardwareNotFound;
    }
    device.DriverInitialised = 1;
  }
  ScanSetup setup;
  const uint32_t built =
      BuildScanSetup(board, device, H, C, dev, kScanPacerClock, MultiSpeedRate::FromSampleDistance,
                     &setup);
  if (built != kErrorNone) return built;
  // The buffer exists before the library's thread can deliver into it.
  void* work = std::calloc(size_t{setup.block_samples} * 4 + 4, 1);
  if (work == nullptr) return kCannotAllocate;
  uint16_t status = 0;
  if (!CallBound<EntryStartScan>(Bound(family.start_scan[device.ID]), &status, setup.divider,
                                 setup.enable, setup.gain, setup.block)) {
    std::free(work);
    return kHardwareNotFound;
  }
  if (status != 0) {
    std::free(work);
    if (!family.report_start_failure) return kHardwareNotFound;
    FillErrorReport(E, family.init_routine, family.prefix, family.start_scan_name[device.ID], status,
                    kAnalogInputSourceFile, kStartScanLine, dev);
    return kBoardLibraryFailed;
  }
  device.WorkBuffer = work;
  device.DriverInitialised = 1;
  return kErrorNone;
}

// The library's codes of a family with swapped halves: x - h for x >= h, x + h below.
void SwapCodeHalves(uint16_t* samples, uint32_t count, uint32_t adc_codes) {
  const uint32_t half = adc_codes / 2;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t x = samples[i];
    samples[i] = static_cast<uint16_t>(x >= half ? x - half : x + half);
  }
}

uint32_t ExecuteScan(const ScanFamily& family, BoardDescription* R, DeviceSettings* S, uint32_t dev) {
  if (!DeviceArgumentsValid(R, S, dev)) return kHardwareNotFound;
  DeviceSettings& device = S[dev];
  if (!ServedCard(device) || device.WorkBuffer == nullptr || device.SampleBlock == nullptr) {
    return kHardwareNotFound;
  }
  BoardLibraryLock lock(R[dev].LibraryIndex);
  uint32_t write_index = 0, read_index = 0;
  // The library leaves the status unwritten when too few samples are ready.
  uint16_t scan_status = 0;
  uint16_t result = 0;
  if (!CallBound<EntryReadStatus>(Bound(family.read_status[device.ID]), &result, device.SampleBlock,
                                  device.WorkBuffer, &write_index, &read_index, &scan_status)) {
    return kHardwareNotFound;
  }
  if (scan_status == kScanStatusFifoOverflow) return kRateTooHigh;
  if (result != 0) return kNoNewBlock;
  if (family.swap_code_halves) SwapCodeHalves(device.SampleBlock, device.BlockSamples, R[dev].AdcCodes);
  return kErrorNone;
}

uint32_t DoneScan(const ScanFamily& family, BoardDescription* R, DeviceSettings* S, uint32_t dev) {
  if (!DeviceArgumentsValid(R, S, dev)) return kErrorNone;
  // Decided by the scan's own state: the shared DriverInitialised flag may have been cleared by
  // a single-value or digital read during the run.
  const uint32_t stopped = StopScan(family, R[dev], S[dev]);
  ReleaseForDevice(S, dev);
  return stopped;
}

}  // namespace

#define BRELIX_SCAN_FAMILY_HOOKS(F, family)                                                       \
  uint32_t InitPolling_AnalogInput_Norvak_##F(BoardDescription* R, DeviceSettings* S,              \
                                              ErrorReport* E, HostDeviceInfo*, uint32_t dev,       \
                                              AiHardwareCollection*) {                             \
    return InitPolling(R, S, E, dev);                                                              \
  }                                                                                                \
  uint32_t ReadSingle_AnalogInput_Norvak_##F(BoardDescription* R, DeviceSettings* S, uint32_t chan, \
                                             double* out, ErrorReport*, HostDeviceInfo* H,         \
                                             uint32_t dev, AiHardwareCollection* C) {              \
    return ReadSingleValue(family.polling, kScanPolling, R, S, chan, out, H, dev, C);              \
  }                                                                                                \
  uint32_t ExecutePolling_AnalogInput_Norvak_##F(BoardDescription* R, DeviceSettings* S,           \
                                                 uint32_t chan, double* out, ErrorReport*,         \
                                                 HostDeviceInfo*, uint32_t dev,                    \
                                                 AiHardwareCollection* C) {                        \
    return ReadPolledValue(family.polling, kScanPolling, R, S, chan, out, dev, C);                 \
  }                                                                                                \
  uint32_t DonePolling_AnalogInput_Norvak_##F(BoardDescription*, DeviceSettings* S, ErrorReport*,  \
                                              uint32_t dev, AiHardwareCollection*) {               \
    return ReleaseForDevice(S, dev);                                                               \
  }                                                                                                \
  uint32_t Init_AnalogInput_Phase_I_Norvak_##F(BoardDescription* R, DeviceSettings* S,             \
                                               ErrorReport* E, HostDeviceInfo* H, uint32_t dev,    \
                                               AiHardwareCollection* C) {                          \
    return InitScan(family, R, S, E, H, dev, C);                                                   \
  }                                                                                                \
  uint32_t Init_AnalogInput_Phase_II_Norvak_##F BRELIX_ARGS_AnalogInput { return kErrorNone; }    \
  uint32_t Init_AnalogInput_Phase_III_Norvak_##F BRELIX_ARGS_AnalogInput { return kErrorNone; }   \
  uint32_t Execute_AnalogInput_Norvak_##F(BoardDescription* R, DeviceSettings* S, ErrorReport*,    \
                                          HostDeviceInfo*, uint32_t dev, AiHardwareCollection*) {  \
    return ExecuteScan(family, R, S, dev);                                                         \
  }                                                                                                \
  uint32_t Execute_AnalogInput_Phase_II_Norvak_##F BRELIX_ARGS_AnalogInput { return kErrorNone; } \
  uint32_t Done_AnalogInput_Norvak_##F(BoardDescription* R, DeviceSettings* S, ErrorReport*,       \
                                       uint32_t dev, AiHardwareCollection*) {                      \
    return DoneScan(family, R, S, dev);                                                            \
  }

BRELIX_SCAN_FAMILY_HOOKS(Kodra, kKodraScan)
BRELIX_SCAN_FAMILY_HOOKS(Lumet, kLumetScan)
BRELIX_SCAN_FAMILY_HOOKS(Morsk, kMorskScan)

#undef BRELIX_SCAN_FAMILY_HOOKS

}  // namespace brelix
