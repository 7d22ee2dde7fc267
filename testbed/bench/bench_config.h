// The bench INI file.
//
// [Bench]       Clock=virtual|real  PortQuantumNs=n  PerfFrequency=hz  Ports=routed|trapped  Tolvex=1|0
// [Interfaces]  <family>=instances        (default: the boards of that family placed below)
// [Board <name>] Family=Kodra  Bus=  Device=  Function=  VendorId=  DeviceId=  Bar1..Bar4=  FifoDepth=
//               Gain=low|high  HighBits=  DigitalIn=
//               Channel<n>=pattern | dc <volts> | sine <amplitude> <hz> [<offset>] | code <raw>
// [PCI <name>]  Bus=  Device=  Function=  VendorId=  DeviceId=   (answers in configuration space only)
// Numbers take C notation (0x.. for hexadecimal).
#pragma once

#include <string>

#include "norvak_bench.h"

namespace bench {

// Applies the file to the machine; false with a message naming the line at fault.
bool LoadBenchConfig(const std::string& path, std::string& error);

// "dc 1.25" and the like; false when the text is no signal.
bool ParseSignal(const std::string& text, NvBenchSignal& signal);

}  // namespace bench
