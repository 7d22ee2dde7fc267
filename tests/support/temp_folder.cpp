#include "temp_folder.h"

#include "host.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace norvak_test {

namespace {

std::atomic<unsigned> g_serial{0};

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string OutputFolder() { return quadrel::ProgramFolder(); }

TempFolder::TempFolder() {
  char base[MAX_PATH];
  DWORD length = GetTempPathA(MAX_PATH, base);
  std::string root = length > 0 && length < MAX_PATH ? std::string(base, length) : OutputFolder();
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "norvak_%lu_%u", GetCurrentProcessId(), g_serial++);
    path_ = root + name + "\\";
    if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool TempFolder::CopyFromOutput(const std::string& name, const std::string& subfolder) {
  std::string source = OutputFolder() + (subfolder.empty() ? "" : subfolder + "\\") + name;
  return CopyFileA(source.c_str(), PathOf(name).c_str(), FALSE) != FALSE;
}

bool TempFolder::WriteFile(const std::string& name, const std::string& text) {
  std::ofstream out(PathOf(name), std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string TempFolder::ReadFile(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace norvak_test
