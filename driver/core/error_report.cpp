// The error-report dialog, the driver message box and the host's pending-error call.
#include "core/error_report.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "catalogue/board_description.h"
#include "core/card_routines.h"
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/pending.h"
#include "core/trace.h"
#include "core/ui_seam.h"
#include "hostinfo/host_device_info.h"
#include "resources/resource_ids.h"

namespace brelix {

namespace {

constexpr uint32_t kCaptionStringId = 10032;  // "Hardware driver"
constexpr uint32_t kFileLabelId = 10061;
constexpr uint32_t kLineLabelId = 10062;
constexpr uint32_t kVersionLabelId = 10064;
constexpr uint32_t kDriverFunctionLabelId = 10065;
constexpr uint32_t kApiFunctionLabelId = 10066;
constexpr uint32_t kApiErrorValueLabelId = 10067;

// The driver core's own failures name this file; only its last part is shown.
constexpr char kDriverCoreSourcePath[] = "driver\\core\\Kestrum";

constexpr size_t kMessageBufferSize = kReportMessageMax + 1;
constexpr size_t kComposedTextSize = 1024;

// What ShowErrorReport hands to the dialog.
struct ReportValues {
  const char* title;
  uint32_t versionStringId;
  uint32_t code;
  const char* path;
  uint32_t line;
};

const char* LastPathPart(const char* path) {
  if (path == nullptr) return "";
  const char* slash = std::strrchr(path, '\\');
  return slash != nullptr ? slash + 1 : path;
}

// The code-21 text: the board routine's explanation of the library status (when one was asked),
// then the three recorded values.
void ComposeBoardLibraryText(char* text, size_t size) {
  const ErrorReport& report = DriverErrorReport;
  char explanation[kTextBufferSize] = "";
  int32_t answer = 0;
  if (report.ErrorDevice < kBoardCount) {
    answer = DRV_ErrorMsg(report.ErrorDevice, explanation, report.ApiErrorValue);
  }
  explanation[sizeof explanation - 1] = '\0';
  char driverLabel[kTextBufferSize];
  char apiLabel[kTextBufferSize];
  char valueLabel[kTextBufferSize];
  LoadDriverStringInto(kDriverFunctionLabelId, driverLabel, sizeof driverLabel);
  LoadDriverStringInto(kApiFunctionLabelId, apiLabel, sizeof apiLabel);
  LoadDriverStringInto(kApiErrorValueLabelId, valueLabel, sizeof valueLabel);
  const int fieldMax = static_cast<int>(kFunctionNameSize);
  std::snprintf(text, size, "%s%s%s%.*s\n%s%.*s\n%s%u", answer == 0 ? explanation : "",
                answer == 0 ? "\n\n" : "", driverLabel, fieldMax, report.DriverFunction, apiLabel,
                fieldMax, report.ApiFunction, valueLabel, report.ApiErrorValue);
}

void FillReportDialog(HWND dialog, const ReportValues& values) {
  CenterDialog(dialog, GetParent(dialog));
  SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SendDlgItemMessageA(dialog, IDC_REPORT_ICON, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_HAND)), 0);

  char text[kComposedTextSize];
  if (values.code == kBoardLibraryFailed) {
    ComposeBoardLibraryText(text, sizeof text);
  } else {
    LoadDriverStringInto(values.code, text, kMessageBufferSize);
  }
  SetDlgItemTextA(dialog, IDC_REPORT_MESSAGE, text);

  const char* title = values.title != nullptr ? values.title : "";
  char line[kComposedTextSize];
  if (values.versionStringId != 0) {
    char label[kTextBufferSize];
    char version[kTextBufferSize];
    LoadDriverStringInto(kVersionLabelId, label, sizeof label);
    LoadDriverStringInto(values.versionStringId, version, sizeof version);
    std::snprintf(line, sizeof line, "%s, %s %s", title, label, version);
  } else {
    std::snprintf(line, sizeof line, "%s", title);
  }
  SetDlgItemTextA(dialog, IDC_REPORT_TITLE, line);

