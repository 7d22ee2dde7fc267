#include "settings_fixture.h"

#include <cstring>
#include <fstream>

#include "core/dll_main.h"
#include "setup/block_size.h"
#include "setup/device_settings.h"
#include "catalogue/board_catalogue.h"
#include "core/driver_state.h"
#include "core/ui_seam.h"

namespace brelix_test {

namespace {

// Answers every dialog with 1 and counts it by template.
class RecordingRunner : public brelix::UiRunner {
 public:
  INT_PTR Run(const brelix::UiCall& call) override {
    if (call.kind == brelix::UiCallKind::Dialog) ++DriverFolderTest::DialogCounts()[call.templateId];
    return 1;
  }
};
RecordingRunner g_recorder;

}  // namespace

std::map<uint16_t, int>& DriverFolderTest::DialogCounts() {
  static std::map<uint16_t, int> counts;
  return counts;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  *std::strrchr(path, '\\') = '\0';
  return path;
}

std::string MakeTempFolder(const char* prefix) {
  static int counter = 0;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  for (;;) {
    std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "_" +
                         std::to_string(++counter);
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return folder;
  }
}

void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA((folder + "\\" + found.cFileName).c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void DriverFolderTest::SetUpTestSuite() {
  // The catalogue names the settings file and tells which Board values describe a model.
  brelix::BuildBoardCatalogue();
}

void DriverFolderTest::SetUp() {
  folder_ = MakeTempFolder("brelix_setup_");
  const std::string copy = FolderPath("Brelix.dll");
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\Brelix.dll").c_str(), copy.c_str(), FALSE));
  // Mapped only: the copy names the driver folder; its entry code never runs.
  driverCopy_ = LoadLibraryExA(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(driverCopy_, nullptr);
  brelix::SetDriverModule(driverCopy_);

  brelix::DriverFolder[0] = '\0';
  std::memset(static_cast<void*>(brelix::DeviceSettingsArray), 0, sizeof brelix::DeviceSettingsArray);
  std::strcpy(brelix::DriverNameText, "Brelix 2.25");
  brelix::DriverBlockSize = 0;
  brelix::BlockSizeQueryArmed = 0;
  brelix::ResetBlockSizeRecord();
  brelix::InternalDriverMode = 0;
  brelix::HardwareBound = 0;
  DialogCounts().clear();
  brelix::SetUiRunner(&g_recorder);
}

void DriverFolderTest::TearDown() {
  brelix::SetUiRunner(nullptr);
  brelix::SetDriverModule(GetModuleHandleA(nullptr));
  if (driverCopy_ != nullptr) FreeLibrary(driverCopy_);
  RemoveFolder(folder_);
}

}  // namespace brelix_test
