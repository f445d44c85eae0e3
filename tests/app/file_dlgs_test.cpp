// The file-kind dialog: saving and opening each kind of data file with its
// file dialogs, the messages of a missing, unreadable or refused file, the
// free space a save needs, a failed save, and a load that waits for a
// browser-editor request in progress.

#include "app/file_dlgs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "engine/speed_dial.h"
#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;
namespace fs = std::filesystem;

const ui::FileFilter kVxdat{" vxdatﾌｧｲﾙ(*.vxdat)", "*.vxdat"};
const ui::FileFilter kCsv{"csvﾌｧｲﾙ(*.csv)", "*.csv"};

constexpr int kButtons[] = {IDC_COMMON_PHONE_BOOK_FILE, IDC_MY_PHONE_BOOK_FILE, ui::kIdCancel};

// The file dialog that the kind's button shows in the mode.
ui::ExpectedFileDialog FileDialogOf(int kind, bool save) {
  ui::ExpectedFileDialog dialog{
      .mode = save ? ui::FileDialog::Mode::Save : ui::FileDialog::Mode::Open,
      .title = save ? "ファイルの保存" : "ファイルの選択",
      .filters = {kVxdat},
      .defaultExtension = "vxdat",
      .owner = kFileKindDlgCaption,
  };
  // Only kind 1 can also be a CSV file, so its dialogs offer a second filter after the vxdat one.
  if (kind == 1) dialog.filters.push_back(kCsv);
  return dialog;
}

int ButtonOf(int kind) { return kind == 1 ? IDC_COMMON_PHONE_BOOK_FILE : IDC_MY_PHONE_BOOK_FILE; }

// The three buttons and the close box usable again, the arrow cursor back.
void ExpectUsable(const ui::DialogView& view, const ui::ScriptedUi& ui) {
  for (int id : kButtons) EXPECT_TRUE(view.IsControlEnabled(id)) << id;
  EXPECT_TRUE(view.IsCloseEnabled());
  EXPECT_FALSE(ui.WaitCursor());
}

class FileKindDlgTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Cleared so that an entry found in the edit copy later can only have been put there by the
    // dialog under test.
    std::memset(g_SpeedDialEditCopy, 0, sizeof g_SpeedDialEditCopy);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Runs the dialog in the mode (0 open, 1 save) over no owner.
  void Run(int saveMode, CFileKindDlg& dialog) {
    // The dialog learns its mode from this global, so it is set before the dialog runs.
    g_FileDialogSaveMode = saveMode;
    ui_.RunModal(dialog);
  }
  void ExpectFileError(const std::string& text, const std::string& caption) {
    ExpectBox(text, caption, ui::Icon::Warning, ui::Buttons::Ok, kFileKindDlgCaption, ui::Answer::Ok);
  }
  // A data file of the kind written from the entries as they are.
  void WriteDataFile(int kind, const std::string& name) {
    // SaveDataFile takes its target from these two globals, the folder with its closing "/". They
    // stay set afterwards.
    g_DataFolderPath = folder_.string() + "/";
    g_DataFileName = name;
    ASSERT_EQ(SaveDataFile(kind), kDataFileDone);
  }
  static void StoreSystemEntry(int n, const std::string& number) {
    SpeedDialTextRecord record = Record(number, "KANA", "NAME", '2');
    ASSERT_EQ(StoreSystemSpeedDial(n, record), 1);
  }
  static std::string EditCopyNumber(int n) {
    SpeedDialTextRecord record{};
    GetSystemSpeedDialEdit(n, record);
    return record.number;
  }

  // Handed to every dialog here; the last test also locks it from a second thread to hold up a
  // load.
  ui::CriticalSection section_;
};

