#pragma once
// The stand-in host: owns a zeroed device-information record, loads Brelix.dll from a chosen folder
// and binds the driver's entry points by name.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver_exports.h"
#include "hostinfo/host_device_info.h"

namespace quadrel {

// The folder of the running program, with a trailing backslash.
std::string ProgramFolder();

// Size of the host's device-information record in bytes.
constexpr size_t kHostRecordBytes = sizeof(brelix::HostDeviceInfo);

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

  // The record the host hands to DRV_InitDevice (zeroed at construction).
  brelix::HostDeviceInfo* Record() { return record_.get(); }

  // Any field by its byte offset.
  template <class T>
  T Read(size_t offset) const {
    T value{};
    if (offset + sizeof(T) <= kHostRecordBytes) std::memcpy(&value, Bytes() + offset, sizeof(T));
    return value;
  }
  template <class T>
  void Write(size_t offset, T value) {
    if (offset + sizeof(T) <= kHostRecordBytes) std::memcpy(Bytes() + offset, &value, sizeof(T));
  }

  // A key of a settings file in the driver's folder ("" when missing).
  std::string ReadIni(const char* file, const char* section, const char* key) const;

 private:
  HMODULE module_ = nullptr;
  std::string folder_;
  DriverExports exports_;
  std::vector<std::string> missing_;
  uint8_t* Bytes() const { return reinterpret_cast<uint8_t*>(record_.get()); }
  std::unique_ptr<brelix::HostDeviceInfo> record_;
};

}  // namespace quadrel
