// The INI access family: number and text forms, missing keys, and where the files land.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings_fixture.h"
#include "setup/device_settings.h"

namespace brelix_test {
namespace {

using namespace brelix;

std::string RawValue(const std::string& file, const char* section, const char* key) {
  char text[512] = "";
  GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text, file.c_str());
  return text;
}

class IniAccessTest : public DriverFolderTest {};

TEST_F(IniAccessTest, DoublesUseThreeDecimalsAndSwitchToExponentAbove100000) {
  struct Case {
    double value;
    const char* text;
    double readBack;
  };
  const Case cases[] = {
      {100000.0, "100000.000", 100000.0},
      {-100000.0, "-100000.000", -100000.0},
      {123456.7, "1.235e+005", 123500.0},
      {-250000.0, "-2.500e+005", -250000.0},
      {0.0, "0.000", 0.0},
      {2.5, "2.500", 2.5},
      {0.0004, "0.000", 0.0},
  };
  for (const Case& c : cases) {
    WriteDriverIniDouble("General", "D", c.value);
    EXPECT_EQ(RawValue(DriverIni(), "General", "D"), c.text) << c.value;
    double field = -1.0;
    ReadDriverIniDouble("General", "D", &field);
    EXPECT_DOUBLE_EQ(field, c.readBack) << c.value;
  }
}

TEST_F(IniAccessTest, DoubleReadAcceptsAnyNumberForm) {
  const char* texts[] = {"1.235e+05", "1.235E+005", "123500", " 123500.0"};
  for (const char* text : texts) {
    WritePrivateProfileStringA("General", "D", text, DriverIni().c_str());
    double field = 0.0;
    ReadDriverIniDouble("General", "D", &field);
    EXPECT_DOUBLE_EQ(field, 123500.0) << text;
  }
}

TEST_F(IniAccessTest, IntegerFormsRoundTrip) {
  WriteDriverIniInt("General", "I", -7);
  EXPECT_EQ(RawValue(DriverIni(), "General", "I"), "-7");
  uint32_t u = 0;
  ReadDriverIniInt("General", "I", &u);
  EXPECT_EQ(static_cast<int32_t>(u), -7);

  WriteDriverIniLong("General", "L", -2147483647);
  int32_t l = 0;
  ReadDriverIniLong("General", "L", &l);
  EXPECT_EQ(l, -2147483647);

  WriteDriverIniWord("General", "W", 65535);
  EXPECT_EQ(RawValue(DriverIni(), "General", "W"), "65535");
  WriteDriverIniInt("General", "W2", 70000);  // a word field keeps the low 16 bits
  uint16_t w = 0;
  ReadDriverIniWord("General", "W2", &w);
  EXPECT_EQ(w, 70000 & 0xFFFF);
}

TEST_F(IniAccessTest, MissingKeysLeaveFieldsUnchanged) {
  WriteDriverIniInt("General", "Other", 1);
  uint32_t u = 41;
  ReadDriverIniInt("General", "Missing", &u);
  EXPECT_EQ(u, 41u);
  int32_t l = -3;
  ReadDriverIniLong("General", "Missing", &l);
  EXPECT_EQ(l, -3);
  uint16_t w = 9;
  ReadDriverIniWord("General", "Missing", &w);
  EXPECT_EQ(w, 9);
  double d = 1.5;
  ReadDriverIniDouble("General", "Missing", &d);
  EXPECT_EQ(d, 1.5);
  char text[16] = "kept";
  ReadDriverIniString("General", "Missing", text, sizeof text);
  EXPECT_STREQ(text, "kept");
  uint32_t shared = 3;
  ReadSharedIniInt("SPRACHE", "TYP", &shared);
  EXPECT_EQ(shared, 3u);
}

TEST_F(IniAccessTest, TextReadsStopAt79CharactersAndAtTheField) {
  const std::string longText(300, 'x');
  WriteDriverIniString("General", "T", longText.c_str());
  EXPECT_EQ(RawValue(DriverIni(), "General", "T"), longText);  // written as it is

  char wide[256];
  std::memset(wide, 'y', sizeof wide);
  wide[0] = '\0';
  ReadDriverIniString("General", "T", wide, sizeof wide);
  EXPECT_EQ(std::string(wide), std::string(79, 'x'));

  char narrow[8] = "";
  ReadDriverIniString("General", "T", narrow, sizeof narrow);
  EXPECT_EQ(std::string(narrow), std::string(7, 'x'));
}

TEST_F(IniAccessTest, FilesLandNextToTheDriverLibraryOnly) {
  const std::string elsewhere = MakeTempFolder("brelix_cwd_");
  char previous[MAX_PATH];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.c_str()));

  char path[kIniPathSize];
  MakeIniPath(path, "Brelix.INI", sizeof path);
  EXPECT_STRCASEEQ(path, DriverIni().c_str());

  WriteDriverIniInt("General", "I", 1);
  WriteSharedIniString("General", "Drv Version", "Brelix 2.25 / x / y");
  EXPECT_TRUE(FileExists(DriverIni()));
  EXPECT_TRUE(FileExists(SharedIni()));
  EXPECT_FALSE(FileExists(elsewhere + "\\Brelix.INI"));
  EXPECT_FALSE(FileExists(elsewhere + "\\Ovrin.INI"));

  SetCurrentDirectoryA(previous);
  RemoveFolder(elsewhere);
}

TEST_F(IniAccessTest, PathThatDoesNotFitKeepsTheFolder) {
  char path[kIniPathSize];
  const std::string longName(kIniPathSize, 'n');
  MakeIniPath(path, longName.c_str(), sizeof path);
  EXPECT_STRCASEEQ(path, (Folder() + "\\").c_str());
}

}  // namespace
}  // namespace brelix_test
