/*
 * Checks that the critical section keeps threads apart, can be taken again by the thread that
 * holds it, and can be waited for with LockPumping without blocking the user interface. The tests
 * use atomic flags to make sure a worker holds the section before the main thread, acting as the
 * UI thread, starts to wait.
 */
#include "ui/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/scripted/gtest_ui.h"

namespace {

using std::chrono::milliseconds;

TEST(CriticalSection, AWorkerHoldingItCanBeAnsweredWhileTheUiThreadWaitsForIt) {
  ui::TestUi ui;
  ui::CriticalSection section;
  ui.ExpectMessageBox({.text = "収容位置102の短縮番号003番と007番が重複して登録されています。",
                       .caption = "エラー", .icon = ui::Icon::Warning},
                      ui::Answer::Ok);
  std::atomic<bool> holding{false};
  // Set while the worker still holds the section, so whoever gets it afterwards must see true.
  std::atomic<bool> released{false};
  ui::Answer answer = ui::Answer::Cancel;
  std::thread worker([&] {
    ui::CriticalSectionLock lock(section);
    holding = true;
    answer = ui.ShowMessageBox({.text = "収容位置102の短縮番号003番と007番が重複して登録されています。",
                                .caption = "エラー", .icon = ui::Icon::Warning});
    released = true;
  });
  while (!holding) std::this_thread::sleep_for(milliseconds(1));
  // A wait without pumping would deadlock here: the worker keeps the section until its box is
  // answered, and this thread has to answer it.
  section.LockPumping(ui);  // answers the worker's box, then gets the section
  EXPECT_TRUE(released.load());
  EXPECT_EQ(answer, ui::Answer::Ok);
  section.Unlock();
  worker.join();
}

TEST(CriticalSection, IsExclusiveBetweenThreadsAndRecursiveWithinOne) {
  ui::CriticalSection section;
  section.Lock();
  EXPECT_TRUE(section.TryLock());  // the same thread again
  bool otherGotIt = true;
  // Another thread has to try, because this one would succeed again.
  std::thread([&] { otherGotIt = section.TryLock(); }).join();
  EXPECT_FALSE(otherGotIt);
  section.Unlock();
  std::thread([&] { otherGotIt = section.TryLock(); }).join();
  EXPECT_FALSE(otherGotIt);  // still held once
  // Lock and TryLock each count once, so only this second Unlock frees the section for the workers
  // below.
  section.Unlock();

  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (int n = 0; n < 200; ++n) {
        ui::CriticalSectionLock lock(section);
        int now = ++inside;
        // Comparing and storing are two steps; the held section keeps other workers from coming in
        // between. An overlap would show as 2 or more.
        if (now > most) most = now;
        --inside;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(most.load(), 1);
}

TEST(CriticalSection, LockPumpingTakesAFreeSectionAtOnceAndWaitsForAHeldOne) {
  ui::TestUi ui;
  ui::CriticalSection section;
  section.LockPumping(ui);
  section.Unlock();

  std::atomic<bool> holding{false};
  std::atomic<bool> unlocked{false};
  std::thread worker([&] {
    section.Lock();
    holding = true;
    // Holds the section long enough for the main thread to start waiting.
    std::this_thread::sleep_for(milliseconds(30));
    unlocked = true;
    section.Unlock();
  });
  while (!holding) std::this_thread::sleep_for(milliseconds(1));
  section.LockPumping(ui);
  EXPECT_TRUE(unlocked.load());
  section.Unlock();
  worker.join();
}

}  // namespace
