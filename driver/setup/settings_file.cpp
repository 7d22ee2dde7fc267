// Save and load of the whole settings file.
#include <cstdio>
#include <cstring>

#include "setup/catalogue_access.h"
#include "setup/device_settings.h"
#include "core/driver_state.h"
#include "setup/settings_keys.h"
#include "setup/update_notice.h"

namespace brelix {

namespace {

constexpr char kUnknownVersion[] = "- - -";
constexpr uint32_t kNoBoard = 0xFFFFFFFFu;

class SaveVisitor : public SettingsKeyVisitor {
 public:
  void Int(const char* key, uint32_t* field) override {
    WriteDriverIniInt(kSettingsSection, key, static_cast<int32_t>(*field));
  }
  void Long(const char* key, int32_t* field) override { WriteDriverIniLong(kSettingsSection, key, *field); }
  void Word(const char* key, uint16_t* field) override { WriteDriverIniWord(kSettingsSection, key, *field); }
  void Double(const char* key, double* field) override { WriteDriverIniDouble(kSettingsSection, key, *field); }
  void Text(const char* key, char* field, uint32_t fieldSize) override {
    // Written straight from the field, never past its end.
    char text[sizeof DeviceSettings::szPfad + 1];
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(fieldSize), field);
    WriteDriverIniString(kSettingsSection, key, text);
  }
  void SharedInt(const char* section, const char* key, uint32_t* field) override {
    WriteSharedIniInt(section, key, static_cast<int32_t>(*field));
  }
};

class LoadVisitor : public SettingsKeyVisitor {
 public:
  void Int(const char* key, uint32_t* field) override { ReadDriverIniInt(kSettingsSection, key, field); }
  void Long(const char* key, int32_t* field) override { ReadDriverIniLong(kSettingsSection, key, field); }
  void Word(const char* key, uint16_t* field) override { ReadDriverIniWord(kSettingsSection, key, field); }
  void Double(const char* key, double* field) override { ReadDriverIniDouble(kSettingsSection, key, field); }
  void Text(const char* key, char* field, uint32_t fieldSize) override {
    ReadDriverIniString(kSettingsSection, key, field, fieldSize);
  }
  void SharedInt(const char* section, const char* key, uint32_t* field) override {
    ReadSharedIniInt(section, key, field);
  }
};

void BoardKey(char* key, size_t size, uint32_t n) { std::snprintf(key, size, "Board[%d]", static_cast<int>(n)); }

// A value that indexes a table of the device's description reads as 0 when outside the table.
void ClampToTable(uint32_t& value, uint32_t tableSize) {
  if (value >= tableSize) value = 0;
}

void ClampIndexFields(DeviceSettings& r, uint32_t slot) {
  const IndexLimits limits = SettingsIndexLimits();
  ClampToTable(r.ADRange, limits.inputRangeSets);
  ClampToTable(r.ADConfig, limits.inputConfigs);
  ClampToTable(r.IRQPos, limits.irqPositions);
  for (uint32_t& range : r.DARangePerChannel) ClampToTable(range, limits.outputRanges);
  if (!IsOfferedMode(slot, r.Mode)) r.Mode = 0;
}

}  // namespace

void SaveDriverSettings() {
  DeviceSettings& head = DeviceSettingsArray[0];
  WriteDriverIniString(kSettingsSection, "Drv Version", DriverNameText);
  WriteDriverIniInt(kSettingsSection, "Blocksize", static_cast<int32_t>(DriverBlockSize.load()));
  // A suggested simulation set-up happens once: the next simulation start takes the last set-up.
  if (head.DriverMode == 1 && head.DriverModeInit == 2) head.DriverModeInit = 3;

  SaveVisitor save;
  VisitGlobalKeys(save, head);
  const uint32_t count = head.NumInstalledBoards < kMaxDevices ? head.NumInstalledBoards : kMaxDevices;
  for (uint32_t n = 0; n < count; ++n) {
    DeviceSettings& r = DeviceSettingsArray[n];
    char key[32];
    BoardKey(key, sizeof key, n);
    WriteDriverIniInt(kSettingsSection, key, static_cast<int32_t>(r.Board));
    VisitDeviceKeys(save, r, n);
  }
}

void LoadDriverSettings() {
  for (uint32_t n = 0; n < kMaxDevices; ++n) {
    DeviceSettingsArray[n].ID = n;
    DeviceSettingsArray[n].ADRange = 0;
  }

  char version[kIniTextMax + 1];
  std::snprintf(version, sizeof version, "%s", kUnknownVersion);
  ReadDriverIniString(kSettingsSection, "Drv Version", version, sizeof version);
  const bool versionDiffers =
      std::strcmp(version, kUnknownVersion) != 0 && std::strcmp(version, DriverNameText) != 0;

  uint32_t blockSize = 0;
  ReadDriverIniInt(kSettingsSection, "Blocksize", &blockSize);
  DriverBlockSize = blockSize;

  DeviceSettings& head = DeviceSettingsArray[0];
  LoadVisitor load;
  VisitGlobalKeys(load, head);

  // Devices whose Board names no model are left out; the others keep their order and move up.
  const uint32_t fileCount = head.NumInstalledBoards < kSupportedDevices ? head.NumInstalledBoards
                                                                        : kSupportedDevices;
  uint32_t loaded = 0;
  for (uint32_t n = 0; n < fileCount; ++n) {
    DeviceSettings& r = DeviceSettingsArray[loaded];
    uint32_t board = kNoBoard;  // a device without a Board key is not in the file
    char key[32];
    BoardKey(key, sizeof key, n);
    ReadDriverIniInt(kSettingsSection, key, &board);
    if (!IsRegisteredBoard(board)) continue;
    r.Board = board;
    InstallCatalogueRecord(loaded, board);
    VisitDeviceKeys(load, r, n);
    ClampIndexFields(r, loaded);
    ++loaded;
  }
  for (uint32_t n = 0; n < (loaded > 0 ? loaded : 1); ++n) DeviceSettingsArray[n].NumInstalledBoards = loaded;

  if (versionDiffers) ShowUpdateNotice();
}

}  // namespace brelix
