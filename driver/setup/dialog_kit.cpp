#include "setup/dialog_kit.h"

#include <cstring>

namespace brelix {

std::atomic<uint32_t> SetupDialogGuard{0};

HFONT CreateArialFont(HWND window, int points, int weight) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  if (points == 0) points = 10;
  HDC dc = GetDC(window);
  const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(window, dc);
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.lfFaceName, "Arial");
  return CreateFontIndirectA(&font);
}

void DrawColoredStatic(HWND dialog, const DRAWITEMSTRUCT* item, HFONT font, COLORREF colour,
                       int alignment, const char* text) {
  if (font == nullptr) font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  SendMessageA(item->hwndItem, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  char className[32] = "";
  GetClassNameA(dialog, className, sizeof className);
  const WPARAM dc = reinterpret_cast<WPARAM>(item->hDC);
  const LPARAM control = reinterpret_cast<LPARAM>(item->hwndItem);
  LRESULT brush = std::strcmp(className, "VKTpDlgClass") == 0
                      ? CallWindowProcA(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, GWLP_WNDPROC)),
                                        dialog, WM_CTLCOLORSTATIC, dc, control)
                      : DefWindowProcA(dialog, WM_CTLCOLORSTATIC, dc, control);
  if (brush != 0) FillRect(item->hDC, &item->rcItem, reinterpret_cast<HBRUSH>(brush));

  SetTextColor(item->hDC, colour);
  SetBkMode(item->hDC, TRANSPARENT);
  HGDIOBJ previous = SelectObject(item->hDC, font);
  UINT format = DT_NOCLIP;
  switch (alignment) {
    case 1: format |= DT_SINGLELINE | DT_CENTER | DT_VCENTER; break;
    case 2: format |= DT_WORDBREAK | DT_CENTER; break;
    case 3: format |= DT_SINGLELINE | DT_CENTER; break;
    default: format |= DT_WORDBREAK | DT_LEFT; break;
  }
  RECT area = item->rcItem;
  DrawTextA(item->hDC, text, -1, &area, format);
  SelectObject(item->hDC, previous);
}

}  // namespace brelix
