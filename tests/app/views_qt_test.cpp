// The Qt views of the progress dialogs and of the error dialog, on the
// offscreen platform.

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/progress_dlg.h"
#include "editor/error_dlg.h"
#include "tests/ui/qt_app.h"
#include "ui/qt/qt_ui.h"

namespace {

// The tests share nothing but the Qt application; each builds its own QtUi and dialog.
class ViewsQtTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { qt_test::EnsureApplication(); }
};

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The event goes straight to the widget, so the result does not depend on which window has the
// focus.
void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

std::vector<std::string> LabelTexts(QWidget* w) {
  std::vector<std::string> texts;
  for (QLabel* l : w->findChildren<QLabel*>()) {
    // Empty labels are skipped, but hidden ones are not, so this also works on a window that was
    // never shown.
    if (!l->text().isEmpty()) texts.push_back(l->text().toStdString());
  }
  return texts;
}

TEST_F(ViewsQtTest, TransferProgressViewShowsItsTextsAndFollowsTheMessages) {
  ui::QtUi ui;
  CTransferProgressDlg dialog;
  // The kind is chosen before Create, and field 1006 carries the matching text for writing as soon
  // as the window exists.
  dialog.SetKind(CTransferProgressDlg::kWrite);
  dialog.Create();
  QWidget* w = ui.WidgetOf(ui.FindWindow("データ通信実行中"));
  ASSERT_NE(w, nullptr);
  // Create leaves the window hidden until ShowWindow(true).
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), Q("データ通信実行中"));
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w->findChild<QLineEdit*>("1006")->text(), Q("電話帳データの書込実行中です。"));
  EXPECT_EQ(w->findChild<QLineEdit*>("1009")->text(), "0");
  EXPECT_EQ(w->findChild<QLabel*>("2557")->text(), "%");
  EXPECT_EQ(w->findChild<QProgressBar*>("2164")->value(), 0);

  dialog.ShowWindow(true);
  EXPECT_TRUE(w->isVisible());
  // Start 20, end 60 and range 1000 go ahead of the step, which is scaled by them: 500 of 1000 is
  // half the way from 20 to 60, so the bar stands at 40.
  ui.Post(dialog.Handle(), ui::WM_PRG_SETSTART, 20);
  ui.Post(dialog.Handle(), ui::WM_PRG_SETEND, 60);
  ui.Post(dialog.Handle(), ui::WM_PRG_SETRANGE, 1000);
  ui.Post(dialog.Handle(), ui::WM_PRG_STEP, 500);
  // Post only queues, so the four messages have to be pumped before the bar can be checked.
  ui.PumpMessages(4);
  EXPECT_EQ(w->findChild<QProgressBar*>("2164")->value(), 40);
  EXPECT_EQ(w->findChild<QLineEdit*>("1009")->text(), "40");

  // Enter, Esc and a close request leave it open.
  Key(w, Qt::Key_Return);
  Key(w, Qt::Key_Escape);
  w->close();
  // Lets pending events run first, so a delayed close would show up in the next check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  // The owner's DestroyWindow does end it, and the window can no longer be found.
  dialog.DestroyWindow();
  EXPECT_FALSE(ui.FindWindow("データ通信実行中"));
}

TEST_F(ViewsQtTest, FileProgressViewShowsItsFixedText) {
  ui::QtUi ui;
  CFileProgressDlg dialog;
  dialog.Create();
  QWidget* w = ui.WidgetOf(ui.FindWindow("ファイル作成中"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), Q("ファイル作成中"));
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(LabelTexts(w), (std::vector<std::string>{"ダウンロード用ファイルを作成中です。", "%"}));
  EXPECT_EQ(w->findChild<QLineEdit*>("1009")->text(), "0");
  // Send takes effect at once, so no pumping is needed. A position of 150 is held at 100 in both
  // the bar and the number.
  ui.Send(dialog.Handle(), ui::WM_PRG_SETPOS, 150);
  EXPECT_EQ(w->findChild<QProgressBar*>("2164")->value(), 100);
  EXPECT_EQ(w->findChild<QLineEdit*>("1009")->text(), "100");
}

TEST_F(ViewsQtTest, ErrorDialogShowsTheMessageAndOkEndsIt) {
  ui::QtUi ui;
  CErrorDlg dialog;
  dialog.SetMessage("短縮番号050番と075番が重複して登録されています。");
  bool seen = false;
  // DoModal blocks until OK is clicked, so the driver is set up first and returns false until the
  // dialog appears.
  qt_test::Driver driver([&] {
    QDialog* d = qt_test::FindTopLevel<QDialog>(
        [](QDialog* x) { return x->isVisible() && x->windowTitle() == QString::fromUtf8("エラー"); });
    if (d == nullptr) return false;
    seen = true;
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    // Control numbers count per dialog: here 2568 is the message label.
    EXPECT_EQ(d->findChild<QLabel*>("2568")->text(), Q("短縮番号050番と075番が重複して登録されています。"));
    QPushButton* ok = d->findChild<QPushButton*>("1");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    return true;
  });
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  // Shows that the checks inside the driver really ran.
  EXPECT_TRUE(seen);
}

}  // namespace
