// The main dialog: what it shows at start, its radio buttons, the exit
// question of the button, Esc and the close box, and the edit button's
// memory-size check before the menu dialog.

#include "app/main_dlg.h"

#include "engine/speed_dial.h"
#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;

class MainDlgTest : public AppTest {
 protected:
  // Runs the dialog modally with the script given and answers its result.
  int Run(CMainDlg& dialog) { return ui_.RunModal(dialog); }

  CSpeedDialSetupApp app_;
};

TEST_F(MainDlgTest, TheRadioButtonsShowTheDuplicateCheckAndTheSizeCode) {
  struct Case {
    int duplicateCheck;
    std::uint8_t sizeByte;
    int checkedDuplicate, checkedMemory;
  } cases[] = {
      {0, 1, IDC_DUPLICATES_ALLOWED, IDC_MEMORY_600},
      {1, 2, IDC_DUPLICATES_REFUSED, IDC_MEMORY_990},
      {1, 0, IDC_DUPLICATES_REFUSED, IDC_MEMORY_990},  // size code 0 shows 990
      {0, 0x81, IDC_DUPLICATES_ALLOWED, IDC_MEMORY_600},  // only bits 1-0 count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "check " << c.duplicateCheck << ", size byte " << int(c.sizeByte));
    g_DuplicateCheck = c.duplicateCheck;
    g_SpeedDialMemorySize = c.sizeByte;
    CountingMainDlg dialog(app_);
    ui_.ExpectDialog(kMainDlgCaption)
        .Run([&](ui::DialogView& view) {
          for (int id : {IDC_DUPLICATES_ALLOWED, IDC_DUPLICATES_REFUSED, IDC_MEMORY_600, IDC_MEMORY_990}) {
            EXPECT_EQ(view.IsChecked(id), id == c.checkedDuplicate || id == c.checkedMemory) << id;
          }
        })
        .Press(IDC_EXIT);
    ExpectExitQuestion(ui::Answer::Yes);
    Run(dialog);
    EXPECT_EQ(dialog.MemoryChoice(), c.sizeByte & 3);
  }
}

TEST_F(MainDlgTest, RadioButtonsSetTheDuplicateCheckAndTheMemoryChoiceOnly) {
  CountingMainDlg dialog(app_);
  ui_.ExpectDialog(kMainDlgCaption)
      .Press(IDC_DUPLICATES_REFUSED)
      .Run([&](ui::DialogView&) { EXPECT_EQ(g_DuplicateCheck, 1); })
      .Press(IDC_DUPLICATES_ALLOWED)
      .Run([&](ui::DialogView&) { EXPECT_EQ(g_DuplicateCheck, 0); })
      .Press(IDC_MEMORY_990)
      .Run([&](ui::DialogView& view) {
        EXPECT_EQ(dialog.MemoryChoice(), CMainDlg::kMemory990);
        EXPECT_TRUE(view.IsChecked(IDC_MEMORY_990));
        EXPECT_FALSE(view.IsChecked(IDC_MEMORY_600));
        // The size byte waits for a read, a write or an edit.
        EXPECT_EQ(g_SpeedDialMemorySize, 1);
      })
      .Press(IDC_MEMORY_600)
      .Run([&](ui::DialogView&) { EXPECT_EQ(dialog.MemoryChoice(), CMainDlg::kMemory600); })
      .Press(IDC_EXIT);
  ExpectExitQuestion(ui::Answer::Yes);
  Run(dialog);
}

