// The shell's dialogs as Qt builds them on the offscreen platform: titles,
// control texts and kinds, icons, and a press that reaches the logic. The
// whole program runs once: start-up, the main dialog, the exit question, the
// end.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

#include "app/connection_dlgs.h"
#include "app/main_dlg.h"
#include "app/setup_app.h"
#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/qt_app.h"
#include "transfer/device_session.h"
#include "ui/qt/qt_ui.h"

namespace {

using app_test::AddressProbe;

// Every test starts from a reset memory image, so settings changed by one run do not reach the
// next.
class ShellViewsQtTest : public testing::Test {
 protected:
  // Qt cannot build a widget before its application object exists, so this is settled once ahead
  // of the suite's first test.
  static void SetUpTestSuite() { qt_test::EnsureApplication(); }
  void SetUp() override {
    ResetMemoryImage();
    // The main dialog test expects 2564 checked at the start and a 1 here after the click on 2565,
    // so the value has to begin at 0.
    g_DuplicateCheck = 0;
  }
};

// Decodes the literals as UTF-8, so that Japanese captions compare as characters with what Qt
// returns.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QDialog* VisibleDialog(const char* title) {
  // QMessageBox derives from QDialog, so boxes are filtered out; otherwise a message box with the
  // same title could be taken for the dialog. The result is null while no such dialog is on
  // screen, and the drivers use that to wait.
  return qt_test::FindTopLevel<QDialog>(
      [&](QDialog* d) { return d->isVisible() && d->windowTitle() == Q(title) && !qobject_cast<QMessageBox*>(d); });
}

QMessageBox* VisibleBox(const char* title) {
  return qt_test::FindTopLevel<QMessageBox>([&](QMessageBox* b) { return b->isVisible() && b->windowTitle() == Q(title); });
}

