/*
 * Gives time and pauses either from the system's clocks or from a manual clock that moves only
 * when told to. CurrentClock reads the shared g_installed pointer on each call, so a ScopedClock
 * takes effect at once in all threads; the clock it installs must outlive it. ManualClock guards
 * its two times and its list of pauses with one mutex.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>
#include <numeric>
#include <thread>

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::now();
  }
  std::chrono::steady_clock::time_point Monotonic() const override {
    return std::chrono::steady_clock::now();
  }
  void Sleep(std::chrono::milliseconds duration) override {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
  }
};

std::atomic<Clock*> g_installed{nullptr};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

Clock& CurrentClock() {
  Clock* installed = g_installed.load();
  return installed ? *installed : SystemClock();
}

ScopedClock::ScopedClock(Clock& clock) : previous_(g_installed.exchange(&clock)) {}

ScopedClock::~ScopedClock() { g_installed.store(previous_); }

ManualClock::ManualClock(std::chrono::system_clock::time_point start) : wall_(start) {}

std::chrono::system_clock::time_point ManualClock::Now() const {
  std::lock_guard lock(mutex_);
  return wall_;
}

std::chrono::steady_clock::time_point ManualClock::Monotonic() const {
  std::lock_guard lock(mutex_);
  return steady_;
}

// Zero and negative pauses are recorded but move no time: after pauses of -5 ms and 20 ms the
// clock is 20 ms further, while TotalSlept answers 15 ms.
void ManualClock::Sleep(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  sleeps_.push_back(duration);
  if (duration.count() > 0) {
    wall_ += duration;
    steady_ += duration;
  }
}

// Moves both times without recording a pause.
void ManualClock::Advance(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  wall_ += duration;
  steady_ += duration;
}

// Answers a copy made under the lock, so the caller can walk it while other threads sleep.
std::vector<std::chrono::milliseconds> ManualClock::Sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::chrono::milliseconds ManualClock::TotalSlept() const {
  std::lock_guard lock(mutex_);
  return std::accumulate(sleeps_.begin(), sleeps_.end(), std::chrono::milliseconds(0));
}

LocalTime ToLocalTime(std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm fields{};
  localtime_r(&t, &fields);
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become 2026 and 1.
  return LocalTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                   fields.tm_min,         fields.tm_sec,     fields.tm_wday};
}

LocalTime CurrentLocalTime() { return ToLocalTime(CurrentClock().Now()); }

}  // namespace platform
