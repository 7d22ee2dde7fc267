#pragma once
#include <windows.h>

namespace brelix {

// Centres `window` over `parent`'s client area (over the desktop without a parent), on the screen.
void CenterDialog(HWND window, HWND parent);

}  // namespace brelix