// Clicks once the current handler is done, so that a box the click opens
// does not block the driver.
void ClickLater(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

using qt_test::Picture;

// The window shows the program's icon, at the small and the large size.
void ExpectTheProgramsIcon(QWidget* window) {
  const QIcon icon = window->windowIcon();
  EXPECT_FALSE(icon.isNull());
  for (int size : {16, 32}) {
    // QIcon can scale a larger picture down on request, so the list of sizes is checked as well:
    // the icon must hold its own 16 and 32 pixel pictures.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    EXPECT_EQ(Picture(icon, size), Picture(ui::QtUi::IconResource(ui::kProgramIcon), size)) << size;
  }
}

std::vector<std::string> VisibleLabelTexts(QWidget* w) {
  std::vector<std::string> texts;
  for (QLabel* l : w->findChildren<QLabel*>()) {
    // isVisibleTo asks whether the label would show whenever w does, so labels hidden inside the
    // dialog are left out.
    if (l->isVisibleTo(w)) texts.push_back(l->text().toStdString());
  }
  return texts;
}

TEST_F(ShellViewsQtTest, TheProgramShowsItsMainDialogAndEndsAfterTheExitQuestion) {
  ui::QtUi ui;
  CSpeedDialSetupApp app;
  int stage = 0;
  // app.Run() blocks while the dialog is open, so the driver must exist before it and do the
  // checks from inside. Its handler returns false to be called again and true when finished. Stage
  // 0 waits for the main dialog, stage 1 for the exit question, and stage 2 means both were
  // answered.
  qt_test::Driver driver([&] {
    if (stage == 0) {
      QDialog* d = VisibleDialog(kMainDlgCaption);
      if (d == nullptr) return false;
      EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
      // The frame offers closing but no minimizing.
      EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
      ExpectTheProgramsIcon(d);
      const struct {
        const char* id;
        const char* text;
      } buttons[] = {
          {"1134", "電話帳データの読込"}, {"1135", "電話帳データの書込"}, {"1010", "電話帳データの編集"},
          {"1133", "終了"},
      };
      for (const auto& b : buttons) {
        // Controls are looked up by object name, which is the control's number written as text.
        QPushButton* button = d->findChild<QPushButton*>(b.id);
        // A missing button counts as an empty text, so the test reports its id and goes on instead
        // of dereferencing null.
        EXPECT_EQ(button ? button->text() : QString(), Q(b.text)) << b.id;
      }
      EXPECT_EQ(d->findChild<QLabel*>("2503")->text(), Q("バージョン： \tVer 5.1.0.1"));
      EXPECT_EQ(d->findChild<QLabel*>("2504")->text(), Q("対応主装置版数：「2-X」～「11-X」"));
      std::vector<std::string> groups;
      for (QGroupBox* g : d->findChildren<QGroupBox*>()) groups.push_back(g->title().toStdString());
      // findChildren follows the order in which the controls were built; sorting makes the
      // comparison independent of it. "*120" comes first because "*" is a lower byte than the lead
      // bytes of UTF-8 Japanese.
      std::sort(groups.begin(), groups.end());
      EXPECT_EQ(groups, (std::vector<std::string>{"*120 システム短縮ダイヤルのメモリー数", "電話帳電話番号重複登録設定"}));
      const struct {
        const char* id;
        const char* text;
        bool checked;
      } radios[] = {
          {"2564", "「あり」：重複登録可（重複チェック無効）", true},
          {"2565", "「なし」：重複登録不可（重複チェック有効）", false},
          {"2569", "600メモリー", true},
          {"2570", "990メモリー", false},
      };
      for (const auto& r : radios) {
        QRadioButton* radio = d->findChild<QRadioButton*>(r.id);
        EXPECT_EQ(radio ? radio->text() : QString(), Q(r.text)) << r.id;
        EXPECT_EQ(radio && radio->isChecked(), r.checked) << r.id;
      }
      // The radio buttons reach the logic; each group keeps one checked.
      d->findChild<QRadioButton*>("2565")->click();
      EXPECT_EQ(g_DuplicateCheck, 1);
      EXPECT_FALSE(d->findChild<QRadioButton*>("2564")->isChecked());
      // The two groups are independent: choosing 2570 clears 2569 but must leave 2565 checked in
      // the other group.
      d->findChild<QRadioButton*>("2570")->click();
      EXPECT_FALSE(d->findChild<QRadioButton*>("2569")->isChecked());
      EXPECT_TRUE(d->findChild<QRadioButton*>("2565")->isChecked());
      ClickLater(d->findChild<QPushButton*>("1133"));
      // The click is only queued, so the question is not open yet. Moving to stage 1 before
      // returning keeps the next call from repeating the main dialog's checks and clicks.
      stage = 1;
      return false;
    }
    QMessageBox* box = VisibleBox("終了確認");
    if (box == nullptr) return false;
    EXPECT_EQ(box->text(), Q("　パソコン短縮設定用プログラム（Vx3/M）を終了しますか？"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ExpectTheProgramsIcon(box);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), Q("はい(&Y)"));
    EXPECT_EQ(box->button(QMessageBox::No)->text(), Q("いいえ(&N)"));
    // A direct click is fine here, because it closes a box rather than opening one that would
    // block the handler.
    box->button(QMessageBox::Yes)->click();
    stage = 2;
    return true;
  });
  EXPECT_EQ(app.Run(), 0);
  // An exit code of 0 alone would not show that the handler ran to its end; stage 2 does.
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(VisibleDialog(kMainDlgCaption), nullptr);
}

TEST_F(ShellViewsQtTest, TheHostDialogTakesTheTypedHost) {
  ui::QtUi ui;
  CSpeedDialSetupApp app;
  auto probe = std::make_unique<AddressProbe>();
  // The reference is taken before the pointer moves into the app. The app then owns the probe, so
  // the reference holds only while the app keeps that session.
  AddressProbe& session = *probe;
  app.SetSession(std::move(probe));
  CHostAddressDlg dialog(app);
  bool seen = false;
  qt_test::Driver driver([&] {
    QDialog* d = VisibleDialog("ホスト名/IPアドレス入力");
    if (d == nullptr) return false;
    seen = true;
    EXPECT_EQ(VisibleLabelTexts(d), (std::vector<std::string>{"主装置のホスト名/IPアドレスを入力してください。",
                                                               "主装置ホスト名/IPアドレス"}));
    QLineEdit* port = d->findChild<QLineEdit*>("2548");
    // The port field exists but is hidden and disabled, so the user cannot change its 9000; the
    // session is expected to end up with that same port.
    EXPECT_FALSE(port->isVisibleTo(d));
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ(port->text(), "9000");
    QLineEdit* host = d->findChild<QLineEdit*>("2550");
    EXPECT_EQ(host->text(), "");
    EXPECT_EQ(host->maxLength(), 64);
    QPushButton* ok = d->findChild<QPushButton*>("1");
    EXPECT_EQ(ok->text(), "OK");
    // As the default button, OK also answers the Enter key.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(d->findChild<QPushButton*>("2")->text(), Q("ｷｬﾝｾﾙ"));
    host->setText("192.168.0.10");
    ok->click();
    return true;
  });
  // DoModal returns only after the driver has clicked OK, so the session is checked after it.
  // "seen" guards against a dialog that returned without the handler's checks.
  EXPECT_EQ(dialog.DoModal({}), ui::kIdOk);
  EXPECT_TRUE(seen);
  EXPECT_EQ(session.Host(), "192.168.0.10");
  EXPECT_EQ(session.Port(), 9000);
}

// Sends a real key press, so the text passes through the field's own input checks. setText would
// bypass a validator and prove nothing about refused keys.
void Type(QWidget* w, Qt::Key key, const char* text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
  QApplication::sendEvent(w, &press);
}

TEST_F(ShellViewsQtTest, ThePasswordFieldIsMaskedAndTakesFourDigitsOnly) {
  ui::QtUi ui;
  CPasswordDlg dialog;
  bool seen = false;
  qt_test::Driver driver([&] {
    QDialog* d = VisibleDialog("パスワード入力");
    if (d == nullptr) return false;
    seen = true;
    EXPECT_EQ(VisibleLabelTexts(d), std::vector<std::string>{"パスワードを入力してください。"});
    EXPECT_EQ(d->findChild<QGroupBox*>()->title(), Q("パスワード"));
    QLineEdit* field = d->findChild<QLineEdit*>("2568");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->maxLength(), 4);
    field->setFocus();
    // The letter must be refused without using up one of the four places; otherwise the field
    // would end as "a123".
    Type(field, Qt::Key_A, "a");
    for (auto [key, text] : {std::pair{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_3, "3"}, {Qt::Key_4, "4"},
                             {Qt::Key_5, "5"}}) {
      Type(field, key, text);
    }
    // The fifth digit finds the field full and is dropped, so the first four stay. text() returns
    // the real digits even though the screen shows them masked.
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(d->findChild<QPushButton*>("2")->text(), Q("ｷｬﾝｾﾙ"));
    d->findChild<QPushButton*>("1")->click();
    return true;
  });
  EXPECT_EQ(dialog.DoModal({}), ui::kIdOk);
  EXPECT_TRUE(seen);
  EXPECT_EQ(dialog.Password(), "1234");
}

}  // namespace
