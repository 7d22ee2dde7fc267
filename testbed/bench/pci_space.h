// PCI configuration space behind configuration mechanism 1 (0xCF8 address, 0xCFC..0xCFF data).
#pragma once

#include <array>
#include <map>

#include "bench_machine.h"

namespace bench {

class PciSpace : public PortHandler {
 public:
  using Registers = std::array<DWORD, 64>;
  // False when the slot is taken.
  bool AddFunction(int bus, int device, int function, const Registers& registers);
  bool SlotTaken(int bus, int device, int function) const;

  DWORD Read(WORD port, int width) override;
  void Write(WORD port, int width, DWORD value) override;

 private:
  static int Key(int bus, int device, int function) { return bus << 8 | device << 3 | function; }
  DWORD address_ = 0;
  std::map<int, Registers> functions_;
};

}  // namespace bench
