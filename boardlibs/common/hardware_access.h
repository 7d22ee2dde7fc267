// The one layer through which a board library touches hardware and the platform.
#pragma once

#include "hardware_seam.h"

namespace boardlib {

// The table in use: chosen once, at the first call, from the modules already loaded in the process.
const HardwareSeam& Hardware();

// True when a bench module supplied the table.
bool HardwareIsBench();

// The native table (real instructions and Win32 calls).
const HardwareSeam& NativeHardware();

inline BYTE PortIn8(WORD port) { return Hardware().in8(port); }
inline WORD PortIn16(WORD port) { return Hardware().in16(port); }
inline DWORD PortIn32(WORD port) { return Hardware().in32(port); }
inline void PortOut8(WORD port, BYTE value) { Hardware().out8(port, value); }
inline void PortOut16(WORD port, WORD value) { Hardware().out16(port, value); }
inline void PortOut32(WORD port, DWORD value) { Hardware().out32(port, value); }

inline DWORD TickCount() { return Hardware().getTickCount(); }
inline void SleepMs(DWORD milliseconds) { Hardware().sleep(milliseconds); }
inline void ConsoleLine(const char* text) { Hardware().consoleLine(text); }

// Closes a handle obtained through this layer and nulls it; a null handle is left alone.
void CloseHeldHandle(HANDLE& handle);

}  // namespace boardlib
