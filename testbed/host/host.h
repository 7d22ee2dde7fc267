#pragma once
// The stand-in host: owns a zeroed device-information record, loads Brelix.dll from a chosen folder
// and binds the driver's entry points by name.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver_exports.h"

namespace quadrel {

// The folder of the running program, with a trailing backslash.
std::string ProgramFolder();

// Size of the host's device-information record in bytes.
constexpr size_t kHostRecordBytes = 34018;

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads `folder`\Brelix.dll (folder with or without a trailing backslash) and binds the 35
  // entry points. False when the file does not load; missing names are listed in MissingExports().
  bool Load(const std::string& folder);
  void Unload();
  HMODULE Module() const { return module_; }
  const DriverExports& Driver() const { return exports_; }
  const std::vector<std::string>& MissingExports() const { return missing_; }
  const std::string& Folder() const { return folder_; }

  // The record the host hands to DRV_InitDevice.
  uint8_t* Record() { return record_.data(); }

  template <class T>
  T Read(size_t offset) const {
    T value{};
    if (offset + sizeof(T) <= record_.size()) std::memcpy(&value, record_.data() + offset, sizeof(T));
    return value;
  }
  template <class T>
  void Write(size_t offset, T value) {
    if (offset + sizeof(T) <= record_.size()) std::memcpy(record_.data() + offset, &value, sizeof(T));
  }

  // A key of a settings file in the driver's folder ("" when missing).
  std::string ReadIni(const char* file, const char* section, const char* key) const;

 private:
  HMODULE module_ = nullptr;
  std::string folder_;
  DriverExports exports_;
  std::vector<std::string> missing_;
  std::vector<uint8_t> record_;
};

// Offsets of the record fields the host tool prints.
constexpr size_t kRecordSamplingRate = 24286;   // f64
constexpr size_t kRecordInputRingWords = 24550; // u32
constexpr size_t kRecordHostBlockSize = 24554;  // u32

}  // namespace quadrel