  char fileLabel[kTextBufferSize];
  char lineLabel[kTextBufferSize];
  LoadDriverStringInto(kFileLabelId, fileLabel, sizeof fileLabel);
  LoadDriverStringInto(kLineLabelId, lineLabel, sizeof lineLabel);
  std::snprintf(line, sizeof line, "%s %s, %s %u", fileLabel, LastPathPart(values.path), lineLabel,
                values.line);
  SetDlgItemTextA(dialog, IDC_REPORT_SOURCE, line);
}

// The host record's pending code is written by engine threads and taken by the host's thread.
volatile LONG* PendingErrorWord(HostDeviceInfo& record) {
  static_assert(sizeof record.PendingError == sizeof(LONG), "PendingError is one word");
  return reinterpret_cast<volatile LONG*>(&record.PendingError);
}

// The thread that started the driver; reports from any other thread are left for it.
std::atomic<DWORD> g_host_thread{0};

}  // namespace

ErrorReport DriverErrorReport;

void NoteHostThread() { g_host_thread = GetCurrentThreadId(); }

INT_PTR CALLBACK ErrorReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FillReportDialog(dialog, *reinterpret_cast<const ReportValues*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // Only OK ends the report; Escape and the close box leave it open.
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

int32_t ShowErrorReport(const char* title, uint32_t versionStringId, uint32_t code,
                        const char* path, uint32_t line) {
  ReportValues values{title, versionStringId, code, path, line};
  return static_cast<int32_t>(RunModalDialog(IDD_ERROR_REPORT, ErrorReportDlgProc,
                                             reinterpret_cast<LPARAM>(&values)));
}

void ReportError(uint32_t code, uint32_t titleSource, uint32_t line) {
  const DWORD host = g_host_thread.load();
  if (host != 0 && host != GetCurrentThreadId()) {
    // No dialog off the host's thread: the host shows the code through DRV_ShowError.
    if (HostDeviceInfo* record = HostRecord.load()) {
      InterlockedExchange(PendingErrorWord(*record), static_cast<LONG>(code));
    }
    return;
  }
  char title[kTextBufferSize] = "";
  if (titleSource == kTitleVendorOfDevice0) {
    std::snprintf(title, sizeof title, "%.*s", static_cast<int>(sizeof InstalledBoards[0].Vendor),
                  InstalledBoards[0].Vendor);
  } else if (titleSource == kTitleDriverName) {
    std::snprintf(title, sizeof title, "%s", DriverNameText);
  } else if (titleSource < kBoardCount) {
    std::snprintf(title, sizeof title, "%.*s",
                  static_cast<int>(sizeof InstalledBoards[titleSource].ModelText),
                  InstalledBoards[titleSource].ModelText);
  }
  if (code == kBoardLibraryFailed) {
    ShowErrorReport(title, DriverStringId, code, DriverErrorReport.SourcePath,
                    DriverErrorReport.SourceLine);
  } else {
    ShowErrorReport(title, DriverStringId, code, kDriverCoreSourcePath, line);
  }
}

int32_t ShowDriverMessage(uint32_t id) {
  char caption[kTextBufferSize];
  char text[kTextBufferSize];
  LoadDriverStringInto(kCaptionStringId, caption, sizeof caption);
  LoadDriverStringInto(id, text, sizeof text);
  return RunMessageBox(GetActiveWindow(), text, caption, MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace brelix

BRELIX_EXPORT uint32_t DRV_ShowError() {
  using namespace brelix;
  Trace(kTraceEntryPoints, "DRV_ShowError");
  HostDeviceInfo* record = HostRecord.load();
  if (record == nullptr) return 1;
  // Taken and cleared in one step: a code an engine thread leaves while the box is open stays for
  // the next call.
  const uint32_t pending = static_cast<uint32_t>(InterlockedExchange(PendingErrorWord(*record), 0));
  if (pending != 0) ShowDriverMessage(pending);
  return 1;
}
