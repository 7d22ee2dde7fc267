#pragma once
// The single-value reads shared by the PCI families' polling routines.
#include <cstdint>

#include "pci_ai_entries.h"
#include "catalogue/routine_table.h"

namespace brelix {

struct PollingBehaviour {
  bool settle_after_select;  // wait after the board selection (burst family)
  bool test_read_result;     // a failed single conversion gives 11
};

// ReadSingle: device channel chan with the range the host gives it, or the module's polling
// request when that request is for this device.
uint32_t ReadSingleValue(const PollingEntries& entries, PollingBehaviour behaviour,
                         BoardDescription* R, DeviceSettings* S, uint32_t chan, double* out,
                         HostDeviceInfo* H, uint32_t dev, AiHardwareCollection* C);

// ExecutePolling: device channel chan with the range the analog-input collection gives it.
uint32_t ReadPolledValue(const PollingEntries& entries, PollingBehaviour behaviour,
                         BoardDescription* R, DeviceSettings* S, uint32_t chan, double* out,
                         uint32_t dev, AiHardwareCollection* C);

// True when R and S describe device dev.
inline bool DeviceArgumentsValid(const BoardDescription* R, const DeviceSettings* S, uint32_t dev) {
  return R != nullptr && S != nullptr && dev < kBoardCount;
}

}  // namespace brelix