TEST_F(FileKindDlgTest, EachKindSavedAndOpenedAgainThroughItsFileDialogs) {
  struct Case {
    int kind;
    const char* name;
  } cases[] = {{1, "common.vxdat"}, {1, "common.csv"}, {2, "mine.vxdat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty entries, so nothing left by the case before can pass for a
    // result of this one.
    InitMemoryImage();
    g_PhoneBookDataLoaded = 0;
    // Entries of both sorts are stored whichever kind is saved, so the checks after the load can
    // also show that the other sort is not in the file.
    StoreSystemEntry(5, "0312345678");
    SpeedDialTextRecord book = Record("0451112222", "MY", "BOOK");
    ASSERT_EQ(StorePortSpeedDial(101, 980, book), 1);

    CFileKindDlg saving(section_);
    ui_.ExpectDialog(kFileKindDlgCaption)
        .Press(ButtonOf(c.kind))
        .Run([&](ui::DialogView& view) {
          // ReadMode runs opposite to g_FileDialogSaveMode: 0 after a save, where the global is 1,
          // and 1 after a load, where it is 0. This step plays while the dialog is still open,
          // between the finished save and Cancel.
          EXPECT_EQ(saving.ReadMode(), 0);
          EXPECT_TRUE(fs::is_regular_file(Path(c.name)));
          EXPECT_EQ(g_ChosenFolder, folder_.string() + "/");
          EXPECT_EQ(g_DataFolderPath, g_ChosenFolder);
          EXPECT_EQ(g_DataFileName, c.name);
          EXPECT_EQ(g_PhoneBookFileKind, c.kind);
          EXPECT_EQ(view.FocusedControl(), ButtonOf(c.kind));
          ExpectUsable(view, ui_);
        })
        .Press(ui::kIdCancel);
    ui_.ExpectFileDialog(FileDialogOf(c.kind, true), Path(c.name));
    Run(1, saving);

    // Saving took nothing from the browser: the data-loaded flag stays.
    EXPECT_EQ(g_PhoneBookDataLoaded, 0);
    // Emptied between save and load, so whatever is found below came out of the file.
    InitMemoryImage();
    CFileKindDlg opening(section_);
    ui_.ExpectDialog(kFileKindDlgCaption)
        .Press(ButtonOf(c.kind))
        .Run([&](ui::DialogView& view) {
          EXPECT_EQ(opening.ReadMode(), 1);
          ExpectUsable(view, ui_);
        })
        .Press(ui::kIdCancel);
    ui_.ExpectFileDialog(FileDialogOf(c.kind, false), Path(c.name));
    Run(0, opening);

    EXPECT_EQ(g_PhoneBookDataLoaded, 1);
    // Kind 1 brings back the system entries and kind 2 those of the extensions; the sort that the
    // file does not hold reads as empty.
    EXPECT_EQ(SystemNumber(5), c.kind == 1 ? "0312345678" : "");
    EXPECT_EQ(PhoneBookNumber(101, 980), c.kind == 2 ? "0451112222" : "");
    // The edit copy took the entries that were read.
    EXPECT_EQ(EditCopyNumber(5), SystemNumber(5));
  }
  const std::vector<std::string> transcript = ui_.Transcript();
  // Three cases with one save and one load each make six waits, and each of them must give the
  // arrow back.
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "wait cursor"), 6);
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "arrow cursor"), 6);
}

TEST_F(FileKindDlgTest, MissingOrUnreadableFilesAreAskedForAgainAndCancelStillTakesTheEditCopy) {
  StoreSystemEntry(7, "0999");
  // A folder with a data file's name exists but cannot be read as a file, which sets it apart from
  // the missing file below.
  fs::create_directory(folder_ / "folder.vxdat");
  CFileKindDlg dialog(section_);
  ui_.ExpectDialog(kFileKindDlgCaption)
      .Press(IDC_COMMON_PHONE_BOOK_FILE)
      .Run([&](ui::DialogView& view) { ExpectUsable(view, ui_); })
      .Press(ui::kIdCancel);
  // One press of the button leads to all three file dialogs: after each message the choice is
  // offered again, until the third is cancelled.
  ui_.ExpectFileDialog(FileDialogOf(1, false), Path("missing.vxdat"));
  ExpectFileError(" ファイルが見つかりません。再度ファイルを選択して下さい。", "ファイルの確認");
  ui_.ExpectFileDialog(FileDialogOf(1, false), Path("folder.vxdat"));
  ExpectFileError("ファイルが読み込めません。\n\n他のアプリケーションで使用していないか、確認して下さい。",
                  "オープンエラー");
  ui_.ExpectFileDialog(FileDialogOf(1, false), std::nullopt);
  Run(0, dialog);

  EXPECT_EQ(g_PhoneBookDataLoaded, 0);
  EXPECT_EQ(SystemNumber(7), "0999");
  // The edit copy is taken from the entries in memory even though no file was loaded.
  EXPECT_EQ(EditCopyNumber(7), "0999");
  const std::vector<std::string> transcript = ui_.Transcript();
  // No load ever began, so the cursor never changed.
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "wait cursor"), 0);
}

