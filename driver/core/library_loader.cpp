#include "core/library_loader.h"

#include <cstring>
#include <string>

#include "core/dll_main.h"

namespace brelix {

namespace {

// The folder part of a module's path, with its trailing backslash; empty when unknown.
std::string ModuleFolder(HMODULE module) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::string folder(path, length);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool IsBareFileName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  return std::strpbrk(name, "\\/:") == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

HMODULE LoadFromFolder(const std::string& folder, const char* file_name) {
  if (folder.empty()) return nullptr;
  std::string full = folder + file_name;
  if (GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  // The library's own dependencies are looked up beside it first.
  return LoadLibraryExA(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

HMODULE LoadLibraryByName(const char* file_name, HMODULE requester) {
  if (!IsBareFileName(file_name)) return nullptr;
  HMODULE self = requester != nullptr ? requester : DriverModule();
  if (HMODULE lib = LoadFromFolder(ModuleFolder(self), file_name)) return lib;
  if (HMODULE lib = LoadFromFolder(ModuleFolder(nullptr), file_name)) return lib;
  char system_dir[MAX_PATH];
  UINT length = GetSystemDirectoryA(system_dir, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return LoadFromFolder(std::string(system_dir, length) + "\\", file_name);
}

}  // namespace brelix
