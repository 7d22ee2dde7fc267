// The driver's block size: set by the host's block-size mode 1, otherwise asked once after each
// accepted host record, and recorded in Brelix.INI [Quadrel] "Blocksize".
#include "setup/block_size.h"

#include <cstdio>
#include <cstdlib>

#include "setup/device_settings.h"
#include "setup/dialog_kit.h"
#include "setup/notice_dialog.h"
#include "core/error_report.h"
#include "core/ui_seam.h"
#include "setup/setup_resource_ids.h"

namespace brelix {

std::atomic<uint32_t> DriverBlockSize{0};
std::atomic<uint32_t> BlockSizeQueryArmed{0};

namespace {
constexpr int64_t kNothingRecorded = -1;
constexpr int kBlockSizeTextLimit = 32;
// The value [Quadrel] "Blocksize" was last written with; the engine queries every pass, and only
// a change reaches the file.
std::atomic<int64_t> g_recordedBlockSize{kNothingRecorded};
}  // namespace

void ResetBlockSizeRecord() { g_recordedBlockSize = kNothingRecorded; }

uint32_t QueryBlockSize(uint32_t mode, uint32_t value, uint32_t ask) {
  if (mode == 1) {
    DriverBlockSize = value;
    return value;
  }
  if (BlockSizeQueryArmed.exchange(0) != 0 && ask != 0) {
    RunModalDialog(IDD_BLOCK_SIZE, BlockSizeDlgProc, 0);
  }
  const uint32_t size = DriverBlockSize;
  if (g_recordedBlockSize.exchange(size) != static_cast<int64_t>(size)) {
    WriteDriverIniInt("Quadrel", "Blocksize", static_cast<int32_t>(size));
  }
  return size;
}

INT_PTR CALLBACK BlockSizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      BeginNotice(dialog);
      SetupDialogGuard = 1;
      SendDlgItemMessageA(dialog, IDC_BLOCK_SIZE_EDIT, EM_LIMITTEXT, kBlockSizeTextLimit, 0);
      char text[16];
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(DriverBlockSize.load()));
      SetDlgItemTextA(dialog, IDC_BLOCK_SIZE_EDIT, text);
      SetupDialogGuard = 0;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_NOTICE_TEXT) return FALSE;
      LoadDriverString(IDS_BLOCK_SIZE_NOTICE);
      DrawNoticeText(dialog, item, SharedTextBuffer);
      return TRUE;
    }
    case WM_COMMAND:
      if (SetupDialogGuard != 0) return TRUE;
      if (LOWORD(wParam) == IDOK) {
        char text[kBlockSizeTextLimit + 1] = "";
        GetDlgItemTextA(dialog, IDC_BLOCK_SIZE_EDIT, text, sizeof text);
        const uint32_t size = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
        DriverBlockSize = size;
        WriteDriverIniInt(kSettingsSection, "Blocksize", static_cast<int32_t>(size));
        EndNotice(dialog, 1);
        return TRUE;
      }
      return TRUE;  // Cancel is not an exit
    default:
      return FALSE;
  }
}

}  // namespace brelix
