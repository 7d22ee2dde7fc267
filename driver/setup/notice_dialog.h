#pragma once
// The pattern the driver's notice dialogs share: a blue owner-drawn text in an 8-point bold Arial
// font, centred over the owner, closed by OK or Cancel.
#include <windows.h>

#include <cstdint>

namespace brelix {

// Handles the shared messages of a notice whose text is string `textId`. Returns TRUE when the
// message was handled.
INT_PTR HandleNoticeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, uint32_t textId);

// WM_INITDIALOG part of the pattern: guard, centre, font. The font is deleted by EndNotice.
void BeginNotice(HWND dialog);
// Deletes the notice font and ends the dialog with `result`.
void EndNotice(HWND dialog, INT_PTR result);
// Draws the owner-drawn text 9000 of a notice in blue.
void DrawNoticeText(HWND dialog, const DRAWITEMSTRUCT* item, const char* text);

}  // namespace brelix
