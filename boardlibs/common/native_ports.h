// The x86 port instructions themselves. Outside a kernel they raise a privileged-instruction
// exception unless the process was granted port access (or a handler emulates them).
#pragma once

#include <windows.h>

namespace boardlib {

BYTE WINAPI NativeIn8(WORD port);
WORD WINAPI NativeIn16(WORD port);
DWORD WINAPI NativeIn32(WORD port);
void WINAPI NativeOut8(WORD port, BYTE value);
void WINAPI NativeOut16(WORD port, WORD value);
void WINAPI NativeOut32(WORD port, DWORD value);

}  // namespace boardlib
