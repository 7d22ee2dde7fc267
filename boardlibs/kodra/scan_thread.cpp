#include "scan_thread.h"

#include "hardware_access.h"

namespace kodra {

bool ScanThread::Start(LPTHREAD_START_ROUTINE routine, LPVOID argument, int priority) {
  routine_ = routine;
  argument_ = argument;
  priority_ = priority;
  alive_ = true;
  DWORD threadId = 0;
  handle_ = boardlib::Hardware().createThread(nullptr, 0, Trampoline, this, 0, &threadId);
  if (handle_ == nullptr) alive_ = false;
  return handle_ != nullptr;
}

DWORD WINAPI ScanThread::Trampoline(LPVOID self) {
  auto* thread = static_cast<ScanThread*>(self);
  // The thread sets its own level before its first port access, so the level is in force at once.
  SetThreadPriority(GetCurrentThread(), thread->priority_);
  DWORD result = thread->routine_(thread->argument_);
  thread->alive_ = false;
  return result;
}

void ScanThread::Release() {
  if (handle_ == nullptr) return;
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
  handle_ = nullptr;
}

int FilteredPriority(short priority) {
  switch (priority) {
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL: return priority;
    default: return THREAD_PRIORITY_NORMAL;
  }
}

WORD AwaitThreadReport(const std::atomic<WORD>& status, LifetimeLock& lock) {
  constexpr int kReportWaits = 1001;
  for (int wait = 0;; ++wait) {
    {
      Locked guard(lock);
      if (status.load() != 0) return 0;
    }
    if (wait == kReportWaits) return kThreadDidNotReport;
    boardlib::SleepMs(1);
  }
}

}  // namespace kodra
