// What every board library shares in its exports: the calling convention, the status type, and the
// test and raw port entry points under the library's own prefix.
#pragma once

#include <windows.h>

#include "hardware_access.h"

namespace boardlib {

// Every operation that can fail answers with this; 0 is success.
using Status = WORD;
constexpr Status kSuccess = 0;

}  // namespace boardlib

// Exports are named by each library's .def file (plain names, no decoration).
#define BOARDLIB_EXPORT extern "C"

// Test entry points: each returns a - b in its own type.
#define BOARDLIB_DEFINE_TEST_ENTRY_POINTS(floatName, shortName)                          \
  BOARDLIB_EXPORT float WINAPI floatName(float a, float b) { return a - b; }             \
  BOARDLIB_EXPORT short WINAPI shortName(short a, short b) { return short(a - b); }

// Raw port entry points: one access of the named width, nothing checked.
#define BOARDLIB_DEFINE_RAW_PORT_ENTRY_POINTS(prefix)                                                       \
  BOARDLIB_EXPORT void WINAPI prefix##_OutputWord(WORD port, WORD value) { boardlib::PortOut16(port, value); } \
  BOARDLIB_EXPORT void WINAPI prefix##_OutputByte(WORD port, BYTE value) { boardlib::PortOut8(port, value); }  \
  BOARDLIB_EXPORT WORD WINAPI prefix##_InputWord(WORD port) { return boardlib::PortIn16(port); }              \
  BOARDLIB_EXPORT WORD WINAPI prefix##_InputByte(WORD port) { return boardlib::PortIn8(port); }
