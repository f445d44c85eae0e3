// The Qt backend on the offscreen platform.

#include "ui/qt/qt_ui.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QValidator>

#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/ui/qt_app.h"
#include "tests/ui/sample_dialog.h"
#include "ui/critical_section.h"

namespace {

using std::chrono::milliseconds;

// Widgets need a QApplication before they are made, so it is set up once for the suite; further
// calls to EnsureApplication do nothing.
class QtUiTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { qt_test::EnsureApplication(); }
};

// Message boxes are QDialogs too, so they are filtered out. The result is null until the dialog is
// on screen, which lets a driver answer false and try again at its next tick.
QDialog* VisibleDialog(const char* caption) {
  return qt_test::FindTopLevel<QDialog>([&](QDialog* d) {
    return d->isVisible() && d->windowTitle() == QString::fromUtf8(caption) &&
           qobject_cast<QMessageBox*>(d) == nullptr;
  });
}

// Sends the key press straight to the given widget and handles it before returning. It does not
// pass through the focus widget, and no release follows.
void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

using qt_test::Picture;

TEST_F(QtUiTest, ViewIsBuiltFromTheTemplate) {
  ui::QtUi ui;
  sample::Logic logic;
  // Set once the driver has reached the dialog. Without it the test could pass with none of the
  // checks in the driver having run.
  bool checked = false;
  // The driver must exist before RunModal, which blocks this function; its timer fires inside the
  // modal loop. It answers false until the dialog is visible and true once it has closed it.
  qt_test::Driver driver([&] {
    QDialog* d = VisibleDialog("見本ダイアログ");
    if (d == nullptr) return false;
    checked = true;
    EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_GT(d->width(), 160);  // 160 dialog units across are more than 160 pixels
    // The backend names each widget by its control id in decimal, so "10" is kDigits, "11" is
    // kReadOnly and "2" is the cancel button.
    auto* digits = d->findChild<QLineEdit*>("10");
    auto* fixed = d->findChild<QLineEdit*>("11");
    if (digits == nullptr || fixed == nullptr) {
      ADD_FAILURE() << "edits 10 and 11 not built";
      // The dialog has to be closed even when the edits are missing, or RunModal would not return.
      d->findChild<QPushButton*>("2")->click();
      return true;
    }
    EXPECT_EQ(digits->echoMode(), QLineEdit::Password);
    EXPECT_EQ(digits->maxLength(), 4);
    QString letters = "1a";
    int pos = 0;
    // Invalid, rather than Intermediate, means the letter is refused as it is typed and not only
    // when editing ends.
    EXPECT_EQ(digits->validator()->validate(letters, pos), QValidator::Invalid);
    EXPECT_EQ(fixed->text(), QString::fromUtf8("固定"));
    EXPECT_TRUE(fixed->isReadOnly());
    EXPECT_FALSE(fixed->hasFrame());
    EXPECT_EQ(d->findChild<QGroupBox*>()->title(), QString::fromUtf8("選択"));
    EXPECT_TRUE(d->findChild<QRadioButton*>("20")->isChecked());  // checked by OnInit
    EXPECT_FALSE(d->findChild<QPushButton*>("40")->isEnabled());
    // isHidden rather than isVisible: it tells that the control itself was hidden, not merely that
    // its parent is not shown.
    EXPECT_TRUE(d->findChild<QPushButton*>("41")->isHidden());
    EXPECT_EQ(d->findChild<QPushButton*>("2")->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    // Every visible direct child must lie inside the dialog's area, which fails if controls and
    // dialog are scaled differently. Hidden children are passed over, as their place does not
    // show.
    for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isHidden()) continue;
      EXPECT_TRUE(d->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    d->findChild<QPushButton*>("2")->click();
    return true;
  });
  EXPECT_EQ(ui.RunModal(logic), ui::kIdCancel);
  EXPECT_TRUE(checked);
}

TEST_F(QtUiTest, InputReachesTheLogicAsCommands) {
  struct Case {
    const char* name;
    std::function<void(QDialog*)> act;
    int result;
  } cases[] = {
      {"OK button", [](QDialog* d) { d->findChild<QPushButton*>("1")->click(); }, ui::kIdOk},
      {"Enter", [](QDialog* d) { Key(d, Qt::Key_Return); }, ui::kIdOk},
      {"Esc", [](QDialog* d) { Key(d, Qt::Key_Escape); }, ui::kIdCancel},
      {"close box", [](QDialog* d) { d->close(); }, ui::kIdCancel},
  };
  // Each way of ending the dialog gets a fresh backend and logic, so no commands carry over from
  // one case to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::QtUi ui;
    sample::Logic logic;
    std::string typed;
    qt_test::Driver driver([&] {
      QDialog* d = VisibleDialog("見本ダイアログ");
      if (d == nullptr) return false;
      // Radio D belongs to the group of C and D. Choosing it must leave A checked, which OnInit
      // set in the other group.
      d->findChild<QRadioButton*>("31")->click();
      d->findChild<QLineEdit*>("10")->setText("4321");
      // Read through the view while the dialog is still open, since the act that follows ends it.
      typed = logic.View()->Text(sample::kDigits);
      EXPECT_TRUE(logic.View()->IsChecked(sample::kRadioA));  // another group
      EXPECT_TRUE(logic.View()->IsChecked(sample::kRadioD));
      c.act(d);
      return true;
    });
    EXPECT_EQ(ui.RunModal(logic), c.result);
    // Setting the edit's text adds no command. The list holds the radio button first and then the
    // command that ended the dialog, for example 31 and 1 for the OK button.
    EXPECT_EQ(logic.commands, (std::vector<int>{sample::kRadioD, c.result}));
    EXPECT_EQ(typed, "4321");
    // The dialog must be off the screen when RunModal returns, or the next case's driver could
    // find the old one.
    EXPECT_EQ(VisibleDialog("見本ダイアログ"), nullptr);
  }
}

