// PCI configuration mechanism 1 on ports 0xCF8 (address) and 0xCFC (data).
#pragma once

#include <windows.h>

namespace boardlib {

constexpr WORD kPciConfigAddressPort = 0xCF8;
constexpr WORD kPciConfigDataPort = 0xCFC;
constexpr WORD kPciConfigDataHighPort = 0xCFE;

// The address word; the register counts 32-bit registers.
constexpr DWORD PciConfigAddress(BYTE bus, BYTE device, BYTE function, BYTE reg) {
  return 0x80000000u | DWORD(bus) << 16 | DWORD((device << 3 | function) & 0xFF) << 8 | DWORD((reg << 2) & 0xFF);
}
static_assert(PciConfigAddress(3, 17, 0, 5) == 0x80038814u, "address encoding");

void WritePciConfigAddress(BYTE bus, BYTE device, BYTE function, BYTE reg);

// Halves of the addressed register, by 16-bit reads of 0xCFC and 0xCFE.
WORD ReadPciConfigLowWord();
WORD ReadPciConfigHighWord();

// The whole addressed register by one 32-bit read, split into its halves.
void ReadPciConfigDword(WORD* low, WORD* high);

}  // namespace boardlib
