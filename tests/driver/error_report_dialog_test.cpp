// Dialog 10005 as a real modal dialog under the product runner: a helper thread finds it, reads
// its controls, tries Escape and the close box (it must stay open), then presses OK.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/ui_seam.h"
#include "recording_ui_runner.h"

namespace {

struct Observation {
  const char* caption = nullptr;
  DWORD ownerThread = 0;  // only windows of the reporting thread count
  std::atomic<bool> found{false};
  std::atomic<bool> stayedOpen{false};
  std::atomic<bool> reportReturned{false};
  norvak_test::DialogSnapshot snapshot;
  bool topmost = false;
};

HWND WaitForWindow(const char* caption, DWORD thread) {
  for (int tries = 0; tries < 600; ++tries) {  // up to 30 s
    HWND window = FindWindowA(reinterpret_cast<LPCSTR>(32770), caption);
    if (window != nullptr && GetWindowThreadProcessId(window, nullptr) == thread) return window;
    Sleep(50);
  }
  return nullptr;
}

BOOL CALLBACK EndOneDialog(HWND window, LPARAM) {
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, "#32770") == 0) PostMessageA(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// A dialog under another caption would keep the reporting thread in its modal loop for good: end
// whatever dialog that thread shows, so the test fails instead of hanging.
void EndDialogsOfThread(DWORD thread) { EnumThreadWindows(thread, EndOneDialog, 0); }

DWORD WINAPI DriveDialog(void* param) {
  auto* seen = static_cast<Observation*>(param);
  HWND dialog = WaitForWindow(seen->caption, seen->ownerThread);
  if (dialog == nullptr) {
    for (int tries = 0; tries < 600 && !seen->reportReturned; ++tries) {  // up to 30 s
      EndDialogsOfThread(seen->ownerThread);
      Sleep(50);
    }
    return 1;
  }
  seen->found = true;
  seen->snapshot = norvak_test::SnapshotOf(dialog);
  seen->topmost = (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // Escape
  SendMessageA(dialog, WM_CLOSE, 0, 0);           // the close box
  Sleep(200);
  seen->stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  // Should the click get lost, end it anyway so the test cannot hang.
  for (int tries = 0; tries < 100 && IsWindow(dialog); ++tries) Sleep(50);
  if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  return 0;
}

class RealReportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(brelix::DriverNameText, "Brelix 2.25");
    brelix::DriverStringId = 30007;
    std::memset(&brelix::InstalledBoards[0], 0, sizeof brelix::InstalledBoards[0]);
    std::strcpy(brelix::InstalledBoards[0].Vendor, "Norvak Co.,LTD");
  }
  void TearDown() override {
    SetThreadLocale(1033);
    std::memset(&brelix::InstalledBoards[0], 0, sizeof brelix::InstalledBoards[0]);
  }
  // Reports `code` while the helper thread drives the dialog; returns what it saw.
  void ReportAndDrive(const char* caption, uint32_t code) {
    seen_.caption = caption;
    HANDLE helper = CreateThread(nullptr, 0, DriveDialog, &seen_, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(helper, nullptr);
    seen_.ownerThread = GetCurrentThreadId();
    ResumeThread(helper);
    brelix::ReportError(code, brelix::kTitleVendorOfDevice0, 8);
    seen_.reportReturned = true;
    ASSERT_EQ(WaitForSingleObject(helper, 60000), WAIT_OBJECT_0);
    CloseHandle(helper);
  }
  Observation seen_;
};

TEST_F(RealReportDialog, ClosesOnOkOnly) {
  ReportAndDrive("Error Message", 18);
  ASSERT_TRUE(seen_.found);
  EXPECT_TRUE(seen_.stayedOpen);
  EXPECT_TRUE(seen_.topmost);
  EXPECT_EQ(seen_.snapshot.controls[201], "Norvak Co.,LTD, Version: Brelix 2.25");
  EXPECT_EQ(seen_.snapshot.controls[203], "File: Kestrum, Line: 8");
  EXPECT_EQ(seen_.snapshot.controls[202].rfind("Error 018\n", 0), 0u);
}

TEST_F(RealReportDialog, GermanLocaleShowsTheGermanTemplate) {
  SetThreadLocale(MAKELCID(1031, SORT_DEFAULT));
  ReportAndDrive("Fehlermeldung", 18);
  ASSERT_TRUE(seen_.found);
  bool label = false;
  for (const auto& control : seen_.snapshot.controls) label |= control.second == "Wahrscheinliche Ursache:";
  EXPECT_TRUE(label);
  EXPECT_EQ(seen_.snapshot.controls[201], "Norvak Co.,LTD, Version: Brelix 2.25");
  EXPECT_EQ(seen_.snapshot.controls[203], "Datei: Kestrum, Zeile: 8");
  EXPECT_EQ(seen_.snapshot.controls[202].rfind("Fehler 018\n", 0), 0u);
}

}  // namespace
