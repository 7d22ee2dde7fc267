#pragma once
// A UI runner for tests: records every request and answers it from a script, so no test ever
// waits on a window. Installed for its lifetime.
#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/ui_seam.h"

namespace norvak_test {

// Texts of a dialog created from its real template and procedure.
struct DialogSnapshot {
  std::string caption;
  std::map<int, std::string> controls;  // control id -> text
};

class RecordingUiRunner final : public brelix::UiRunner {
 public:
  RecordingUiRunner();
  ~RecordingUiRunner() override;

  // Answers given in order; once they run out, `defaultAnswer` (IDOK unless set).
  void Answer(INT_PTR answer) { answers_.push_back(answer); }
  void SetDefaultAnswer(INT_PTR answer) { defaultAnswer_ = answer; }
  // When on, each dialog request creates the dialog modelessly from its template with its
  // procedure, records its texts in Snapshots() and destroys it again.
  void CaptureDialogs(bool on) { captureDialogs_ = on; }

  INT_PTR Run(const brelix::UiCall& call) override;

  const std::vector<brelix::UiCall>& Calls() const { return calls_; }
  const std::vector<DialogSnapshot>& Snapshots() const { return snapshots_; }
  std::vector<brelix::UiCall> CallsOf(brelix::UiCallKind kind) const;
  void Clear();

 private:
  std::vector<brelix::UiCall> calls_;
  std::vector<DialogSnapshot> snapshots_;
  std::deque<INT_PTR> answers_;
  INT_PTR defaultAnswer_ = IDOK;
  bool captureDialogs_ = false;
  brelix::UiRunner* previous_ = nullptr;
};

// The texts of a live dialog window and its child controls.
DialogSnapshot SnapshotOf(HWND dialog);

}  // namespace norvak_test
