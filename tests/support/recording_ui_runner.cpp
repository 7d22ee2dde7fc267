#include "recording_ui_runner.h"

namespace norvak_test {

namespace {

std::string WindowText(HWND window) {
  char text[2048] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK CollectControl(HWND child, LPARAM param) {
  auto* snapshot = reinterpret_cast<DialogSnapshot*>(param);
  snapshot->controls[GetDlgCtrlID(child)] = WindowText(child);
  return TRUE;
}

}  // namespace

DialogSnapshot SnapshotOf(HWND dialog) {
  DialogSnapshot snapshot;
  snapshot.caption = WindowText(dialog);
  EnumChildWindows(dialog, CollectControl, reinterpret_cast<LPARAM>(&snapshot));
  return snapshot;
}

RecordingUiRunner::RecordingUiRunner() { previous_ = brelix::SetUiRunner(this); }

RecordingUiRunner::~RecordingUiRunner() { brelix::SetUiRunner(previous_); }

INT_PTR RecordingUiRunner::Run(const brelix::UiCall& call) {
  calls_.push_back(call);
  if (call.kind == brelix::UiCallKind::Dialog && captureDialogs_) {
    HWND dialog = CreateDialogParamA(call.module, call.TemplateResource(), nullptr, call.proc,
                                     call.param);
    if (dialog != nullptr) {
      snapshots_.push_back(SnapshotOf(dialog));
      DestroyWindow(dialog);
    } else {
      snapshots_.push_back(DialogSnapshot{});
    }
  }
  if (answers_.empty()) return defaultAnswer_;
  INT_PTR answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<brelix::UiCall> RecordingUiRunner::CallsOf(brelix::UiCallKind kind) const {
  std::vector<brelix::UiCall> found;
  for (const brelix::UiCall& call : calls_) {
    if (call.kind == kind) found.push_back(call);
  }
  return found;
}

void RecordingUiRunner::Clear() {
  calls_.clear();
  snapshots_.clear();
}

}  // namespace norvak_test
