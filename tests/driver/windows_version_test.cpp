#include <gtest/gtest.h>

#include "core/windows_version.h"

namespace {

OSVERSIONINFOA g_answer;
BOOL g_answer_result = TRUE;

BOOL WINAPI ScriptedVersion(OSVERSIONINFOA* info) {
  *info = g_answer;
  return g_answer_result;
}

class WindowsVersionCode : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = brelix::SetWindowsVersionQuery(&ScriptedVersion); }
  void TearDown() override { brelix::SetWindowsVersionQuery(previous_); }
  brelix::WindowsVersionQuery previous_ = nullptr;
};

TEST_F(WindowsVersionCode, ClassifiesEveryRow) {
  struct Case { DWORD platform, major, minor, build; uint32_t code; };
  const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
  const DWORD kNt = VER_PLATFORM_WIN32_NT;
  const Case cases[] = {
      {k9x, 4, 0, 950, 1},   {k9x, 4, 0, 951, 2},   {k9x, 4, 0, 1080, 2}, {k9x, 4, 0, 1081, 3},
      {k9x, 4, 0, 949, 0},   {k9x, 4, 3, 1111, 3},
      {k9x, 4, 0, 0x040003B6, 1},  // the 9x build is the low 16 bits
      {k9x, 4, 10, 1998, 4}, {k9x, 4, 10, 1999, 5}, {k9x, 4, 10, 2182, 5}, {k9x, 4, 10, 2183, 6},
      {k9x, 4, 10, 2222, 6}, {k9x, 4, 10, 1997, 0},
      {k9x, 4, 90, 3000, 7}, {k9x, 4, 50, 3000, 0}, {k9x, 5, 0, 950, 0},
      {kNt, 3, 51, 1057, 101}, {kNt, 4, 0, 1381, 102}, {kNt, 5, 0, 2195, 103},
      {kNt, 5, 1, 2600, 104}, {kNt, 5, 2, 3790, 0},    {kNt, 6, 1, 7601, 0},
      {kNt, 3, 50, 807, 0},  {0, 3, 10, 0, 0},
  };
  for (const Case& c : cases) {
    g_answer = OSVERSIONINFOA{};
    g_answer.dwPlatformId = c.platform;
    g_answer.dwMajorVersion = c.major;
    g_answer.dwMinorVersion = c.minor;
    g_answer.dwBuildNumber = c.build;
    g_answer_result = TRUE;
    uint32_t code = 999;
    EXPECT_EQ(brelix::GetWindowsVersionCode(&code), 1u);
    EXPECT_EQ(code, c.code) << c.platform << " " << c.major << "." << c.minor << "." << c.build;
  }
}

TEST_F(WindowsVersionCode, FailedQueryGivesZeroAndCodeZero) {
  g_answer = OSVERSIONINFOA{};
  g_answer.dwPlatformId = VER_PLATFORM_WIN32_NT;
  g_answer.dwMajorVersion = 5;
  g_answer.dwMinorVersion = 1;
  g_answer_result = FALSE;
  uint32_t code = 999;
  EXPECT_EQ(brelix::GetWindowsVersionCode(&code), 0u);
  EXPECT_EQ(code, 0u);
}

}  // namespace
