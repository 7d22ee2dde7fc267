#include "pci_space.h"

namespace bench {

bool PciSpace::SlotTaken(int bus, int device, int function) const {
  return functions_.count(Key(bus, device, function)) != 0;
}

bool PciSpace::AddFunction(int bus, int device, int function, const Registers& registers) {
  if (bus < 0 || bus > 255 || device < 0 || device > 31 || function < 0 || function > 7) return false;
  return functions_.emplace(Key(bus, device, function), registers).second;
}

DWORD PciSpace::Read(WORD port, int width) {
  if (port < 0xCFC) return port == 0xCF8 && width == 32 ? address_ : AllOnes(width);
  DWORD value = 0xFFFFFFFFu;
  auto found = functions_.find(int(address_ >> 8 & 0xFFFF));
  if ((address_ & 0x80000000u) != 0 && found != functions_.end()) value = found->second[address_ >> 2 & 0x3F];
  value >>= 8 * (port - 0xCFC);
  return value & AllOnes(width);
}

void PciSpace::Write(WORD port, int width, DWORD value) {
  if (port == 0xCF8 && width == 32) address_ = value;  // configuration registers are read-only here
}

}  // namespace bench
