// Modeless windows, posted messages, pumps and calls from other threads, on
// the scripted backend.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "tests/ui/sample_dialog.h"
#include "ui/scripted/gtest_ui.h"

namespace {

using Messages = std::vector<std::pair<unsigned, std::intptr_t>>;
using std::chrono::milliseconds;

// A window can be found by caption whether or not it is visible. The caption must match whole: a
// leading part or an extra trailing blank finds nothing.
TEST(ModelessWindow, IsCreatedHiddenAndFoundByExactCaptionUntilDestroyed) {
  ui::TestUi ui;
  sample::Logic logic;
  ui::Window w = ui.CreateModeless(logic);
  ASSERT_TRUE(w);
  EXPECT_EQ(logic.inits, 1);
  EXPECT_FALSE(ui.IsWindowVisible(w));
  EXPECT_EQ(ui.FindWindow("見本ダイアログ"), w);
  EXPECT_FALSE(ui.FindWindow("見本"));
  EXPECT_FALSE(ui.FindWindow("見本ダイアログ "));
  ui.ShowWindow(w, true);
  EXPECT_TRUE(ui.IsWindowVisible(w));
  ui.ShowWindow(w, false);
  EXPECT_EQ(ui.FindWindow("見本ダイアログ"), w);
  ui.DestroyWindow(w);
  EXPECT_FALSE(ui.FindWindow("見本ダイアログ"));
  EXPECT_FALSE(ui.IsWindow(w));
  // Destroying the window also clears the logic's view, so the logic keeps no pointer to a view
  // that is gone.
  EXPECT_EQ(logic.View(), nullptr);
}

TEST(ModelessWindow, EndsHiddenAndGoesWithItsLogic) {
  ui::TestUi ui;
  auto logic = std::make_unique<sample::Logic>();
  ui::Window w = ui.CreateModeless(*logic);
  ui.ShowWindow(w, true);
  ui.Press(w, ui::kIdOk);  // the default handler ends the dialog: a modeless one hides
  EXPECT_FALSE(ui.IsWindowVisible(w));
  EXPECT_TRUE(ui.IsWindow(w));
  // The window refers to a logic it does not own, so it must not outlive it. Destroying the logic
  // takes the window along, without a call to DestroyWindow.
  logic.reset();
  EXPECT_FALSE(ui.IsWindow(w));
}

TEST(PostedMessages, ReachTheirWindowsInTheOrderPosted) {
  ui::TestUi ui;
  sample::Logic a, b;
  ui::Window wa = ui.CreateModeless(a);
  ui::Window wb = ui.CreateModeless(b);
  Messages order;
  // Both logics append to one list, which shows the order across windows; each logic's own list
  // shows only what was addressed to it.
  a.onMessage = b.onMessage = [&](unsigned m, std::intptr_t p) { order.emplace_back(m, p); };
  ui.Post(wa, 0x465, 20);
  ui.Post(wb, 0x465, 1);
  ui.Post(wa, 0x466, 60);
  ui.Post(wa, 0x467, 1000);
  ui.Post(wb, 0x468, 2);
  ui.Post(wa, 0x468, 500);
  EXPECT_EQ(order, Messages());  // nothing before a pump
  // The limit of 100 is above the six messages waiting, so the pump empties the queue and returns
  // the number it took.
  EXPECT_EQ(ui.PumpMessages(100), 6);
  EXPECT_EQ(order, (Messages{{0x465, 20}, {0x465, 1}, {0x466, 60}, {0x467, 1000}, {0x468, 2}, {0x468, 500}}));
  EXPECT_EQ(a.messages, (Messages{{0x465, 20}, {0x466, 60}, {0x467, 1000}, {0x468, 500}}));
  EXPECT_EQ(b.messages, (Messages{{0x465, 1}, {0x468, 2}}));
}

// Five messages are taken as 2, 0 and 3, and a further pump finds none. A limit of 0 takes nothing
// and leaves the queue as it was.
TEST(PostedMessages, APumpTakesAtMostTheGivenNumber) {
  ui::TestUi ui;
  sample::Logic logic;
  ui::Window w = ui.CreateModeless(logic);
  for (int i = 0; i < 5; ++i) ui.Post(w, 0x464, i);
  EXPECT_EQ(ui.PumpMessages(2), 2);
  EXPECT_EQ(logic.messages, (Messages{{0x464, 0}, {0x464, 1}}));
  EXPECT_EQ(ui.PumpMessages(0), 0);
  EXPECT_EQ(ui.PumpMessages(10), 3);
  EXPECT_EQ(ui.PumpMessages(10), 0);
  EXPECT_EQ(logic.messages.size(), 5u);
}

TEST(PostedMessages, AMessageForAWindowGoneIsDropped) {
  ui::TestUi ui;
  sample::Logic kept, gone;
  ui::Window wk = ui.CreateModeless(kept);
  ui::Window wg = ui.CreateModeless(gone);
  ui.Post(wg, 0x464, 1);
  ui.Post(wk, 0x464, 2);
  // Posting to the null window is accepted; the message is dropped only when it is pumped.
  ui.Post(ui::Window{}, 0x464, 3);
  ui.DestroyWindow(wg);
  // Dropped messages count as taken: three leave the queue, though only the one for the kept
  // window is delivered.
  EXPECT_EQ(ui.PumpMessages(10), 3);
  EXPECT_EQ(gone.messages, Messages());
  EXPECT_EQ(kept.messages, (Messages{{0x464, 2}}));
}

TEST(SentMessages, AreHandledBeforeSendReturnsAheadOfPostedOnes) {
  ui::TestUi ui;
  sample::Logic logic;
  ui::Window w = ui.CreateModeless(logic);
  ui.Post(w, 0x464, 1);
  // Send calls the handler directly and does not drain the queue first, so message 2 overtakes
  // message 1, which still waits for the pump.
  ui.Send(w, 0x464, 2);
  EXPECT_EQ(logic.messages, (Messages{{0x464, 2}}));
  ui.PumpMessages(1);
  EXPECT_EQ(logic.messages, (Messages{{0x464, 2}, {0x464, 1}}));
}

TEST(PumpWhilePausing, PausesThroughTheClockAndDispatchesMeanwhile) {
  ui::TestUi ui;
  // Pauses go to this clock, which adds them up instead of sleeping, so the test does not take
  // five real seconds.
  platform::ManualClock clock;
  platform::ScopedClock use(clock);
  sample::Logic logic;
  ui::Window w = ui.CreateModeless(logic);
  // A message that arrives during the pause is dispatched during it.
  logic.onMessage = [&](unsigned, std::intptr_t p) {
    // Only the first message posts another; without the condition each dispatched message would
    // post the next without end.
    if (p == 1) ui.Post(w, 0x464, 2);
  };
  ui.Post(w, 0x464, 1);
  ui.PumpWhilePausing(milliseconds(5000));
  // Dispatching must not lengthen or shorten the pause: the sum is exactly the 5000 ms asked for.
  EXPECT_EQ(clock.TotalSlept(), milliseconds(5000));
  EXPECT_EQ(logic.messages, (Messages{{0x464, 1}, {0x464, 2}}));

  // Another thread only pauses.
  std::thread worker([&] { ui.PumpWhilePausing(milliseconds(200)); });
  worker.join();
  // 5000 ms from the UI thread and 200 ms from the worker. The join before it makes sure the
  // worker's pause has been recorded.
  EXPECT_EQ(clock.TotalSlept(), milliseconds(5200));
  EXPECT_EQ(clock.Sleeps().back(), milliseconds(200));
}

TEST(WorkerThread, MessageBoxIsShownOnTheUiThreadAndItsAnswerReturns) {
  ui::TestUi ui;
  ui.ExpectMessageBox({.text = "短縮番号050番と075番が重複して登録されています。", .caption = "エラー",
                       .icon = ui::Icon::Warning, .buttons = ui::Buttons::OkCancel},
                      ui::Answer::Cancel);
  // The flag is polled from the UI thread while the worker runs, so it is atomic. The answer
  // itself is a plain variable, read only after the join.
  std::atomic<bool> answered{false};
  ui::Answer answer = ui::Answer::Ok;
  std::thread worker([&] {
    answer = ui.ShowMessageBox({.text = "短縮番号050番と075番が重複して登録されています。",
                                .caption = "エラー", .icon = ui::Icon::Warning,
                                .buttons = ui::Buttons::OkCancel});
    answered = true;
  });
  // The worker waits: nothing answers it while the UI thread does not pump.
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_FALSE(answered.load());
  // Pumping is what shows the box: the request queued by the worker is carried out here, on the
  // thread that owns the UI.
  EXPECT_TRUE(ui.PumpUntil([&] { return answered.load(); }, milliseconds(5000)));
  worker.join();
  EXPECT_EQ(answer, ui::Answer::Cancel);
  EXPECT_TRUE(ui.AllExpectationsMet());
}

TEST(WorkerThread, ModalDialogRunsOnTheUiThreadInsideItsModalLoop) {
  ui::TestUi ui;
  sample::Logic outer, fromWorker;
  int workerResult = 0;
  std::thread worker;
  std::atomic<bool> done{false};
  // The hook runs inside the outer dialog's modal loop, so the worker asks for its dialog while
  // the UI thread is already busy with one.
  outer.onNext = [&] {
    worker = std::thread([&] {
      workerResult = ui.RunModal(fromWorker);
      done = true;
    });
  };
  // Pressing the next button starts the worker. The Run step then pumps until the worker's dialog
  // has ended, and only after that does OK end the outer dialog.
  ui.ExpectDialog("見本ダイアログ")
      .Press(sample::kNextButton)
      .Run([&](ui::DialogView&) { ui.PumpUntil([&] { return done.load(); }, milliseconds(5000)); })
      .Press(ui::kIdOk);
  // The outer dialog has taken the first expectation by the time the worker calls, so this one
  // goes to the worker's dialog.
  ui.ExpectDialog("見本ダイアログ").Type(sample::kDigits, "12").Press(ui::kIdCancel);
  EXPECT_EQ(ui.RunModal(outer), ui::kIdOk);
  worker.join();
  EXPECT_EQ(workerResult, ui::kIdCancel);
  // Typing into the edit gives no command; only the cancel button does.
  EXPECT_EQ(fromWorker.commands, std::vector<int>{ui::kIdCancel});
}

// Tells when a call of another thread waits for the UI thread.
class SignallingUi : public ui::ScriptedUi {
 public:
  std::atomic<bool> queued{false};

