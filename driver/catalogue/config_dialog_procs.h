#pragma once
// The board configuration dialog procedures that the descriptions store in DialogProc. They belong
// to the set-up dialogs; until those land, catalogue/pending_setup.cpp holds placeholders.
#include <windows.h>

namespace brelix {

INT_PTR CALLBACK BoardConfigDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK BoardConfigDioDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace brelix
