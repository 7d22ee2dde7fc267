// Loading the board libraries by file name: from the driver's folder, never from the current
// directory; handle copies in every record; freeing, also after a repeated build.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "binding/entry_points.h"
#include "binding/norvak_routines.h"
#include "catalogue/board_catalogue.h"
#include "catalogue/library_names.h"
#include "catalogue/model_helpers.h"
#include "core/dll_main.h"
#include "recording_script.h"

namespace brelix {
namespace {

std::string MakeTempFolder(const char* tag) {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::string folder = std::string(base) + "norvak_" + tag + "_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder + "\\";
}

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  return std::string(path, length);
}

BoardDescription* DescribeRecordZero(BoardDescription* record) {
  ApplyCatalogueDefaults(record);
  SetText(record->ModelText, "loader");
  SetLibrary(record, kLibraryGosta, "3.0", 768.0);
  return record;
}

// The driver's folder holds Selko_D.DLL and a stand-in of the driver module itself; the current
// directory holds a planted Pexto_D.DLL.
class LibraryLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_folder_ = MakeTempFolder("driver");
    planted_folder_ = MakeTempFolder("cwd");
    ASSERT_TRUE(CopyFileA(otherlibs::FlavourPath("complete", "Wimbel_D.DLL").c_str(),
                          (driver_folder_ + "DriverStandIn.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(otherlibs::FlavourPath("complete", "Selko_D.DLL").c_str(),
                          (driver_folder_ + "Selko_D.DLL").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(otherlibs::FlavourPath("complete", "Pexto_D.DLL").c_str(),
                          (planted_folder_ + "Pexto_D.DLL").c_str(), FALSE));
    driver_module_ = LoadLibraryA((driver_folder_ + "DriverStandIn.dll").c_str());
    ASSERT_NE(driver_module_, nullptr);
    SetDriverModule(driver_module_);
    GetCurrentDirectoryA(MAX_PATH, saved_directory_);
    SetCurrentDirectoryA(planted_folder_.c_str());
  }

  void TearDown() override {
    FreeBoardLibraries();
    std::memset(BoardCatalogue, 0, sizeof(BoardCatalogue));
    SetCurrentDirectoryA(saved_directory_);
    SetDriverModule(nullptr);
    if (driver_module_ != nullptr) FreeLibrary(driver_module_);
    for (const std::string& file : {driver_folder_ + "DriverStandIn.dll", driver_folder_ + "Selko_D.DLL",
                                    planted_folder_ + "Pexto_D.DLL"}) {
      DeleteFileA(file.c_str());
    }
    RemoveDirectoryA(driver_folder_.c_str());
    RemoveDirectoryA(planted_folder_.c_str());
  }

  void Build() {
    std::memset(BoardCatalogue, 0, sizeof(BoardCatalogue));
    DescribeBoardType(0, DescribeRecordZero, 104);
    LoadBoardLibraries();
  }

  std::string driver_folder_, planted_folder_;
  HMODULE driver_module_ = nullptr;
  char saved_directory_[MAX_PATH] = {};
};

TEST_F(LibraryLoading, TheDriversFolderIsSearchedAndTheCurrentDirectoryIsNot) {
  Build();
  HMODULE selko = BoardCatalogue[0].LibraryHandles[kLibrarySelko];
  ASSERT_NE(selko, nullptr);
  EXPECT_EQ(ModulePath(selko), driver_folder_ + "Selko_D.DLL");
  EXPECT_EQ(BoardCatalogue[0].LibraryHandles[kLibraryPexto], nullptr);
  EXPECT_EQ(GetModuleHandleA((planted_folder_ + "Pexto_D.DLL").c_str()), nullptr);
}

TEST_F(LibraryLoading, EveryRecordHoldsTheHandlesAndFreeingClearsThemAll) {
  Build();
  InstalledBoards[3] = BoardCatalogue[7];
  for (uint32_t index = 0; index < kBoardCount; ++index) {
    EXPECT_EQ(BoardCatalogue[index].LibraryHandles[0], nullptr);
    for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) {
      EXPECT_EQ(BoardCatalogue[index].LibraryHandles[k], BoardCatalogue[0].LibraryHandles[k]);
    }
  }
  const std::string selko_path = driver_folder_ + "Selko_D.DLL";
  WindowsVersionCode = 104;
  BindLibraries_Norvak(BoardCatalogue, nullptr, nullptr, 0);
  ASSERT_EQ(LibraryAvailableFlags[kLibrarySelko - 1], 1u);
  FreeBoardLibraries();
  EXPECT_EQ(GetModuleHandleA(selko_path.c_str()), nullptr);
  // Nothing bound from a freed library stays behind.
  EXPECT_EQ(LibraryAvailableFlags[kLibrarySelko - 1], 0u);
  EXPECT_EQ(BoardLibraryEntryPoints.Selko_DriverInit, nullptr);
  for (uint32_t index = 0; index < kBoardCount; ++index) {
    for (HMODULE handle : BoardCatalogue[index].LibraryHandles) EXPECT_EQ(handle, nullptr);
  }
  for (HMODULE handle : InstalledBoards[3].LibraryHandles) EXPECT_EQ(handle, nullptr);
}

TEST_F(LibraryLoading, ARepeatedBuildHoldsOneReference) {
  const std::string selko_path = driver_folder_ + "Selko_D.DLL";
  BuildBoardCatalogueWithCode(104);
  // A second build as DRV_InitDevice runs it: the catalogue is rebuilt and loaded again.
  BuildBoardCatalogueWithCode(104);
  ASSERT_NE(GetModuleHandleA(selko_path.c_str()), nullptr);
  FreeBoardLibraries();
  EXPECT_EQ(GetModuleHandleA(selko_path.c_str()), nullptr) << "no reference left behind";
}

}  // namespace
}  // namespace brelix
