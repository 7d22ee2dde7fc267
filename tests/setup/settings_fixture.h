#pragma once
// A fresh driver folder per test: a copy of Brelix.dll in a temporary folder stands for the driver
// library, so Brelix.INI and Ovrin.INI land there. Modal dialogs are answered by a recorder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brelix_test {

class DriverFolderTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  // How often each dialog template was asked for.
  static std::map<uint16_t, int>& DialogCounts();

 protected:
  void SetUp() override;
  void TearDown() override;

  std::string FolderPath(const char* name) const { return folder_ + "\\" + name; }
  std::string DriverIni() const { return FolderPath("Brelix.INI"); }
  std::string SharedIni() const { return FolderPath("Ovrin.INI"); }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  HMODULE driverCopy_ = nullptr;
};

// The lines of a text file; empty when it does not exist.
std::vector<std::string> ReadLines(const std::string& path);
bool FileExists(const std::string& path);
// A new empty folder under the temporary folder.
std::string MakeTempFolder(const char* prefix);
// Deletes the files of a folder and the folder.
void RemoveFolder(const std::string& folder);
// The folder of the test program.
std::string ProgramFolder();

}  // namespace brelix_test
