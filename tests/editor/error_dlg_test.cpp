/*
 * Runs CErrorDlg against scripted user input, once on the test's own thread for each way to close
 * it and once from a worker thread while the test's thread pumps the UI.
 */
#include "editor/error_dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/scripted/gtest_ui.h"

namespace {

const char* const kDuplicate = "短縮番号050番と075番が重複して登録されています。";

TEST(CErrorDlg, ShowsTheMessageUnderItsCaptionAndEndsWithOk) {
  struct Case {
    const char* name;
    std::function<void(ui::DialogScript&)> step;
    int result;
  } cases[] = {
      {"OK", [](ui::DialogScript& s) { s.Press(ui::kIdOk); }, ui::kIdOk},
      {"Enter", [](ui::DialogScript& s) { s.Press(ui::Key::Enter); }, ui::kIdOk},
      {"Esc", [](ui::DialogScript& s) { s.Press(ui::Key::Escape); }, ui::kIdCancel},
      {"close box", [](ui::DialogScript& s) { s.Close(); }, ui::kIdCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TestUi ui;
    CErrorDlg dialog;
    dialog.SetMessage(kDuplicate);
    std::string shown;
    // The script has to be in place before DoModal, which returns only once the dialog has ended;
    // the reference lets each case add its closing step after the text is read.
    ui::DialogScript& script = ui.ExpectDialog("エラー").Run(
        [&](ui::DialogView& view) { shown = view.Text(IDC_ERROR_MESSAGE); });
    c.step(script);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(shown, kDuplicate);
  }
}

TEST(CErrorDlg, RunFromAWorkerThreadWaitsForTheUser) {
  ui::TestUi ui;
  ui.ExpectDialog("エラー").Press(ui::kIdOk);
  std::atomic<bool> done{false};
  // A plain int is enough here, since join orders the worker's write before the read.
  int result = 0;
  std::thread worker([&] {
    CErrorDlg dialog;
    dialog.SetMessage(kDuplicate);
    result = dialog.DoModal();
    done = true;
  });
  EXPECT_TRUE(ui.PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(5000)));
  worker.join();
  EXPECT_EQ(result, ui::kIdOk);
}

}  // namespace
