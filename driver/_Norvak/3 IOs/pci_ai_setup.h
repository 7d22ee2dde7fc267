#pragma once
// The scan set-up the analog-input routines of the PCI scan and burst families build at
// measurement start: which board channels take part, their range codes, the pacer divider and the
// block length, taken from the host record (driver-interface channels) or the analog-input
// collection (multi-speed channels). Every outside index is checked where it is used.
#include <cstdint>

#include "broker/hardware_collections.h"
#include "catalogue/board_description.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace brelix {

constexpr uint32_t kCannotAllocate = 6;  // message 6: the data buffer cannot be allocated
constexpr char kAnalogInputSourceFile[] = "Norvak_LeseAI";

// Pacer clocks of the families, Hz.
constexpr double kScanPacerClock = 8000000.0;   // Kodra, Lumet, Morsk
constexpr double kBurstPacerClock = 4000000.0;  // Gosta

// Where the rate of multi-speed channels comes from.
enum class MultiSpeedRate {
  FromSampleDistance,  // the collection's sample distance, shared by the device's channels
  FromHostRate,        // the host's sampling rate, as for driver-interface channels
};

struct ScanSetup {
  uint16_t enable[kScanChannels];
  uint16_t gain[kScanChannels];
  uint16_t divider;
  uint16_t block;          // scans per block
  uint32_t block_samples;  // samples of one block, all channels
};

// The divider clock / rate, truncated; false when the rate is not positive or the divider does
// not fit the pacer (below 2 or above 16 bits).
bool PacerDivider(double clock, double rate, uint16_t* divider);

// Range code of range `index` of range set `set`, truncated toward zero; false when either index
// is outside the model's tables.
bool InputRangeCode(const BoardDescription& board, uint32_t set, uint32_t index, uint16_t* code);

// The device's window of host analog-input channels: host channel 16 * first + c is device
// channel c. False when the device's map row or its mask words are out of range.
bool AnalogInputWindow(const DeviceSettings& device, uint32_t* first, uint32_t* last);

// The range index the host gives device channel `chan` (host channel 16 * first + chan); false
// when the host channel or the index is outside the host's tables.
bool HostRangeIndex(const HostDeviceInfo& host, uint32_t first, uint32_t chan, uint32_t* index);

// Builds the set-up of device `dev` (record R[dev], settings S[dev]):
//   0   built, S[dev].BlockSamples is set;
//   11  an index or a count is out of range, or a needed record is missing;
//   20  the rate cannot be paced (distance or rate <= 0, divider outside 2..65535).
uint32_t BuildScanSetup(const BoardDescription& board, DeviceSettings& device,
                        const HostDeviceInfo* H, const AiHardwareCollection* C, uint32_t dev,
                        double clock, MultiSpeedRate multi_speed_rate, ScanSetup* setup);

// The analog-input collection's per-board arrays hold the first devices only.
inline bool CollectionHolds(const AiHardwareCollection* C, uint32_t dev) {
  return C != nullptr && dev < kCollectionBoards;
}

}  // namespace brelix
