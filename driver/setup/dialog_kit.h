#pragma once
// Small window routines shared by the driver's dialogs.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace brelix {

// Set while a driver dialog handles WM_INITDIALOG: commands produced by filling controls are ignored.
extern std::atomic<uint32_t> SetupDialogGuard;

// "Arial" of `points` (0 means 10) and `weight`, sized for the window's display; 0 without a window.
HFONT CreateArialFont(HWND window, int points, int weight);

// Draws one owner-drawn static text. alignment: 1 single line centred both ways, 2 word-wrapped
// centred, 3 single line centred horizontally, else word-wrapped left-aligned.
void DrawColoredStatic(HWND dialog, const DRAWITEMSTRUCT* item, HFONT font, COLORREF colour,
                       int alignment, const char* text);

}  // namespace brelix
