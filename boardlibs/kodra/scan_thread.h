// Pieces every acquisition thread of the library shares: a lock that lives as long as the library,
// a thread record with its "alive" flag, the wait for a new thread's first report, and the rule
// that maps a caller's priority argument to a thread priority.
#pragma once

#include <windows.h>

#include <atomic>

namespace kodra {

// A critical section created with the library and deleted with it, so a stop or a status read
// before the first start never uses a lock that does not exist.
class LifetimeLock {
 public:
  LifetimeLock() { InitializeCriticalSection(&section_); }
  ~LifetimeLock() { DeleteCriticalSection(&section_); }
  LifetimeLock(const LifetimeLock&) = delete;
  LifetimeLock& operator=(const LifetimeLock&) = delete;
  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class Locked {
 public:
  explicit Locked(LifetimeLock& lock) : lock_(lock) { lock_.Enter(); }
  ~Locked() { lock_.Leave(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  LifetimeLock& lock_;
};

// One acquisition thread. alive is set before the thread is created and cleared as the thread's
// very last action, so a start or a stop always knows whether a thread still runs.
class ScanThread {
 public:
  // Starts routine(argument) at the given priority level; false when no thread could be created.
  bool Start(LPTHREAD_START_ROUTINE routine, LPVOID argument, int priority);
  bool Alive() const { return alive_.load(); }
  bool Started() const { return handle_ != nullptr; }
  // Waits until the thread has left, then closes its handle. Only called once it is ending.
  void Release();

 private:
  static DWORD WINAPI Trampoline(LPVOID self);
  HANDLE handle_ = nullptr;
  std::atomic<bool> alive_{false};
  LPTHREAD_START_ROUTINE routine_ = nullptr;
  LPVOID argument_ = nullptr;
  int priority_ = THREAD_PRIORITY_NORMAL;
};

// The priority rule of the magic scan and the Fun acquisitions: -2, -1, 0, 1, 2 and 15 pass
// unchanged, anything else means normal.
int FilteredPriority(short priority);

// Looks at status under the lock, then up to 1001 times waits 1 ms and looks again: 0 once the
// thread has reported (status no longer 0), else 23.
WORD AwaitThreadReport(const std::atomic<WORD>& status, LifetimeLock& lock);

constexpr WORD kThreadDidNotReport = 23;

}  // namespace kodra
