// The INI access family of the driver: Brelix.INI (the name that catalogue record 0 carries) and the
// shared Ovrin.INI, both in the driver library's own folder. Every call builds the path anew; the
// profile functions' results are not reported.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/dll_main.h"
#include "core/driver_state.h"
#include "setup/device_settings.h"
#include "setup/catalogue_access.h"
#include "core/number_format.h"

namespace brelix {

const char kSettingsSection[] = "General";
const char kSharedIniFileName[] = "Ovrin.INI";

// The driver's folder: the one DRV_InitDevice noted, else the folder of the library's own file.
void MakeIniPath(char* buffer, const char* fileName, uint32_t bufferSize) {
  if (buffer == nullptr || bufferSize == 0) return;
  size_t folderLength = 0;
  if (DriverFolder[0] != '\0') {
    std::snprintf(buffer, bufferSize, "%s", DriverFolder);
    folderLength = std::strlen(buffer);
  } else {
    DWORD length = GetModuleFileNameA(DriverModule(), buffer, bufferSize);
    if (length >= bufferSize) length = bufferSize - 1;
    buffer[length] = '\0';
    char* lastSeparator = std::strrchr(buffer, '\\');
    folderLength = lastSeparator != nullptr ? static_cast<size_t>(lastSeparator - buffer) + 1 : 0;
    buffer[folderLength] = '\0';
  }
  size_t nameLength = std::strlen(fileName);
  if (folderLength + nameLength + 1 > bufferSize) return;  // does not fit: the folder stays alone
  std::memcpy(buffer + folderLength, fileName, nameLength + 1);
}

namespace {

struct IniPath {
  char text[kIniPathSize];
  explicit IniPath(const char* fileName) { MakeIniPath(text, fileName, sizeof text); }
};

IniPath DriverIni() { return IniPath(DriverSettingsFileName()); }
IniPath SharedIni() { return IniPath(kSharedIniFileName); }

void WriteText(const IniPath& path, const char* section, const char* key, const char* text) {
  WritePrivateProfileStringA(section, key, text, path.text);
}

void WriteInteger(const IniPath& path, const char* section, const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WriteText(path, section, key, text);
}

uint32_t ReadInteger(const IniPath& path, const char* section, const char* key, uint32_t current) {
  return GetPrivateProfileIntA(section, key, static_cast<INT>(current), path.text);
}

// Reads a text with the buffer's current text as the default, at most min(79, bufferSize - 1)
// characters, always NUL-terminated.
void ReadText(const IniPath& path, const char* section, const char* key, char* buffer,
              uint32_t bufferSize) {
  if (buffer == nullptr || bufferSize == 0) return;
  char current[kIniTextMax + 1];
  std::snprintf(current, sizeof current, "%.*s", static_cast<int>(bufferSize - 1), buffer);
  uint32_t limit = bufferSize < kIniTextMax + 1 ? bufferSize : kIniTextMax + 1;
  char value[kIniTextMax + 1];
  GetPrivateProfileStringA(section, key, current, value, limit, path.text);
  value[limit - 1] = '\0';
  std::memcpy(buffer, value, std::strlen(value) + 1);
}

}  // namespace

void WriteDriverIniInt(const char* section, const char* key, int32_t value) {
  WriteInteger(DriverIni(), section, key, value);
}

void ReadDriverIniInt(const char* section, const char* key, uint32_t* field) {
  *field = ReadInteger(DriverIni(), section, key, *field);
}

void WriteDriverIniLong(const char* section, const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  WriteText(DriverIni(), section, key, text);
}

void ReadDriverIniLong(const char* section, const char* key, int32_t* field) {
  *field = static_cast<int32_t>(
      ReadInteger(DriverIni(), section, key, static_cast<uint32_t>(*field)));
}

void WriteDriverIniWord(const char* section, const char* key, uint16_t value) {
  WriteInteger(DriverIni(), section, key, value);
}

void ReadDriverIniWord(const char* section, const char* key, uint16_t* field) {
  *field = static_cast<uint16_t>(ReadInteger(DriverIni(), section, key, *field) & 0xFFFFu);
}

void WriteDriverIniDouble(const char* section, const char* key, double value) {
  char text[64];
  FormatDouble(text, value, 3);
  WriteText(DriverIni(), section, key, text);
}

void ReadDriverIniDouble(const char* section, const char* key, double* field) {
  char text[kIniTextMax + 1] = "";
  GetPrivateProfileStringA(section, key, "", text, sizeof text, DriverIni().text);
  if (text[0] == '\0') return;  // missing (or empty): the field keeps its value
  *field = std::strtod(text, nullptr);
}

void WriteDriverIniString(const char* section, const char* key, const char* text) {
  WriteText(DriverIni(), section, key, text);
}

void ReadDriverIniString(const char* section, const char* key, char* buffer, uint32_t bufferSize) {
  ReadText(DriverIni(), section, key, buffer, bufferSize);
}

void WriteSharedIniInt(const char* section, const char* key, int32_t value) {
  WriteInteger(SharedIni(), section, key, value);
}

void ReadSharedIniInt(const char* section, const char* key, uint32_t* field) {
  *field = ReadInteger(SharedIni(), section, key, *field);
}

void WriteSharedIniString(const char* section, const char* key, const char* text) {
  WriteText(SharedIni(), section, key, text);
}

}  // namespace brelix
