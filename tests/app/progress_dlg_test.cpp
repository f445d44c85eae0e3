/*
 * Drives the two progress dialogs through a scripted UI and checks the position text, the bar and
 * the stored step values. Start, end and range messages only set up a step; WM_PRG_STEP then turns
 * an amount done into start + (end - start) x done / range, while WM_PRG_SETPOS gives the position
 * directly. Posted messages need PumpMessages before a result can be read, whereas sent ones take
 * effect at once. Each test declares its TestUi before the dialogs, so the dialogs are destroyed
 * first.
 */
#include "app/progress_dlg.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "ui/scripted/gtest_ui.h"

namespace {

using ui::WM_PRG_SETEND;
using ui::WM_PRG_SETPOS;
using ui::WM_PRG_SETRANGE;
using ui::WM_PRG_SETSTART;
using ui::WM_PRG_STEP;

struct Posted {
  unsigned message;
  // Signed, so that negative amounts such as -1 can be carried.
  std::intptr_t wParam;
};

// A made dialog of either kind, found by its caption.
struct Made {
  std::unique_ptr<CProgressDlgBase> dialog;
  const char* caption;
};

// The kind is set before Create, as in the test of the opening texts. Moving the pointer into the
// base-typed member leaves the dialog at the same address, so its window stays tied to a live
// object.
Made Make(bool transfer) {
  if (transfer) {
    auto d = std::make_unique<CTransferProgressDlg>();
    d->SetKind(CTransferProgressDlg::kRead);
    d->Create();
    return {std::move(d), ui::kTransferProgressCaption};
  }
  auto d = std::make_unique<CFileProgressDlg>();
  d->Create();
  return {std::move(d), ui::kFileProgressCaption};
}

// Half of the step is 20 + 40 x 500 / 1000 = 40. An amount of -1 would move back by only 0.04, and
// 20 is expected, not 19. With range 0 the end of the step is shown whatever the amount, so
// nothing is divided by zero.
TEST(ProgressDlg, PositionsOfTheProgressMessages) {
  struct Case {
    const char* name;
    std::vector<Posted> posted;
    int shown;
  } cases[] = {
      {"half of the step", {{WM_PRG_SETSTART, 20}, {WM_PRG_SETEND, 60}, {WM_PRG_SETRANGE, 1000}, {WM_PRG_STEP, 500}}, 40},
      {"all of the step", {{WM_PRG_SETSTART, 20}, {WM_PRG_SETEND, 60}, {WM_PRG_SETRANGE, 1000}, {WM_PRG_STEP, 1000}}, 60},
      {"more than the step", {{WM_PRG_SETSTART, 20}, {WM_PRG_SETEND, 60}, {WM_PRG_SETRANGE, 1000}, {WM_PRG_STEP, 2500}}, 60},
      {"negative amount", {{WM_PRG_SETSTART, 20}, {WM_PRG_SETEND, 60}, {WM_PRG_SETRANGE, 1000}, {WM_PRG_STEP, -1}}, 20},
      {"truncated 13.33", {{WM_PRG_SETSTART, 10}, {WM_PRG_SETEND, 20}, {WM_PRG_SETRANGE, 3}, {WM_PRG_STEP, 1}}, 13},
      {"range 0", {{WM_PRG_SETSTART, 10}, {WM_PRG_SETEND, 35}, {WM_PRG_SETRANGE, 0}, {WM_PRG_STEP, 1}}, 35},
      {"range 0, amount negative", {{WM_PRG_SETSTART, 10}, {WM_PRG_SETEND, 35}, {WM_PRG_SETRANGE, 0}, {WM_PRG_STEP, -7}}, 35},
      {"position above 100", {{WM_PRG_SETPOS, 150}}, 100},
  };
  // Both kinds run the same table, so a change to the shared arithmetic must suit both.
  for (bool transfer : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(transfer ? "transfer: " : "file: ") + c.name);
      ui::TestUi ui;
      Made made = Make(transfer);
      ui::Window w = ui.FindWindow(made.caption);
      ASSERT_EQ(w, made.dialog->Handle());
      for (const Posted& p : c.posted) ui.Post(w, p.message, p.wParam);
      ui.PumpMessages(100);
      EXPECT_EQ(made.dialog->View()->Progress(IDC_PRG_BAR), c.shown);
      EXPECT_EQ(made.dialog->View()->Text(IDC_PRG_POSITION), std::to_string(c.shown));
      // The bar is set exactly twice, to 0 on opening and then to the result; the start, end and
      // range messages must not move it.
      EXPECT_EQ(ui.ProgressPositions(made.caption), (std::vector<int>{0, c.shown}));
    }
  }
}

