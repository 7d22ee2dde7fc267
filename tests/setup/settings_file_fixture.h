#pragma once
// Helpers of the settings-file tests: configured devices and saved configurations.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/board_catalogue.h"
#include "catalogue/board_description.h"
#include "settings_fixture.h"
#include "settings_values.h"
#include "setup/device_settings.h"
#include "setup/setup_resource_ids.h"

namespace brelix_test {

using namespace brelix;

DeviceSettings* const S = DeviceSettingsArray;

inline void ConfigureDevices(uint32_t count) {
  FillGlobalValues(S[0]);
  for (uint32_t n = 0; n < count; ++n) FillDeviceValues(S[n], n);
  for (uint32_t n = 0; n < count; ++n) S[n].NumInstalledBoards = count;
  DriverBlockSize = 4096;
}

inline void ClearSettings() { std::memset(static_cast<void*>(S), 0, sizeof DeviceSettingsArray); }

inline void SetKey(const std::string& file, const char* key, const char* value) {
  WritePrivateProfileStringA("General", key, value, file.c_str());
}

class SettingsFileTest : public DriverFolderTest {
 protected:
  // Configures `count` (1 or 3) devices and puts the files their save writes into the driver
  // folder: the checked-in copies, since a save of several devices takes seconds under Wine.
  void UseSavedConfiguration(uint32_t count) {
    ConfigureDevices(count);
    const std::string saved = ProgramFolder() + (count == 1 ? "\\setup_golden_brelix.ini"
                                                            : "\\setup_saved_three_devices.ini");
    ASSERT_TRUE(CopyFileA(saved.c_str(), DriverIni().c_str(), FALSE)) << saved;
    WriteSharedIniInt("SPRACHE", "TYP", static_cast<int32_t>(S[0].Language));
  }
};

}  // namespace brelix_test
