#include "host.h"

namespace quadrel {

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length < MAX_PATH ? length : 0);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : folder.substr(0, slash + 1);
}

Host::Host() : record_(std::make_unique<brelix::HostDeviceInfo>()) {}

Host::~Host() { Unload(); }

bool Host::Load(const std::string& folder) {
  Unload();
  folder_ = folder;
  if (!folder_.empty() && folder_.back() != '\\' && folder_.back() != '/') folder_ += '\\';
  module_ = LoadLibraryA((folder_ + "Brelix.dll").c_str());
  if (module_ == nullptr) return false;
#define QUADREL_BIND(result, name, params)                                                \
  exports_.name = reinterpret_cast<decltype(exports_.name)>(                              \
      reinterpret_cast<void*>(GetProcAddress(module_, #name)));                          \
  if (exports_.name == nullptr) missing_.push_back(#name);
  QUADREL_DRIVER_EXPORTS(QUADREL_BIND)
#undef QUADREL_BIND
  return true;
}

void Host::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  exports_ = DriverExports{};
  missing_.clear();
}

std::string Host::ReadIni(const char* file, const char* section, const char* key) const {
  char value[512] = "";
  GetPrivateProfileStringA(section, key, "", value, sizeof value, (folder_ + file).c_str());
  return value;
}

}  // namespace quadrel
