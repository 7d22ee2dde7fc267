// Placeholders for the board configuration dialog procedures until the set-up dialogs land.
// Delete each definition here when its real one is added.
#include "catalogue/config_dialog_procs.h"

namespace brelix {

INT_PTR CALLBACK BoardConfigDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK BoardConfigDioDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace brelix