// Step results are limited to 0..100 after the arithmetic: 300 x 9 / 10 = 270 shows 100, and -40 +
// 30 x 1 / 10 = -37 shows 0. The arithmetic needs more than 32 bits, since 100 x INT_MAX and
// INT_MAX - INT_MIN both exceed an int.
TEST(ProgressDlg, OutOfRangeValuesAreClampedWithoutOverflow) {
  struct Case {
    const char* name;
    int start, end, range, done;
    int shown;
  } cases[] = {
      {"far beyond the end", 0, 100, 1, INT_MAX, 100},
      {"end above 100", 0, 300, 10, 9, 100},
      {"negative range", 50, 60, -1, 5, 0},  // 50 + 10 x (5 / -1) = 0
      {"start below 0", -40, -10, 10, 1, 0},
      {"extreme step values", INT_MIN, INT_MAX, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TestUi ui;
    CFileProgressDlg dialog;
    dialog.Create();
    ui.Post(dialog.Handle(), WM_PRG_SETSTART, c.start);
    ui.Post(dialog.Handle(), WM_PRG_SETEND, c.end);
    ui.Post(dialog.Handle(), WM_PRG_SETRANGE, c.range);
    ui.Post(dialog.Handle(), WM_PRG_STEP, c.done);
    ui.PumpMessages(10);
    EXPECT_EQ(dialog.View()->Text(IDC_PRG_POSITION), std::to_string(c.shown));
  }
}

// Unlike a step result, a position set directly has no lower limit in the text; only the bar stops
// at 0.
TEST(ProgressDlg, ANegativePositionIsShownAsItIsAndTheBarStaysInItsRange) {
  ui::TestUi ui;
  CTransferProgressDlg dialog;
  dialog.Create();
  ui.Send(dialog.Handle(), WM_PRG_SETPOS, 30);
  ui.Send(dialog.Handle(), WM_PRG_SETPOS, -5);
  EXPECT_EQ(dialog.View()->Text(IDC_PRG_POSITION), "-5");
  EXPECT_EQ(dialog.View()->Progress(IDC_PRG_BAR), 0);
}

TEST(ProgressDlg, StepValuesStartAtZeroAndSurviveUntilPostedAgain) {
  ui::TestUi ui;
  CTransferProgressDlg dialog;
  EXPECT_EQ(dialog.StepStart(), 0);
  EXPECT_EQ(dialog.StepEnd(), 0);
  EXPECT_EQ(dialog.StepRange(), 0);
  dialog.Create();
  ui::Window w = dialog.Handle();
  ui.Send(w, WM_PRG_STEP, 5);  // range 0: the end, 0
  EXPECT_EQ(dialog.View()->Text(IDC_PRG_POSITION), "0");
  ui.Send(w, WM_PRG_SETSTART, 5);
  ui.Send(w, WM_PRG_SETEND, 52);
  ui.Send(w, WM_PRG_SETRANGE, INT_MAX);
  ui.Send(w, WM_PRG_STEP, 0);
  EXPECT_EQ(dialog.View()->Text(IDC_PRG_POSITION), "5");
  // A direct position must leave the stored step alone: the next full amount gives 5 + 47 = 52,
  // not something based on 77.
  ui.Send(w, WM_PRG_SETPOS, 77);
  ui.Send(w, WM_PRG_STEP, INT_MAX);
  EXPECT_EQ(dialog.View()->Text(IDC_PRG_POSITION), "52");
  EXPECT_EQ(dialog.StepStart(), 5);
  EXPECT_EQ(dialog.StepEnd(), 52);
  EXPECT_EQ(dialog.StepRange(), INT_MAX);
}

TEST(ProgressDlg, OpensHiddenWithItsTextsAndTheBarAtZero) {
  struct Case {
    int kind;
    const char* text;
  } cases[] = {
      {CTransferProgressDlg::kRead, "電話帳データの読込実行中です。"},
      {CTransferProgressDlg::kWrite, "電話帳データの書込実行中です。"},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ui::TestUi ui;
    CTransferProgressDlg dialog;
    dialog.SetKind(c.kind);
    ASSERT_TRUE(dialog.Create());
    ui::Window w = ui.FindWindow("データ通信実行中");
    EXPECT_EQ(w, dialog.Handle());
    EXPECT_FALSE(ui.IsWindowVisible(w));
    ui::DialogView* view = dialog.View();
    EXPECT_EQ(view->Text(IDC_PRG_KIND), c.text);
    EXPECT_EQ(view->Text(IDC_PRG_POSITION), "0");
    EXPECT_EQ(view->Text(IDC_PRG_PERCENT), "%");
    EXPECT_EQ(view->Progress(IDC_PRG_BAR), 0);
    EXPECT_EQ(view->FocusedControl(), IDC_PRG_BAR);
    dialog.ShowWindow(true);
    EXPECT_TRUE(ui.IsWindowVisible(w));
    dialog.ShowWindow(false);
    dialog.DestroyWindow();
    // DestroyWindow removes the window at once, while the dialog object still exists.
    EXPECT_FALSE(ui.FindWindow("データ通信実行中"));
  }
  // The loop's TestUi objects are gone by now, so this one starts without their windows.
  ui::TestUi ui;
  CFileProgressDlg file;
  file.Create();
  EXPECT_EQ(ui.FindWindow("ファイル作成中"), file.Handle());
  EXPECT_EQ(file.Template().id, 377);
  EXPECT_EQ(file.Template().controls[0].text, "ダウンロード用ファイルを作成中です。");
  EXPECT_EQ(file.View()->Text(IDC_PRG_POSITION), "0");
}

TEST(ProgressDlg, EnterAndEscDoNotCloseItAndThereIsNoCloseBox) {
  ui::TestUi ui;
  CTransferProgressDlg transfer;
  CFileProgressDlg file;
  // The casts give both list elements one type, which the range-for needs to deduce the list.
  for (CProgressDlgBase* d : {static_cast<CProgressDlgBase*>(&transfer), static_cast<CProgressDlgBase*>(&file)}) {
    d->Create();
    d->ShowWindow(true);
    ui.Press(d->Handle(), ui::Key::Enter);
    ui.Press(d->Handle(), ui::Key::Escape);
    EXPECT_TRUE(ui.IsWindowVisible(d->Handle()));
    EXPECT_FALSE(d->Template().closeBox);
  }
}

// Records the messages that reach it.
class Recorder : public ui::DialogLogic {
 public:
  const ui::DialogTemplate& Template() const override {
    // Static, because the returned reference must outlive the call.
    static const ui::DialogTemplate t{1, "記録"};
    return t;
  }
  // Ignores the message number and keeps wParam, which the test uses as a sequence number.
  void OnMessage(unsigned, std::intptr_t wParam) override { seen.push_back(int(wParam)); }
  std::vector<int> seen;
};

TEST(ProgressDlg, EachUpdateDispatchesAFixedNumberOfWaitingMessages) {
  struct Case {
    bool transfer;
    size_t dispatched;
  } cases[] = {{true, 10}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transfer ? "transfer" : "file");
    ui::TestUi ui;
    Recorder other;
    ui::Window w = ui.CreateModeless(other);
    Made made = Make(c.transfer);
    // Posted after Make, so that nothing done while opening the dialog can use them up. Fifteen
    // exceeds both expected counts, so the result shows the dialog's own limit and not an emptied
    // queue.
    for (int i = 0; i < 15; ++i) ui.Post(w, 0, i);
    ui.Send(made.dialog->Handle(), WM_PRG_SETPOS, 50);
    EXPECT_EQ(other.seen.size(), c.dispatched);
    // The oldest waiting message is dispatched first.
    EXPECT_EQ(other.seen.front(), 0);
  }
}

}  // namespace
