// The trace library beside the driver: present, absent, incomplete, or refusing to start.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host.h"
#include "temp_folder.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TraceBinding : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.CopyFromOutput("Brelix.dll")); }
  void TearDown() override { host_.Unload(); }
  // Loads the driver, starts it, makes a few calls that trace and a few that do not, stops it.
  void RunDriver() {
    ASSERT_TRUE(host_.Load(folder_.Path()));
    const quadrel::DriverExports& driver = host_.Driver();
    ASSERT_EQ(driver.DRV_InitDevice(host_.Record()), 1u);
    driver.DRV_NewWorksheet();
    driver.DRV_GetHardwareDescription();
    driver.DRV_SetScanList(0, 0, 0);  // sends no line
    driver.DRV_GetMeasInfoEx();       // sends no line
    driver.DRV_ShowError();
    ASSERT_EQ(driver.DRV_KillDevice(), 1u);
    host_.Unload();
  }
  std::vector<std::string> Log() const { return Lines(folder_.ReadFile("ZUNLOG.LOG")); }
  norvak_test::TempFolder folder_;
  quadrel::Host host_;
};

TEST_F(TraceBinding, EnabledLibraryGetsOneLinePerTracedCall) {
  ASSERT_TRUE(folder_.CopyFromOutput("ZUNLOG.DLL", "zunlog"));
  RunDriver();
  const std::vector<std::string> expected = {
      "#StartTraceOutput",
      "30\tDRV_InitDevice",
      "30\tDRV_NewWorksheet",
      "30\tDRV_GetHardwareDescription",
      "30\tDRV_ShowError",
      "30\tDRV_KillDevice",
      // The kill releases the output buffers through their entry points, which trace too.
      "30\tDRV_SetAnalogOutputBufferMode",
      "30\tDRV_SetDigitalOutputBufferMode",
      "#StopTraceOutput",
  };
  EXPECT_EQ(Log(), expected);
}

TEST_F(TraceBinding, RefusedStartSendsNothingAndNeverStops) {
  ASSERT_TRUE(folder_.CopyFromOutput("ZUNLOG.DLL", "zunlog"));
  for (const char* answer : {"0", "2"}) {
    folder_.WriteFile("ZUNLOG.LOG", "");
    folder_.WriteFile("ZUNLOG.INI", std::string("[Zunlog]\r\nStartResult=") + answer + "\r\n");
    RunDriver();
    EXPECT_EQ(Log(), std::vector<std::string>{"#StartTraceOutput"}) << "answer " << answer;
  }
}

TEST_F(TraceBinding, IncompleteLibraryIsLoadedButNeverCalledAndUnloadedAtKill) {
  ASSERT_TRUE(folder_.CopyFromOutput("ZUNLOG.DLL", "zunlog_no_id_file"));
  ASSERT_TRUE(host_.Load(folder_.Path()));
  ASSERT_EQ(host_.Driver().DRV_InitDevice(host_.Record()), 1u);
  EXPECT_NE(GetModuleHandleA(folder_.PathOf("ZUNLOG.DLL").c_str()), nullptr);
  host_.Driver().DRV_NewWorksheet();
  ASSERT_EQ(host_.Driver().DRV_KillDevice(), 1u);
  EXPECT_EQ(GetModuleHandleA(folder_.PathOf("ZUNLOG.DLL").c_str()), nullptr);
  host_.Unload();
  EXPECT_EQ(folder_.ReadFile("ZUNLOG.LOG"), "");
}

TEST_F(TraceBinding, WithoutTheLibraryTheDriverWorksSilently) {
  RunDriver();
  EXPECT_EQ(folder_.ReadFile("ZUNLOG.LOG"), "");
  EXPECT_EQ(host_.ReadIni("Ovrin.INI", "General", "Drv Version"), "- - -");
}

}  // namespace