TEST_F(MainDlgTest, ButtonEscAndCloseBoxAskTheSameQuestionAndNoKeepsTheDialog) {
  struct Case {
    const char* name;
    std::function<void(ui::DialogScript&)> act;
    int result;
  } cases[] = {
      {"exit button", [](ui::DialogScript& s) { s.Press(IDC_EXIT); }, ui::kIdOk},
      {"Esc", [](ui::DialogScript& s) { s.Press(ui::Key::Escape); }, ui::kIdCancel},
      {"close box", [](ui::DialogScript& s) { s.Close(); }, ui::kIdCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingMainDlg dialog(app_);
    ui::DialogScript& script = ui_.ExpectDialog(kMainDlgCaption);
    c.act(script);  // answered No: the dialog stays and takes the next step
    script.Press(ui::Key::Enter);  // does nothing
    c.act(script);  // answered Yes
    ExpectExitQuestion(ui::Answer::No);
    ExpectExitQuestion(ui::Answer::Yes);
    EXPECT_EQ(Run(dialog), c.result);
  }
}

TEST_F(MainDlgTest, TheFirstOpeningMakesTheSessionOwnedByTheDialog) {
  CountingMainDlg first(app_);
  ui::Window window;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run([&](ui::DialogView& view) { window = view.Handle(); })
      .Press(IDC_EXIT);
  ExpectExitQuestion(ui::Answer::Yes);
  Run(first);
  ASSERT_NE(app_.Session(), nullptr);
  EXPECT_EQ(app_.Session()->Owner(), window);

  // A session that exists is kept.
  CDeviceSession* session = app_.Session();
  CountingMainDlg second(app_);
  ui_.ExpectDialog(kMainDlgCaption).Press(IDC_EXIT);
  ExpectExitQuestion(ui::Answer::Yes);
  Run(second);
  EXPECT_EQ(app_.Session(), session);
}

// ---- the edit button ------------------------------------------------------------

class EditTest : public MainDlgTest {
 protected:
  // A system entry and a phone-book entry of each layout.
  static void StoreEntries() {
    SpeedDialTextRecord system = Record("0312345678", "ｱｲｳ", "", '2');
    ASSERT_EQ(StoreSystemSpeedDial(5, system), 1);
    SpeedDialTextRecord book = Record("0459876543");
    ASSERT_EQ(StorePortSpeedDial(101, 980, book), 1);
  }
  // The start-up image at the size code with its system list emptied, and
  // system entry 5 stored.
  static void StartAtSize(std::uint8_t code) {
    InitMemoryImage();
    StoreSpeedDialMemorySize(code);
    ClearSystemSpeedDial(code);
    SpeedDialTextRecord system = Record("0312345678", "ｱｲｳ", "", '2');
    ASSERT_EQ(StoreSystemSpeedDial(5, system), 1);
  }
  // The main dialog: the memory choice set by its radio, then the edit button.
  void ExpectEdit(int memoryRadio) {
    ui_.ExpectDialog(kMainDlgCaption).Press(memoryRadio).Press(IDC_EDIT_PHONE_BOOK).Press(IDC_EXIT);
  }
  void ExpectClearQuestion(ui::Answer answer) {
    ExpectBox("システム短縮ダイヤルのメモリー数が変更されているため\n電話帳データは全てクリアされます。続行しますか？\n",
              "電話帳データ読込確認", ui::Icon::Question, ui::Buttons::YesNo, kMainDlgCaption, answer);
  }
};

TEST_F(EditTest, WithoutLoadedDataTheNewSizeIsStoredWithoutQuestionOrClearing) {
  struct Case {
    const char* name;
    std::uint8_t from;
    int radio;
    std::uint8_t to;
    std::uint8_t changedGroup;  // of the entries 600-999, which change role
  } cases[] = {
      {"600 to 990", 1, IDC_MEMORY_990, 2, 1},
      {"990 to 600", 2, IDC_MEMORY_600, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAtSize(c.from);
    g_PhoneBookFileKind = 2;
    std::vector<unsigned char> expected = ImageBytes();
    const auto* image = reinterpret_cast<const unsigned char*>(&g_Image);
    expected[static_cast<std::size_t>(&g_SpeedDialMemorySize - image)] = c.to;
    for (unsigned e = 600; e < 1000; ++e) {
      expected[static_cast<std::size_t>(&SpeedDialPool()[e].group - image)] = c.changedGroup;
    }

    CountingMainDlg dialog(app_);
    ExpectEdit(c.radio);
    ExpectExitQuestion(ui::Answer::Yes);
    Run(dialog);

    EXPECT_EQ(dialog.menusRun, 1);
    EXPECT_EQ(g_PhoneBookFileKind, 0);
    // Nothing is cleared: only the size byte and the groups of the entries
    // that became system entries (group 1) or phone-book entries (group 0).
    EXPECT_EQ(ImageChanges(expected), "");
  }
}

TEST_F(EditTest, WithLoadedDataNoToTheClearingQuestionLeavesEverything) {
  StoreEntries();
  g_PhoneBookDataLoaded = 1;
  g_PhoneBookFileKind = 1;
  const std::vector<unsigned char> before = ImageBytes();
  CountingMainDlg dialog(app_);
  ui_.ExpectDialog(kMainDlgCaption)
      .Press(IDC_MEMORY_990)
      .Press(IDC_EDIT_PHONE_BOOK)
      .Run([&](ui::DialogView& view) {
        EXPECT_TRUE(view.IsChecked(IDC_MEMORY_990));
        EXPECT_EQ(dialog.MemoryChoice(), CMainDlg::kMemory990);
      })
      .Press(IDC_EXIT);
  ExpectClearQuestion(ui::Answer::No);
  ExpectExitQuestion(ui::Answer::Yes);
  Run(dialog);

  EXPECT_EQ(dialog.menusRun, 0);
  EXPECT_EQ(g_PhoneBookFileKind, 1);
  EXPECT_EQ(ImageChanges(before), "");
  EXPECT_EQ(SystemNumber(5), "0312345678");
}

TEST_F(EditTest, WithLoadedDataYesClearsTheOldLayoutThenStoresTheNewSize) {
  struct Case {
    const char* name;
    std::uint8_t from;
    int radio;
    std::uint8_t to;
  } cases[] = {
      {"600 to 990", 1, IDC_MEMORY_990, 2},
      {"990 to 600", 2, IDC_MEMORY_600, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAtSize(c.from);
    SpeedDialTextRecord book = Record("0459876543");
    ASSERT_EQ(StorePortSpeedDial(101, c.from == 1 ? 980 : 990, book), 1);
    g_PhoneBookDataLoaded = 1;

    CountingMainDlg dialog(app_);
    ExpectEdit(c.radio);
    ExpectClearQuestion(ui::Answer::Yes);
    ExpectExitQuestion(ui::Answer::Yes);
    Run(dialog);

    EXPECT_EQ(dialog.menusRun, 1);
    EXPECT_EQ(g_SpeedDialMemorySize, c.to);
    // Every entry is empty as the new layout has it: the system list with
    // group 1, the books with group 0.
    const SpeedDialLayout& layout = SpeedDialLayoutOf(c.to);
    for (unsigned e = 0; e < kSpeedDialPoolEntries; ++e) {
      ASSERT_EQ(SpeedDialPool()[e].number[0], 0) << e;
      ASSERT_EQ(SpeedDialPool()[e].group, e < layout.bookStart ? 1 : 0) << e;
    }
    EXPECT_EQ(g_PhoneBookDataLoaded, 1);
  }
}

TEST_F(EditTest, TheSameSizeOpensTheMenuWithoutQuestion) {
  StoreEntries();
  g_PhoneBookDataLoaded = 1;
  CountingMainDlg dialog(app_);
  ui_.ExpectDialog(kMainDlgCaption).Press(IDC_MEMORY_990).Press(IDC_MEMORY_600).Press(IDC_EDIT_PHONE_BOOK)
      .Press(IDC_EDIT_PHONE_BOOK).Press(IDC_EXIT);
  ExpectExitQuestion(ui::Answer::Yes);
  Run(dialog);
  EXPECT_EQ(dialog.menusRun, 2);
  EXPECT_EQ(SystemNumber(5), "0312345678");
  EXPECT_EQ(PhoneBookNumber(101, 980), "0459876543");
}

}  // namespace
