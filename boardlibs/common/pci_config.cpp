#include "pci_config.h"

#include "hardware_access.h"

namespace boardlib {

void WritePciConfigAddress(BYTE bus, BYTE device, BYTE function, BYTE reg) {
  PortOut32(kPciConfigAddressPort, PciConfigAddress(bus, device, function, reg));
}

WORD ReadPciConfigLowWord() { return PortIn16(kPciConfigDataPort); }

WORD ReadPciConfigHighWord() { return PortIn16(kPciConfigDataHighPort); }

void ReadPciConfigDword(WORD* low, WORD* high) {
  DWORD value = PortIn32(kPciConfigDataPort);
  *low = LOWORD(value);
  *high = HIWORD(value);
}

}  // namespace boardlib
