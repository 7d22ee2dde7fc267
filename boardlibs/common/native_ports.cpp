#include "native_ports.h"

namespace boardlib {

// The port always travels in DX, so every access is one of the short in/out forms.
BYTE WINAPI NativeIn8(WORD port) {
  BYTE value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port) : "memory");
  return value;
}

WORD WINAPI NativeIn16(WORD port) {
  WORD value;
  asm volatile("inw %w1, %w0" : "=a"(value) : "d"(port) : "memory");
  return value;
}

DWORD WINAPI NativeIn32(WORD port) {
  DWORD value;
  asm volatile("inl %w1, %0" : "=a"(value) : "d"(port) : "memory");
  return value;
}

void WINAPI NativeOut8(WORD port, BYTE value) { asm volatile("outb %b0, %w1" : : "a"(value), "d"(port) : "memory"); }

void WINAPI NativeOut16(WORD port, WORD value) { asm volatile("outw %w0, %w1" : : "a"(value), "d"(port) : "memory"); }

void WINAPI NativeOut32(WORD port, DWORD value) { asm volatile("outl %0, %w1" : : "a"(value), "d"(port) : "memory"); }

}  // namespace boardlib
