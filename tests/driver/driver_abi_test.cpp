// The real Brelix.dll as the host meets it: copied into a folder of its own, loaded, its entry
// points found by name, started and stopped.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "host.h"
#include "temp_folder.h"

namespace {

class DriverDll : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.CopyFromOutput("Brelix.dll"));
    ASSERT_TRUE(host_.Load(folder_.Path())) << GetLastError();
  }
  void TearDown() override { host_.Unload(); }
  norvak_test::TempFolder folder_;
  quadrel::Host host_;
};

TEST_F(DriverDll, ExportsAllEntryPointsUnderTheirPlainNames) {
  EXPECT_TRUE(host_.MissingExports().empty()) << host_.MissingExports().front();

  const auto* base = reinterpret_cast<const uint8_t*>(host_.Module());
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(entry.VirtualAddress, 0u);
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  EXPECT_STREQ(reinterpret_cast<const char*>(base + exports->Name), "Brelix.dll");
  ASSERT_EQ(exports->NumberOfNames, 35u);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::set<std::string> distinct;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    const std::string name = reinterpret_cast<const char*>(base + names[i]);
    EXPECT_EQ(name.rfind("DRV_", 0), 0u) << name;
    EXPECT_EQ(name.find('@'), std::string::npos) << name;  // undecorated
    distinct.insert(name);
  }
  EXPECT_EQ(distinct.size(), 35u);
}

TEST_F(DriverDll, InitAndKillReportThroughTheSharedSettingsFile) {
  const quadrel::DriverExports& driver = host_.Driver();
  EXPECT_EQ(driver.DRV_InitDevice(nullptr), 0u);
  EXPECT_EQ(host_.ReadIni("Ovrin.INI", "General", "Drv Version"), "");

  ASSERT_EQ(driver.DRV_InitDevice(host_.Record()), 1u);
  const std::string version = host_.ReadIni("Ovrin.INI", "General", "Drv Version");
  const std::regex pattern(R"(Brelix 2\.25 / [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} / [0-9]{2}:[0-9]{2}:[0-9]{2})");
  EXPECT_TRUE(std::regex_match(version, pattern)) << version;
  EXPECT_EQ(host_.Read<double>(24286), 1000.0);  // SamplingRate
  EXPECT_EQ(host_.Read<uint32_t>(24554), 512u);   // HostBlockSize

  EXPECT_EQ(driver.DRV_SetScanList(1, 2, 3), 0u);
  EXPECT_EQ(driver.DRV_NewWorksheet(), 1u);
  EXPECT_EQ(driver.DRV_LoadWorksheet(0), 1u);
  EXPECT_EQ(driver.DRV_SaveWorksheet(0), 1u);
  void* table = driver.DRV_GetHardwareDescription();
  EXPECT_NE(table, nullptr);

  EXPECT_EQ(driver.DRV_KillDevice(), 1u);
  EXPECT_EQ(host_.ReadIni("Ovrin.INI", "General", "Drv Version"), "- - -");

  // A second start-up keeps the description table where the host found it.
  ASSERT_EQ(driver.DRV_InitDevice(host_.Record()), 1u);
  EXPECT_EQ(driver.DRV_GetHardwareDescription(), table);
  EXPECT_EQ(driver.DRV_KillDevice(), 1u);
}

TEST_F(DriverDll, SecondStartUpWithoutKillStillEndsCleanly) {
  const quadrel::DriverExports& driver = host_.Driver();
  ASSERT_EQ(driver.DRV_InitDevice(host_.Record()), 1u);
  ASSERT_EQ(driver.DRV_InitDevice(host_.Record()), 1u);
  EXPECT_EQ(driver.DRV_KillDevice(), 1u);
  EXPECT_EQ(driver.DRV_KillDevice(), 1u);  // nothing left to free
  EXPECT_EQ(host_.ReadIni("Ovrin.INI", "General", "Drv Version"), "- - -");
}

}  // namespace
