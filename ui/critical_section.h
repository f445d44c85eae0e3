#pragma once
// The application's critical section. Worker threads lock it for the whole
// of their work on the shared data. The UI thread acquires it with
// LockPumping, which keeps pumping while it waits, so that a worker that
// holds the section and waits for a message box can still be answered.
// Recursive: the thread that holds it may lock it again.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ui {

class Ui;

class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // Blocks until the section is free (worker threads).
  void Lock();
  bool TryLock();
  // Waits for the section while ui pumps (UI thread).
  void LockPumping(Ui& ui);
  void Unlock();

 private:
  bool TryAcquire(std::thread::id self);  // mutex_ held

  std::mutex mutex_;
  std::condition_variable freed_;
  std::thread::id owner_;
  int depth_ = 0;
  Ui* pumping_ = nullptr;  // the UI waiting in LockPumping, woken on Unlock
};

// Holds the section for a scope (worker threads).
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& section) : section_(section) { section_.Lock(); }
  ~CriticalSectionLock() { section_.Unlock(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace ui
