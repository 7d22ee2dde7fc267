#pragma once
#include <windows.h>

namespace brelix {

// An entry point of `library` by name as a typed pointer; null when the library or name is missing.
template <class Fn>
Fn ProcAddress(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace brelix
