#pragma once
#include <windows.h>

namespace brelix {

// Notice 10016: the settings file was written by another driver version.
INT_PTR CALLBACK UpdateNoticeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens notice 10016 modally over the active window.
void ShowUpdateNotice();

}  // namespace brelix
