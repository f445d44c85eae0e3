// The Qt views of the menu dialog and of the file-kind dialog, on the
// offscreen platform: title, close box and button texts, and the way out.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "app/file_dlgs.h"
#include "app/menu_dlg.h"
#include "tests/ui/qt_app.h"
#include "ui/qt/qt_ui.h"

namespace {

class MenuViewsQtTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { qt_test::EnsureApplication(); }
};

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Runs the dialog modally, checks the visible dialog of the caption with its
// buttons (object name = control id) and the focused one, and presses the
// button `leave`.
void CheckDialog(const std::function<int()>& run, const char* caption,
                 const std::vector<std::pair<int, const char*>>& buttons, int focused, int leave) {
  bool seen = false;
  qt_test::Driver driver([&] {
    QDialog* d = qt_test::FindTopLevel<QDialog>([&](QDialog* x) { return x->isVisible() && x->windowTitle() == Q(caption); });
    if (d == nullptr) return false;
    seen = true;
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    for (const auto& [id, text] : buttons) {
      QPushButton* b = d->findChild<QPushButton*>(QString::number(id));
      if (b == nullptr) {
        ADD_FAILURE() << "no button " << id;
        continue;
      }
      EXPECT_EQ(b->text(), Q(text)) << id;
      EXPECT_TRUE(b->isEnabled()) << id;
    }
    if (focused != ui::kNoId) {
      QWidget* f = d->focusWidget();
      EXPECT_EQ(f ? f->objectName() : QString(), QString::number(focused));
    }
    d->findChild<QPushButton*>(QString::number(leave))->click();
    return true;
  });
  EXPECT_EQ(run(), ui::kIdCancel);
  EXPECT_TRUE(seen);
}

TEST_F(MenuViewsQtTest, MenuDialogShowsItsButtonsAndBackEndsIt) {
  ui::QtUi ui;
  ui::CriticalSection section;
  CMenuDlg dialog(section, {.port = 0});
  CheckDialog([&] { return dialog.DoModal({}); }, "メニュー選択",
              {{IDC_FILE_READ, "ファイルデータ読込"},
               {IDC_FILE_SAVE, "ファイルデータ保存"},
               {IDC_DETAILED_SETTINGS, "詳細設定"},
               {ui::kIdCancel, "戻る"}},
              IDC_DETAILED_SETTINGS, ui::kIdCancel);
}

TEST_F(MenuViewsQtTest, FileKindDialogShowsItsButtonsAndCancelEndsIt) {
  ui::QtUi ui;
  ui::CriticalSection section;
  CFileKindDlg dialog(section);
  CheckDialog([&] { return dialog.DoModal({}); }, "ファイル選択",
              {{IDC_COMMON_PHONE_BOOK_FILE, "共通電話帳ファイル"},
               {IDC_MY_PHONE_BOOK_FILE, "マイ電話帳ファイル"},
               {ui::kIdCancel, "キャンセル"}},
              ui::kNoId, ui::kIdCancel);
}

}  // namespace
