#include "setup/notice_dialog.h"

#include "core/pending.h"
#include "setup/dialog_kit.h"
#include "core/error_report.h"
#include "setup/setup_resource_ids.h"

namespace brelix {

namespace {
constexpr COLORREF kNoticeBlue = 0xFF0000;
constexpr int kNoticePoints = 8;
constexpr int kNoticeWeight = 700;

HFONT NoticeFont(HWND dialog) { return reinterpret_cast<HFONT>(GetWindowLongPtrA(dialog, DWLP_USER)); }
}  // namespace

void BeginNotice(HWND dialog) {
  SetupDialogGuard = 1;
  CenterDialog(dialog, GetWindow(dialog, GW_OWNER));
  SetWindowLongPtrA(dialog, DWLP_USER,
                    reinterpret_cast<LONG_PTR>(CreateArialFont(dialog, kNoticePoints, kNoticeWeight)));
  HWND text = GetDlgItem(dialog, IDC_NOTICE_TEXT);
  if (text != nullptr) InvalidateRect(text, nullptr, TRUE);
  SetupDialogGuard = 0;
}

void EndNotice(HWND dialog, INT_PTR result) {
  HFONT font = NoticeFont(dialog);
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
  if (font != nullptr) DeleteObject(font);
  EndDialog(dialog, result);
}

void DrawNoticeText(HWND dialog, const DRAWITEMSTRUCT* item, const char* text) {
  DrawColoredStatic(dialog, item, NoticeFont(dialog), kNoticeBlue, 0, text);
}

INT_PTR HandleNoticeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, uint32_t textId) {
  switch (message) {
    case WM_INITDIALOG:
      BeginNotice(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_NOTICE_TEXT) return FALSE;
      LoadDriverString(textId);
      DrawNoticeText(dialog, item, SharedTextBuffer);
      return TRUE;
    }
    case WM_COMMAND:
      if (SetupDialogGuard != 0) return TRUE;
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndNotice(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace brelix
