// Placeholders for routines other parts of the driver build. Each does the least its callers rely on
// and nothing more; delete a definition here when its real one lands.
#include "core/pending.h"

namespace brelix {

void SearchHardware() {}

INT_PTR CALLBACK SetupAssistantDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK HardwareSetupDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK CounterChannelDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace brelix
