// Loading the driver's texts from its string table.
#include <windows.h>

#include <cstring>

#include "core/dll_main.h"
#include "core/error_report.h"

namespace brelix {

namespace {

// Looks the string up in the table of one language; false when that language has no such block.
// A string table block holds 16 counted UTF-16 strings.
bool LoadStringOfLanguage(HINSTANCE module, uint32_t id, LANGID language, char* buffer,
                          size_t size) {
  HRSRC block = FindResourceExA(module, RT_STRING,
                                MAKEINTRESOURCEA((id >> 4) + 1), language);
  if (block == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, block);
  const auto* words = static_cast<const WCHAR*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (words == nullptr) return false;
  const DWORD total = SizeofResource(module, block) / sizeof(WCHAR);
  DWORD at = 0;
  for (uint32_t index = 0; index < (id & 15) && at < total; ++index) at += 1 + words[at];
  if (at >= total) return false;
  DWORD length = words[at];
  if (at + 1 + length > total) length = total - at - 1;
  if (length > size - 1) length = static_cast<DWORD>(size - 1);  // cut to the buffer
  int written = length == 0 ? 0
                            : WideCharToMultiByte(CP_ACP, 0, words + at + 1,
                                                  static_cast<int>(length), buffer,
                                                  static_cast<int>(size - 1), nullptr, nullptr);
  buffer[written > 0 ? written : 0] = '\0';
  return true;
}

}  // namespace

char SharedTextBuffer[kTextBufferSize];

void LoadDriverStringInto(uint32_t id, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  HINSTANCE module = DriverModule() != nullptr ? DriverModule() : GetModuleHandleA(nullptr);
  // The thread locale picks the table (set from the language setting at start-up); a language
  // without a table falls back to the system's own choice.
  if (LoadStringOfLanguage(module, id, LANGIDFROMLCID(GetThreadLocale()), buffer, size)) return;
  if (LoadStringA(module, id, buffer, static_cast<int>(size)) <= 0) buffer[0] = '\0';
}

void LoadDriverString(uint32_t id) {
  LoadDriverStringInto(id, SharedTextBuffer, sizeof SharedTextBuffer);
}

}  // namespace brelix
