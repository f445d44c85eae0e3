#pragma once
// Time and pauses. Every pause and every time-out of the program goes through
// the installed Clock, so that tests can run them at once with a ManualClock.

#include <chrono>
#include <mutex>
#include <vector>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock time, for time stamps.
  virtual std::chrono::system_clock::time_point Now() const = 0;
  // Monotonic time, for time-outs and the length of pauses.
  virtual std::chrono::steady_clock::time_point Monotonic() const = 0;
  // Blocks the calling thread for the given time.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The system's clocks and a real sleep.
Clock& SystemClock();

// The clock that the program uses: SystemClock() unless a ScopedClock is alive.
Clock& CurrentClock();

// Installs a clock for its lifetime (tests); restores the previous one after.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

// A clock that stands still until it is advanced; Sleep advances it at once
// and records the pause. Safe to use from several threads.
class ManualClock : public Clock {
 public:
  explicit ManualClock(std::chrono::system_clock::time_point start =
                           std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)));
  std::chrono::system_clock::time_point Now() const override;
  std::chrono::steady_clock::time_point Monotonic() const override;
  void Sleep(std::chrono::milliseconds duration) override;

  void Advance(std::chrono::milliseconds duration);
  // Every pause taken so far, in order, and their sum.
  std::vector<std::chrono::milliseconds> Sleeps() const;
  std::chrono::milliseconds TotalSlept() const;

 private:
  mutable std::mutex mutex_;
  std::chrono::system_clock::time_point wall_;
  std::chrono::steady_clock::time_point steady_{};
  std::vector<std::chrono::milliseconds> sleeps_;
};

// Calendar fields of a time in the local time zone.
struct LocalTime {
  int year = 0;    // e.g. 2026
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-60
  int weekday = 0; // 0 = Sunday
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

LocalTime ToLocalTime(std::chrono::system_clock::time_point time);
// The current clock's time in the local time zone.
LocalTime CurrentLocalTime();

}  // namespace platform
