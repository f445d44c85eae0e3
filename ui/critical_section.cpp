/*
 * A recursive lock kept as an owner and a depth, both guarded by mutex_, which is held only for
 * that bookkeeping and not while a caller owns the section.
 */
#include "ui/critical_section.h"

#include "ui/ui.h"

namespace ui {

bool CriticalSection::TryAcquire(std::thread::id self) {
  if (depth_ == 0) {
    owner_ = self;
    depth_ = 1;
    return true;
  }
  if (owner_ == self) {
    ++depth_;
    return true;
  }
  return false;
}

void CriticalSection::Lock() {
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return TryAcquire(self); });
}

bool CriticalSection::TryLock() {
  std::lock_guard lock(mutex_);
  return TryAcquire(std::this_thread::get_id());
}

void CriticalSection::LockPumping(Ui& ui) {
  const auto self = std::this_thread::get_id();
  {
    std::lock_guard lock(mutex_);
    if (TryAcquire(self)) return;
    // Registered under the same hold of mutex_ as the failed attempt, so an Unlock that follows
    // finds the waiter and wakes it. Registering later could miss that wake-up.
    pumping_ = &ui;
  }
  ui.PumpUntil([&] {
    std::lock_guard lock(mutex_);
    if (!TryAcquire(self)) return false;
    pumping_ = nullptr;
    return true;
  });
}

void CriticalSection::Unlock() {
  Ui* wake = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    wake = pumping_;
  }
  freed_.notify_all();
  if (wake != nullptr) wake->Wake();
}

}  // namespace ui