TEST_F(FileKindDlgTest, CancelledSaveWritesNothingAndTakesNoEditCopy) {
  StoreSystemEntry(7, "0999");
  CFileKindDlg dialog(section_);
  ui_.ExpectDialog(kFileKindDlgCaption).Press(IDC_MY_PHONE_BOOK_FILE).Close();
  ui_.ExpectFileDialog(FileDialogOf(2, true), std::nullopt);
  Run(1, dialog);
  // Unlike a cancelled open, a cancelled save leaves the edit copy as SetUp cleared it.
  EXPECT_EQ(EditCopyNumber(7), "");
  // The folder is also the current folder, so a file written under a bare name would show here as
  // well.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(FileKindDlgTest, RefusedLoadShowsItsMessageAndChangesNothing) {
  // A regular file that opens but cannot be read.
  const std::string unreadable = "/proc/self/mem";
  {
    // The test needs a file that opens and then fails at the first read, which sets the stream's
    // bad state. Where the system behaves otherwise the test is skipped, since the load would end
    // in another way.
    std::ifstream probe(unreadable, std::ios::binary);
    char byte;
    probe.read(&byte, 1);
    if (!probe.is_open() || !probe.bad()) GTEST_SKIP() << unreadable << " reads here";
  }
  StoreSystemEntry(7, "0999");
  // Taken after the entry is stored, so the comparison below shows only what the refused load
  // changed.
  const std::vector<unsigned char> before = ImageBytes();
  CFileKindDlg dialog(section_);
  ui_.ExpectDialog(kFileKindDlgCaption)
      .Press(IDC_COMMON_PHONE_BOOK_FILE)
      .Run([&](ui::DialogView& view) { ExpectUsable(view, ui_); })
      .Press(ui::kIdCancel);
  ui_.ExpectFileDialog(FileDialogOf(1, false), unreadable);
  ExpectFileError("\nファイルがありません。\n", "エラー");
  Run(0, dialog);

  EXPECT_EQ(ImageChanges(before), "");
  EXPECT_EQ(g_PhoneBookDataLoaded, 0);
  // The chosen folder is noted even though the load failed.
  EXPECT_EQ(g_ChosenFolder, "/proc/self/");
}

TEST_F(FileKindDlgTest, FailedSaveShowsItsMessageAndLeavesTheDialogUsable) {
  // The folder occupies the name that the save is told to use, so no file can be put there.
  fs::create_directory(folder_ / "taken.vxdat");
  CFileKindDlg dialog(section_);
  ui_.ExpectDialog(kFileKindDlgCaption)
      .Press(IDC_COMMON_PHONE_BOOK_FILE)
      .Run([&](ui::DialogView& view) { ExpectUsable(view, ui_); })
      .Press(IDC_MY_PHONE_BOOK_FILE)
      .Press(ui::kIdCancel);
  // A failed save does not ask again by itself: the second file dialog belongs to the press of the
  // other button, which shows that the dialog still works.
  ui_.ExpectFileDialog(FileDialogOf(1, true), Path("taken.vxdat"));
  ExpectFileError("\nファイルデータ保存エラー発生\n", "エラー");
  ui_.ExpectFileDialog(FileDialogOf(2, true), Path("books.vxdat"));
  Run(1, dialog);
  EXPECT_TRUE(fs::is_directory(folder_ / "taken.vxdat"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "books.vxdat"));
}

// The dialog with the free space of the disk set by the test.
class SpaceFileKindDlg : public CFileKindDlg {
 public:
  using CFileKindDlg::CFileKindDlg;
  std::uint64_t freeBytes = 0;
  // The folders that were asked about, in order, one for each call.
  std::vector<std::string> asked;

 protected:
  // Answers with the test's figure in place of the real disk, so the limit can be tried to the
  // byte. The base method is const, hence the cast to note the call; the dialogs here are not
  // const objects.
  std::optional<std::uint64_t> FreeDiskBytes(const std::string& folder) const override {
    const_cast<SpaceFileKindDlg*>(this)->asked.push_back(folder);
    return freeBytes;
  }
};

TEST_F(FileKindDlgTest, SaveNeedsTheFreeSpaceOfItsKindAndMemorySize) {
  struct Case {
    std::uint8_t sizeCode;
    int kind;
    std::uint64_t needed;
  } cases[] = {
      {0, 1, 2000}, {1, 1, 7000}, {2, 1, 12000},  // 80, 600, 990 system entries
      {1, 2, 4000}, {2, 2, 2000},                 // 20 or 10 entries per extension
  };
  for (const Case& c : cases) {
    // The size code is made an int because a stream would print a std::uint8_t as a character.
    SCOPED_TRACE(testing::Message() << "size code " << int(c.sizeCode) << ", kind " << c.kind);
    StoreSpeedDialMemorySize(c.sizeCode);
    EXPECT_EQ(FreeBytesNeededForSave(c.kind), c.needed);
    // A name of its own for each case, such as space01.vxdat, so a file saved by an earlier case
    // cannot upset the check that none exists yet.
    const std::string name = "space" + std::to_string(c.sizeCode) + std::to_string(c.kind) + ".vxdat";

    SpaceFileKindDlg dialog(section_);
    // One byte too few must be refused and the exact amount accepted. For the first case that is
    // 1999 and then 2000; the Run step raises the figure between the two presses of the same
    // dialog.
    dialog.freeBytes = c.needed - 1;
    ui_.ExpectDialog(kFileKindDlgCaption)
        .Press(ButtonOf(c.kind))
        .Run([&](ui::DialogView&) {
          EXPECT_FALSE(fs::exists(Path(name)));
          dialog.freeBytes = c.needed;
        })
        .Press(ButtonOf(c.kind))
        .Press(ui::kIdCancel);
    ui_.ExpectFileDialog(FileDialogOf(c.kind, true), Path(name));
    ExpectFileError("\n空き容量が不足しています。\n", "エラー");
    ui_.ExpectFileDialog(FileDialogOf(c.kind, true), Path(name));
    Run(1, dialog);
    EXPECT_TRUE(fs::is_regular_file(Path(name)));
    // The space is asked for anew at each attempt, with the folder and not the path of the file.
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{folder_.string() + "/", folder_.string() + "/"}));
  }
}

