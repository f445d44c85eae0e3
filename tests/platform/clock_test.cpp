/*
 * Checks the manual clock, its scoped installation and the conversion to local time. Code under
 * test reads whichever clock is current, so installing a manual one makes sleeps instant and dates
 * fixed. The local time tests also set the process-wide TZ variable for the length of a scope.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using std::chrono::milliseconds;

TEST(ManualClock, SleepAdvancesBothTimesAtOnceAndIsRecorded) {
  platform::ManualClock clock;
  auto wall = clock.Now();
  auto steady = clock.Monotonic();
  clock.Sleep(milliseconds(200));
  clock.Sleep(milliseconds(5000));
  clock.Advance(milliseconds(1));
  EXPECT_EQ(clock.Now() - wall, milliseconds(5201));
  EXPECT_EQ(clock.Monotonic() - steady, milliseconds(5201));
  EXPECT_EQ(clock.Sleeps(), (std::vector<milliseconds>{milliseconds(200), milliseconds(5000)}));
  // Advance moves both times but is no sleep: 200 + 5000 + 1 gives 5201 elapsed, of which 5200
  // were slept.
  EXPECT_EQ(clock.TotalSlept(), milliseconds(5200));
}

TEST(ScopedClock, InstallsAndRestoresTheCurrentClock) {
  EXPECT_EQ(&platform::CurrentClock(), &platform::SystemClock());
  platform::ManualClock outer, inner;
  {
    platform::ScopedClock useOuter(outer);
    EXPECT_EQ(&platform::CurrentClock(), &outer);
    {
      platform::ScopedClock useInner(inner);
      EXPECT_EQ(&platform::CurrentClock(), &inner);
    }
    EXPECT_EQ(&platform::CurrentClock(), &outer);
  }
  EXPECT_EQ(&platform::CurrentClock(), &platform::SystemClock());
}

// Runs the body with TZ set, restoring the zone afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      saved_ = old;
      hadOld_ = true;
    }
    setenv("TZ", zone, 1);
    // The C library keeps the zone it has read, so tzset must follow each change of TZ.
    tzset();
  }
  ~TimeZone() {
    if (hadOld_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  // Tells a TZ that was unset from one that was set but empty.
  bool hadOld_ = false;
};

TEST(LocalTime, FieldsFollowTheLocalTimeZone) {
  // 2026-01-01 00:00:00 UTC, a Thursday.
  const auto newYear = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600));
  struct Case {
    const char* zone;
    platform::LocalTime expected;
  } cases[] = {
      {"UTC0", {2026, 1, 1, 0, 0, 0, 4}},
      {"JST-9", {2026, 1, 1, 9, 0, 0, 4}},
      {"EST5", {2025, 12, 31, 19, 0, 0, 3}},
  };
  // The last field is the weekday, with Thursday as 4. EST5 lies five hours behind UTC, so
  // midnight becomes 19:00 on the day before, a Wednesday in the previous year.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    EXPECT_EQ(platform::ToLocalTime(newYear), c.expected);
  }
}

TEST(LocalTime, CurrentLocalTimeReadsTheInstalledClock) {
  TimeZone zone("JST-9");
  platform::ManualClock clock;  // starts at 2026-01-01 00:00:00 UTC
  platform::ScopedClock use(clock);
  clock.Advance(std::chrono::minutes(90));
  // Midnight UTC plus 90 minutes, plus nine hours for the zone, is 10:30.
  EXPECT_EQ(platform::CurrentLocalTime(), (platform::LocalTime{2026, 1, 1, 10, 30, 0, 4}));
}

}  // namespace
