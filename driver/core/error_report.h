#pragma once
// Driver error codes, the process-wide report of a failed board-library call, the driver's texts
// and the two ways a failure reaches the user: the error-report dialog and the driver message box.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace brelix {

// Results of the board routines and of the driver's own checks. Every non-zero code except
// kNoNewBlock is also the string id of its message.
enum DriverErrorCode : uint32_t {
  kErrorNone = 0,
  kNoNewBlock = 1,            // the analog-input execute routine has no block yet
  kHardwareNotFound = 11,
  kNoBoardLibrary = 18,
  kBoardLibraryTooOld = 19,
  kRateTooHigh = 20,
  kBoardLibraryFailed = 21,   // details in the ErrorReport
};

constexpr uint32_t kFunctionNameSize = 100;

// Filled by a board routine just before it returns kBoardLibraryFailed.
struct ErrorReport {
  char DriverFunction[kFunctionNameSize];  // the board routine that failed
  uint32_t ApiErrorValue;                  // the library entry point's status (low 16 bits)
  char ApiFunction[kFunctionNameSize];     // "API__" + library prefix + "_" + entry-point name
  const char* SourcePath;                  // only the part after the last backslash is shown
  uint32_t SourceLine;
  uint32_t ErrorDevice;                    // configured device whose routine failed
};
static_assert(offsetof(ErrorReport, ApiErrorValue) == 100);
static_assert(offsetof(ErrorReport, ApiFunction) == 104);
static_assert(offsetof(ErrorReport, SourcePath) == 204);
static_assert(offsetof(ErrorReport, SourceLine) == 208);
static_assert(offsetof(ErrorReport, ErrorDevice) == 212);

extern ErrorReport DriverErrorReport;

// Title sources of ReportError beside a device index.
constexpr uint32_t kTitleVendorOfDevice0 = 100;
constexpr uint32_t kTitleDriverName = 101;

// Texts loaded by LoadDriverString land here, cut to 399 characters.
constexpr size_t kTextBufferSize = 400;
extern char SharedTextBuffer[kTextBufferSize];

// The error report's message text is cut to this many characters.
constexpr size_t kReportMessageMax = 499;

// Loads string `id` of the driver's table into SharedTextBuffer, in the language of the calling
// thread's locale (English when the table has no such language); empty when the id has no text.
void LoadDriverString(uint32_t id);
// The same into a caller's buffer (engine threads never touch the shared buffer).
void LoadDriverStringInto(uint32_t id, char* buffer, size_t size);

// A task-modal message box with the stop icon, captioned "Hardware driver", owned by the active
// window, showing string `id`. Returns the message-box result.
int32_t ShowDriverMessage(uint32_t id);

// Shows the error report for `code`. Title: the Vendor of device 0 (kTitleVendorOfDevice0), the
// driver name (kTitleDriverName) or the ModelText of device `titleSource`. Code 21 shows the
// ErrorReport with its file and line; every other code the message text, file "Kestrum" and `line`.
void ReportError(uint32_t code, uint32_t titleSource, uint32_t line);

// Remembers the calling thread as the host's: ReportError on any other thread shows nothing and
// leaves the code in the host record's PendingError.
void NoteHostThread();

// Opens dialog 10005 for the given values and returns its result (1 for OK).
int32_t ShowErrorReport(const char* title, uint32_t versionStringId, uint32_t code,
                        const char* path, uint32_t line);

// The procedure of dialog 10005; lParam of its creation carries the values ShowErrorReport got.
INT_PTR CALLBACK ErrorReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace brelix
