// The driver's start and end through Brelix.dll as the host loads it: the settings are read and the
// shared file is written beside the driver copy, never in the current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host.h"
#include "settings_fixture.h"

namespace brelix_test {
namespace {

TEST(DriverStartTest, SettingsFilesStayBesideTheDriverCopy) {
  const std::string folder = MakeTempFolder("brelix_start_");
  const std::string elsewhere = MakeTempFolder("brelix_start_cwd_");
  for (const char* file : {"Brelix.dll", "Pivlib.dll"}) {
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\" + file).c_str(), (folder + "\\" + file).c_str(), FALSE));
  }
  const std::string settings = folder + "\\Brelix.INI";
  WritePrivateProfileStringA("General", "Drv Version", "Brelix 2.25", settings.c_str());
  WritePrivateProfileStringA("General", "DriverMode", "1", settings.c_str());
  WritePrivateProfileStringA("General", "DriverModeInit", "2", settings.c_str());
  char previous[MAX_PATH];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.c_str()));

  {
    quadrel::Host host;
    ASSERT_TRUE(host.Load(folder));
    ASSERT_NE(host.Driver().DRV_InitDevice, nullptr);
    EXPECT_EQ(host.Driver().DRV_InitDevice(host.Record()), 1u);
    EXPECT_EQ(host.ReadIni("Ovrin.INI", "General", "Drv Version").rfind("Brelix 2.25 / ", 0), 0u);
    EXPECT_EQ(host.ReadIni("Brelix.INI", "General", "DriverModeInit"), "2");  // the start saves nothing
    EXPECT_EQ(host.Driver().DRV_KillDevice(), 1u);
    EXPECT_EQ(host.ReadIni("Ovrin.INI", "General", "Drv Version"), "- - -");
  }
  EXPECT_FALSE(FileExists(elsewhere + "\\Brelix.INI"));
  EXPECT_FALSE(FileExists(elsewhere + "\\Ovrin.INI"));

  SetCurrentDirectoryA(previous);
  RemoveFolder(elsewhere);
  RemoveFolder(folder);
}

}  // namespace
}  // namespace brelix_test
