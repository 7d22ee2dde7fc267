#include <windows.h>

#include "core/center_dialog.h"

namespace brelix {

void CenterDialog(HWND window, HWND parent) {
  RECT own;
  if (window == nullptr || !GetWindowRect(window, &own)) return;
  RECT area;
  if (parent != nullptr && GetClientRect(parent, &area)) {
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
  } else {
    GetWindowRect(GetDesktopWindow(), &area);
  }
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  LONG left = area.left + ((area.right - area.left) - width) / 2;
  LONG top = area.top + ((area.bottom - area.top) - height) / 2;
  // Keep it on the screen.
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  if (left + width > screen.right) left = screen.right - width;
  if (top + height > screen.bottom) top = screen.bottom - height;
  if (left < screen.left) left = screen.left;
  if (top < screen.top) top = screen.top;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace brelix