TEST_F(QtUiTest, ADisabledWindowOrCloseBoxTakesNoInput) {
  ui::QtUi ui;
  sample::Logic logic;
  // The close box is disabled from within a command, as a program would do when it starts work
  // that must not be broken off.
  logic.onNext = [&] { logic.View()->EnableClose(false); };
  qt_test::Driver driver([&] {
    QDialog* d = VisibleDialog("見本ダイアログ");
    if (d == nullptr) return false;
    // The click runs the hook before it returns, so the close box is already disabled at the next
    // line.
    d->findChild<QPushButton*>("42")->click();
    d->close();  // close box disabled: ignored
    logic.View()->EnableWindow(false);
    Key(d, Qt::Key_Escape);  // window disabled: ignored
    logic.View()->EnableWindow(true);
    // Escape works again once the window is enabled, although the close box is still disabled:
    // that setting blocks closing, not the cancel command.
    Key(d, Qt::Key_Escape);
    return true;
  });
  EXPECT_EQ(ui.RunModal(logic), ui::kIdCancel);
  // Two commands only: the ignored close and the ignored Escape left no trace in the logic.
  EXPECT_EQ(logic.commands, (std::vector<int>{sample::kNextButton, ui::kIdCancel}));
}

TEST_F(QtUiTest, ModelessWindowIsFoundHiddenAndGetsPostedMessagesInOrder) {
  ui::QtUi ui;
  sample::Logic logic;
  ui::Window w = ui.CreateModeless(logic);
  // An ASSERT, since the widget pointer is dereferenced right after it.
  ASSERT_NE(ui.WidgetOf(w), nullptr);
  EXPECT_FALSE(ui.WidgetOf(w)->isVisible());
  EXPECT_EQ(ui.FindWindow("見本ダイアログ"), w);
  // One of the four messages is taken by an explicit pump and the others by Qt's event loop. Both
  // ways must draw on the same queue for the order to hold. The loop is bounded, so a lost message
  // fails the test instead of hanging it.
  for (int i = 0; i < 4; ++i) ui.Post(w, 0x468, i * 10);
  EXPECT_EQ(ui.PumpMessages(1), 1);
  // The rest arrive through Qt's own event loop, in order.
  for (int i = 0; i < 100 && logic.messages.size() < 4; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(logic.messages, (std::vector<std::pair<unsigned, std::intptr_t>>{
                                {0x468, 0}, {0x468, 10}, {0x468, 20}, {0x468, 30}}));
  ui.ShowWindow(w, true);
  EXPECT_TRUE(ui.WidgetOf(w)->isVisible());
  ui.DestroyWindow(w);
  EXPECT_FALSE(ui.FindWindow("見本ダイアログ"));
}

// This backend looks only among its own windows. The scripted backend differs: there a test can
// add a window of another program and find it.
TEST_F(QtUiTest, AnotherProgramsWindowIsNeverFound) {
  ui::QtUi ui;
  EXPECT_FALSE(ui.FindWindow("共通電話帳[PAGE1(短縮番号000～049)]"));
}

TEST_F(QtUiTest, WorkerThreadMessageBoxIsAnsweredOnTheGuiThread) {
  // Esc and the close box must give the answer that refuses: Cancel for OK/Cancel, No for Yes/No.
  // A box with only an OK button has nothing to refuse with, so Esc there answers Ok.
  struct Case {
    const char* name;
    ui::Buttons buttons;
    std::function<void(QMessageBox*)> act;
    ui::Answer answer;
  } cases[] = {
      {"OK", ui::Buttons::Ok, [](QMessageBox* b) { b->buttons()[0]->click(); }, ui::Answer::Ok},
      {"Esc on OK", ui::Buttons::Ok, [](QMessageBox* b) { Key(b, Qt::Key_Escape); }, ui::Answer::Ok},
      {"Cancel", ui::Buttons::OkCancel,
       [](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); }, ui::Answer::Cancel},
      {"OK of OK/Cancel", ui::Buttons::OkCancel,
       [](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); }, ui::Answer::Ok},
      {"Esc on OK/Cancel", ui::Buttons::OkCancel, [](QMessageBox* b) { Key(b, Qt::Key_Escape); },
       ui::Answer::Cancel},
      {"Yes", ui::Buttons::YesNo, [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); },
       ui::Answer::Yes},
      {"Esc on Yes/No", ui::Buttons::YesNo, [](QMessageBox* b) { Key(b, Qt::Key_Escape); },
       ui::Answer::No},
      {"close on Yes/No", ui::Buttons::YesNo, [](QMessageBox* b) { b->close(); }, ui::Answer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::QtUi ui;
    // Set after the answer is stored and polled by the GUI thread, hence atomic; the answer is
    // read only after the join.
    std::atomic<bool> done{false};
    ui::Answer answer = ui::Answer::Ok;
    std::thread worker([&] {
      answer = ui.ShowMessageBox({.text = "\n通信エラーが発生しました。\n", .caption = "エラー",
                                  .icon = ui::Icon::Warning, .buttons = c.buttons});
      done = true;
    });
    // The driver plays the user on the GUI thread. It finds the box by type and visibility, as it
    // is the only one open at this point.
    qt_test::Driver driver([&] {
      QMessageBox* box = qt_test::FindTopLevel<QMessageBox>([](QMessageBox* b) { return b->isVisible(); });
      if (box == nullptr) return false;
      // The worker asked for the box, but the widget must live on the application's thread, as Qt
      // allows widgets on no other.
      EXPECT_EQ(box->thread(), QApplication::instance()->thread());
      // The leading and trailing line breaks are part of the text and must come through untouched.
      EXPECT_EQ(box->text(), QString::fromUtf8("\n通信エラーが発生しました。\n"));
      EXPECT_EQ(box->windowTitle(), QString::fromUtf8("エラー"));
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      c.act(box);
      return true;
    });
    // This one call serves both sides: it shows the box that the worker asked for and lets the
    // driver's timer fire to answer it.
    EXPECT_TRUE(ui.PumpUntil([&] { return done.load(); }, milliseconds(10000)));
    worker.join();
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(QtUiTest, BoxTextsAreJapaneseAndTheOwnerIsTheParent) {
  ui::QtUi ui;
  sample::Logic logic;
  ui::Window owner = ui.CreateModeless(logic);
  qt_test::Driver driver([&] {
    QMessageBox* box = qt_test::FindTopLevel<QMessageBox>([](QMessageBox* b) { return b->isVisible(); });
    if (box == nullptr) return false;
    // The owner was created hidden and is never shown; it is the parent all the same.
    EXPECT_EQ(box->parentWidget(), ui.WidgetOf(owner));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    box->button(QMessageBox::No)->click();
    return true;
  });
  // Called on the GUI thread itself, so no worker is needed: the box runs its own loop, in which
  // the driver's timer fires.
  EXPECT_EQ(ui.ShowMessageBox({.text = "終了しますか？", .caption = "終了確認", .icon = ui::Icon::Question,
                               .buttons = ui::Buttons::YesNo, .owner = owner, .topmost = true}),
            ui::Answer::No);
}

// The worker holds the section and needs the GUI thread for its box, while the GUI thread needs
// the section. With a plain blocking lock both would wait for ever.
TEST_F(QtUiTest, AWorkerHoldingTheSectionIsAnsweredWhileTheGuiThreadWaitsForIt) {
  ui::QtUi ui;
  ui::CriticalSection section;
  std::atomic<bool> holding{false};
  ui::Answer answer = ui::Answer::Cancel;
  std::thread worker([&] {
    // The lock lasts to the end of the thread function, so it is still held while the box is open.
    ui::CriticalSectionLock lock(section);
    holding = true;
    answer = ui.ShowMessageBox({.text = "重複", .caption = "エラー", .icon = ui::Icon::Warning});
  });
  qt_test::Driver driver([&] {
    QMessageBox* box = qt_test::FindTopLevel<QMessageBox>([](QMessageBox* b) { return b->isVisible(); });
    if (box == nullptr) return false;
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  while (!holding) std::this_thread::sleep_for(milliseconds(1));
  // Keeps handling the worker's requests while it waits, so the box appears, the driver answers
  // it, and the worker leaves and frees the section. The wait for the flag before it matters:
  // otherwise this thread could take the section first and nothing would be tested.
  section.LockPumping(ui);
  section.Unlock();
  worker.join();
  EXPECT_EQ(answer, ui::Answer::Ok);
  // Shows that the box was really seen and clicked.
  EXPECT_TRUE(driver.Done());
}

TEST_F(QtUiTest, FileDialogHasTitleFiltersAndDefaultExtension) {
  ui::QtUi ui;
  // Only a folder that exists is needed; the dialog just returns a path and the test writes no
  // file.
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  qt_test::Driver driver([&] {
    QFileDialog* d = qt_test::FindTopLevel<QFileDialog>([](QFileDialog* f) { return f->isVisible(); });
    if (d == nullptr) return false;
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("ファイルの保存"));
    // Qt drops the leading blank of a filter's label.
    EXPECT_EQ(d->nameFilters().join("|").toStdString(), "vxdatﾌｧｲﾙ(*.vxdat)|csvﾌｧｲﾙ (*.csv)");
    EXPECT_EQ(d->defaultSuffix(), "vxdat");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    d->setDirectory(QString::fromStdString(folder.string()));
    d->selectFile("電話帳");
    // QFileDialog makes accept protected, while it is public in QDialog. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(d)->accept();
    return true;
  });
  // The first label already holds its pattern and stays as it is; the second, "csvﾌｧｲﾙ", has none
  // and gets " (*.csv)" added.
  auto path = ui.ShowFileDialog({.mode = ui::FileDialog::Mode::Save, .title = "ファイルの保存",
                                 .filters = {{" vxdatﾌｧｲﾙ(*.vxdat)", "*.vxdat"}, {"csvﾌｧｲﾙ", "*.csv"}},
                                 .defaultExtension = "vxdat"});
  // An ASSERT, because the next line dereferences the path.
  ASSERT_TRUE(path.has_value());
  // The name was chosen without an extension, so the default one is appended.
  EXPECT_EQ(std::filesystem::path(*path).filename().string(), "電話帳.vxdat");

  // The first driver stopped when it answered true, so only this one acts on the second dialog.
  qt_test::Driver cancel([&] {
    QFileDialog* d = qt_test::FindTopLevel<QFileDialog>([](QFileDialog* f) { return f->isVisible(); });
    if (d == nullptr) return false;
    d->reject();
    return true;
  });
  EXPECT_EQ(ui.ShowFileDialog({.title = "ファイルの選択"}), std::nullopt);
}

TEST_F(QtUiTest, WaitCursorOnAndOffLeavesTheArrow) {
  ui::QtUi ui;
  ui.SetWaitCursor(true);
  // Qt keeps override cursors on a stack. Setting the wait cursor twice must push only one, or the
  // single call that turns it off would leave the other showing.
  ui.SetWaitCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui.SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtUiTest, TheProgramsIconIsDrawnFromItsArtworkAtTheSmallAndLargeSizes) {
  const QIcon icon = ui::QtUi::IconResource(ui::kProgramIcon);
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  for (int size : {16, 32}) {
    const QImage picture = Picture(icon, size);
    ASSERT_EQ(picture.size(), QSize(size, size));
    // Counts fully opaque pixels to tell a drawn picture from an empty or barely filled one. At
    // size 16 the count must exceed 256 / 3 = 85, at size 32 it must exceed 1024 / 3 = 341.
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) opaque += qAlpha(picture.pixel(x, y)) == 255;
    }
    EXPECT_GT(opaque, size * size / 3) << size;
  }
  // At 256 pixels: the transparent corner, the card's blue head, the red handset.
  const QImage large = Picture(icon, 256);
  EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0);
  EXPECT_EQ(QColor(large.pixel(116, 32)), QColor("#2f5577"));
  EXPECT_EQ(QColor(large.pixel(148, 182)), QColor("#c8372d"));
  // An id without a picture, 0 included, gives a null icon rather than a substitute.
  for (int unknown : {0, 7}) EXPECT_TRUE(ui::QtUi::IconResource(unknown).isNull()) << unknown;
}

