// Placeholders for routines other parts of the driver build. Each does the least its callers rely on
// and nothing more; delete a definition here when its real one lands.
#include <cstring>
#include <string>

#include "core/driver_state.h"
#include "core/pending.h"

namespace brelix {


void WriteSharedIniString(const char* section, const char* key, const char* text) {
  std::string path = std::string(DriverFolder) + "Ovrin.INI";
  WritePrivateProfileStringA(section, key, text, path.c_str());
}
void LoadDriverSettings() {}
uint32_t DecideDriverMode(BoardDescription*, DeviceSettings*, uint32_t) { return 1; }
void SearchHardware() {}

uint32_t BindMultiSpeedLibrary() { return 1; }
HMODULE PivlibHandle = nullptr;
std::atomic<uint32_t> PivlibAvailable{0};

void FillInfoStruct() {}
uint32_t FillIdentityStrings() { return 1; }

INT_PTR CALLBACK SetupAssistantDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK HardwareSetupDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK CounterChannelDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void CenterDialog(HWND, HWND) {}

}  // namespace brelix