 protected:
  // Raises the flag that the test polls, so that it ends the UI only once the worker is really
  // waiting.
  void OnWorkQueued() override { queued = true; }
};

TEST(WorkerThread, AWorkerWaitingWhenTheUiEndsGetsTheDismissal) {
  auto ui = std::make_unique<SignallingUi>();
  ui::Answer answer = ui::Answer::Ok;
  // The raw pointer is copied before the thread starts, because the UI thread resets the
  // unique_ptr while the worker is still inside the call.
  std::thread worker([&, raw = ui.get()] {
    answer = raw->ShowMessageBox({.text = "t", .caption = "c", .buttons = ui::Buttons::YesNo});
  });
  while (!ui->queued) std::this_thread::sleep_for(milliseconds(1));
  // Destroying the backend must release the waiting worker, or the join would hang. A yes-no box
  // is dismissed as No, which differs from the starting value Ok.
  ui.reset();
  worker.join();
  EXPECT_EQ(answer, ui::Answer::No);
  EXPECT_EQ(ui::CurrentOrNull(), nullptr);
}

TEST(CurrentUi, IsTheBackendAlive) {
  // Checked before and after the inner scope: a backend is current only from its construction to
  // its destruction, and an earlier test must not have left one behind.
  EXPECT_EQ(ui::CurrentOrNull(), nullptr);
  {
    ui::TestUi ui;
    EXPECT_EQ(&ui::Current(), &ui);
  }
  EXPECT_EQ(ui::CurrentOrNull(), nullptr);
}

}  // namespace