TEST_F(QtUiTest, WindowsAndBoxesShowTheProgramsIconUnlessAWindowHasItsOwn) {
  // Icons are compared by the pixels of their pictures, as QIcon has no comparison of its own.
  const QImage program = Picture(ui::QtUi::IconResource(ui::kProgramIcon));
  {
    ui::QtUi ui;
    sample::Logic plain, own;
    const ui::Window plainWindow = ui.CreateModeless(plain);
    const ui::Window ownWindow = ui.CreateModeless(own);
    EXPECT_TRUE(ui.WidgetOf(plainWindow)->windowIcon().isNull());
    ui.SetProgramIcon(ui::kProgramIcon);
    // Both windows now show the same picture, so the checks here cannot tell an own icon from the
    // program's. That shows only further down, when the program's icon is taken away.
    ui.SetWindowIcon(ownWindow, ui::kProgramIcon);
    EXPECT_EQ(Picture(ui.WidgetOf(plainWindow)->windowIcon()), program);
    EXPECT_EQ(Picture(ui.WidgetOf(ownWindow)->windowIcon()), program);
    // A box must show the program's icon both without an owner and with an owner that has no icon
    // of its own.
    for (ui::Window owner : {ui::Window{}, plainWindow}) {
      // A new driver for each pass, since one stops for good after it has answered its box.
      qt_test::Driver driver([&] {
        QMessageBox* box = qt_test::FindTopLevel<QMessageBox>([](QMessageBox* b) { return b->isVisible(); });
        if (box == nullptr) return false;
        EXPECT_EQ(Picture(box->windowIcon()), program);
        box->button(QMessageBox::Ok)->click();
        return true;
      });
      ui.ShowMessageBox({.text = "x", .caption = "エラー", .icon = ui::Icon::Warning, .owner = owner});
    }
    // Without the program's icon only the window with its own keeps one.
    ui.SetProgramIcon(0);
    EXPECT_TRUE(ui.WidgetOf(plainWindow)->windowIcon().isNull());
    EXPECT_EQ(Picture(ui.WidgetOf(ownWindow)->windowIcon()), program);
    // Set again so that the backend still has a program icon when it is destroyed at the end of
    // this block; the check after the block then proves that it is removed.
    ui.SetProgramIcon(ui::kProgramIcon);
  }
  // The application, which outlives the backend, keeps none.
  EXPECT_TRUE(QApplication::windowIcon().isNull());
}

}  // namespace