TEST(FolderOfPath, KeepsTheFolderWithItsSeparator) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/home/user/book.vxdat", "/home/user/"},
      {"/book.vxdat", "/"},
      {"book.vxdat", "./"},
      {"/home/user/", "/home/user/"},
  };
  // The result can be put straight before a file name in each case; a bare name gives "./" and a
  // path that ends in "/" is its own folder.
  for (const Case& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

// Notes, at every message box, whether the file-kind dialog took input and
// which cursor showed; calls a hook once a file dialog was answered.
class StateUi : public ShellUi {
 public:
  struct State {
    bool anyButtonEnabled;
    bool closeEnabled;
    bool waitCursor;
  };
  std::vector<State> atBoxes;
  // Atomic because the thread that runs the dialog sets it while the worker polls it.
  std::atomic<bool> fileChosen{false};

 protected:
  ui::Answer DoShowMessageBox(const ui::MessageBox& box) override {
    // A box that comes up while no file-kind dialog is open leaves no entry.
    if (ui::DialogView* view = ViewOf(FindWindow(kFileKindDlgCaption))) {
      bool any = false;
      for (int id : kButtons) any = any || view->IsControlEnabled(id);
      atBoxes.push_back({any, view->IsCloseEnabled(), WaitCursor()});
    }
    return ShellUi::DoShowMessageBox(box);
  }
  std::optional<std::string> DoShowFileDialog(const ui::FileDialog& dialog) override {
    std::optional<std::string> answer = ShellUi::DoShowFileDialog(dialog);
    // Set only after the answer is there, so the worker goes on once the file has been chosen.
    fileChosen = true;
    return answer;
  }
};

TEST_F(FileKindDlgTest, LoadWaitsForARequestInProgressWithTheDialogDisabled) {
  StoreSystemEntry(5, "0312345678");
  WriteDataFile(1, "common.vxdat");
  // The entry now exists only in the file, so reading it tells whether the load has happened.
  InitMemoryImage();

  StateUi ui;  // the user interface of this test
  // Keeps the dialog from starting before the worker holds the section; otherwise the load could
  // get the lock first and would have nothing to wait for.
  std::promise<void> locked;
  std::string numberDuringRequest = "not read";
  // A worker serving a request: it holds the section and shows a box.
  std::thread worker([&] {
    section_.Lock();
    locked.set_value();
    // The limit lets the worker finish even if no file dialog ever comes, so that the join below
    // cannot wait for ever.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ui.fileChosen && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ui.ShowMessageBox({.text = "worker", .caption = "request"});
    // Read before the section is released, so a load that respects the lock cannot have stored the
    // entry yet.
    numberDuringRequest = SystemNumber(5);
    section_.Unlock();
  });
  locked.get_future().wait();

  CFileKindDlg dialog(section_);
  ui.ExpectDialog(kFileKindDlgCaption)
      .Press(IDC_COMMON_PHONE_BOOK_FILE)
      .Run([&](ui::DialogView& view) { ExpectUsable(view, ui); })
      .Press(ui::kIdCancel);
  ui.ExpectFileDialog(FileDialogOf(1, false), Path("common.vxdat"));
  ui.ExpectMessageBox({.text = "worker", .caption = "request"}, ui::Answer::Ok);
  // Set by hand because the fixture's Run would use ui_, while this script belongs to the local
  // ui.
  g_FileDialogSaveMode = 0;
  ui.RunModal(dialog);
  // The worker writes a plain string, which may be read here only once the thread has ended.
  worker.join();

  // Empty means the worker looked and found no entry; "not read" would mean that it never looked.
  EXPECT_EQ(numberDuringRequest, "");
  EXPECT_EQ(SystemNumber(5), "0312345678");
  // The worker's box is the only one, and it came up while the load was held back: buttons and
  // close box off, wait cursor on.
  ASSERT_EQ(ui.atBoxes.size(), 1u);
  EXPECT_FALSE(ui.atBoxes[0].anyButtonEnabled);
  EXPECT_FALSE(ui.atBoxes[0].closeEnabled);
  EXPECT_TRUE(ui.atBoxes[0].waitCursor);
}

}  // namespace
