#include "setup/update_notice.h"

#include "setup/notice_dialog.h"
#include "core/ui_seam.h"
#include "setup/setup_resource_ids.h"

namespace brelix {

INT_PTR CALLBACK UpdateNoticeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandleNoticeMessage(dialog, message, wParam, lParam, IDS_UPDATE_NOTICE);
}

void ShowUpdateNotice() { RunModalDialog(IDD_UPDATE_NOTICE, UpdateNoticeDlgProc, 0); }

}  // namespace brelix
