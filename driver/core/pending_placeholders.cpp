// Placeholders for routines other parts of the driver build. Each does the least its callers rely on
// and nothing more; delete a definition here when its real one lands.
#include <cstring>
#include <string>

#include "core/driver_state.h"
#include "core/pending.h"

namespace brelix {

DeviceSettings DeviceSettingsArray[kMaxDevices];
std::atomic<uint32_t> InternalDriverMode{0};
std::atomic<int32_t> HardwareBound{0};

void WriteSharedIniString(const char* section, const char* key, const char* text) {
  if (DriverFolder[0] != '\0') {
    std::string path = std::string(DriverFolder) + "Ovrin.INI";
    WritePrivateProfileStringA(section, key, text, path.c_str());
    return;
  }
  char path[MAX_PATH + 16];
  DWORD length = GetModuleFileNameA(InstanceHandle(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  char* slash = std::strrchr(path, '\\');
  std::strcpy(slash != nullptr ? slash + 1 : path, "Ovrin.INI");
  WritePrivateProfileStringA(section, key, text, path);
}
void LoadDriverSettings() {}
uint32_t DecideDriverMode(BoardDescription*, DeviceSettings*, uint32_t) { return 1; }
void SearchHardware() {}

void ResetEngineState() {
  MeasurementRunning = 0;
  EngineStatusWord = 0;
}

INT_PTR CALLBACK SetupAssistantDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK HardwareSetupDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK CounterChannelDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace brelix
