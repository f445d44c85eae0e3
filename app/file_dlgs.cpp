/*
 * Lets the user choose a data file and loads or saves the phone-book image with it. A button
 * stores the kind in a global, and the mode taken in OnInit decides between open and save. Both
 * ways put the folder and name into globals, because the work function receives just the kind, and
 * then call RunFileWork, which shuts out commands while it waits for the section. TakeEditCopy
 * follows an open even when that was cancelled or failed.
 */
#include "app/file_dlgs.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/menu_seam.h"
#include "app/setup_app.h"
#include "directory/data_files.h"
#include "directory/speed_dial_store.h"
#include "platform/system_info.h"

int g_PhoneBookFileKind = 0;
int g_FileDialogSaveMode = 0;
std::string g_ChosenFolder;

namespace {

namespace fs = std::filesystem;
using ui::ControlKind;

// chosen: the control positions; the template gives the size and the texts.
const ui::DialogTemplate kFileKindTemplate{
    378,
    kFileKindDlgCaption,
    190,
    131,
    /*closeBox=*/true,
    /*topmost=*/false,
    {
        {IDC_COMMON_PHONE_BOOK_FILE, ControlKind::PushButton, "共通電話帳ファイル", {35, 18, 120, 24}},
        {IDC_MY_PHONE_BOOK_FILE, ControlKind::PushButton, "マイ電話帳ファイル", {35, 52, 120, 24}},
        {ui::kIdCancel, ControlKind::PushButton, "キャンセル", {70, 100, 50, 16}},
    },
};

const ui::FileFilter kVxdatFilter{" vxdatﾌｧｲﾙ(*.vxdat)", "*.vxdat"};
const ui::FileFilter kCsvFilter{"csvﾌｧｲﾙ(*.csv)", "*.csv"};

constexpr const char* kNotFound = " ファイルが見つかりません。再度ファイルを選択して下さい。";
constexpr const char* kNotReadable = "ファイルが読み込めません。\n\n他のアプリケーションで使用していないか、確認して下さい。";
constexpr const char* kNoFileData = "\nファイルがありません。\n";
constexpr const char* kLoadFailed = "\nファイルデータ取得エラー発生\n";
constexpr const char* kNoSpace = "\n空き容量が不足しています。\n";
constexpr const char* kSaveFailed = "\nファイルデータ保存エラー発生\n";

// The chosen file can be read: a regular file that opens for reading.
bool CanOpenForReading(const fs::path& path) {
  std::error_code error;
  // Tested before the open, as some systems let a directory be opened for reading. The error_code
  // overload returns false instead of throwing.
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

// g_ChosenFolder, g_DataFolderPath and g_DataFileName from the chosen path.
void TakeChosenFile(const std::string& path) {
  g_ChosenFolder = FolderOfPath(path);
  g_DataFolderPath = g_ChosenFolder;
  // chosen: the whole name, however long: a shortened name would name
  // another file.
  g_DataFileName = fs::path(path).filename().string();
}

}  // namespace

// The count is read from g_SpeedDialCount after the counting call, so that call must come first. A
// system list of 600 entries needs 7000 bytes; a count other than 80 or 600 takes the largest
// figure, 12000.
std::uint64_t FreeBytesNeededForSave(int kind) {
  if (kind == 1) {
    CountSpeedDialEntries(0);
    switch (g_SpeedDialCount) {
      case 80: return 2000;
      case 600: return 7000;
      default: return 12000;  // 990
    }
  }
  CountSpeedDialEntries(1);
  return g_SpeedDialCount == 10 ? 2000 : 4000;
}

std::string FolderOfPath(const std::string& path) {
  // "/data/a.vxdat" gives "/data/": the slash is kept so that a file name can be appended
  // directly.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

// ---- the dialog -----------------------------------------------------------

const ui::DialogTemplate& CFileKindDlg::Template() const { return kFileKindTemplate; }

int CFileKindDlg::DoModal(ui::Window owner) { return ui::Current().RunModal(*this, owner); }

void CFileKindDlg::OnInit() { readMode_ = g_FileDialogSaveMode == 0 ? 1 : 0; }

void CFileKindDlg::OnCommand(int id) {
  if (busy_) return;
  switch (id) {
    case IDC_COMMON_PHONE_BOOK_FILE: OnCommonPhoneBookFile(); break;
    case IDC_MY_PHONE_BOOK_FILE: OnMyPhoneBookFile(); break;
    case ui::kIdCancel: OnCancel(); break;
    // chosen: Enter does nothing; the template has no default button.
    default: break;
  }
}

void CFileKindDlg::OnCancel() { View()->End(ui::kIdCancel); }

void CFileKindDlg::OnFileKind(int kind, int button) {
  // Set before the work, because AskPath and RunFileWork read the kind from this global.
  g_PhoneBookFileKind = kind;
  if (readMode_ == 1) {
    OpenPhoneBookFile();
    TakeEditCopy();
  } else {
    SavePhoneBookFile();
  }
  View()->SetFocus(button);
}

void CFileKindDlg::TakeEditCopy() {
  // Waiting for the lock pumps messages, so busy_ goes up first and comes down only after the
  // release; otherwise a button press could start a second command inside this one.
  busy_ = true;
  {
    PumpingSectionLock lock(section_, *HostUi());
    CommitSpeedDialEdits(0, 0, 2);
  }
  busy_ = false;
}

std::optional<std::string> CFileKindDlg::AskPath(bool save) const {
  ui::FileDialog dialog{
      .mode = save ? ui::FileDialog::Mode::Save : ui::FileDialog::Mode::Open,
      .title = save ? "ファイルの保存" : "ファイルの選択",
      .filters = {kVxdatFilter},
      .defaultExtension = "vxdat",
      .owner = View()->Handle(),
  };
  if (g_PhoneBookFileKind == 1) dialog.filters.push_back(kCsvFilter);
  return HostUi()->ShowFileDialog(dialog);
}

int CFileKindDlg::RunFileWork(int (*work)(int kind)) {
  ui::DialogView& view = *View();
  const int buttons[] = {IDC_COMMON_PHONE_BOOK_FILE, IDC_MY_PHONE_BOOK_FILE, ui::kIdCancel};
  // Commands are shut out before the lock is awaited. The inner scope then releases the section
  // before the buttons work again, so a new command does not find it still held by this call.
  busy_ = true;
  for (int id : buttons) view.EnableControl(id, false);
  view.EnableClose(false);
  ShowWaitCursor(1);
  int result;
  {
    PumpingSectionLock lock(section_, *HostUi());
    result = work(g_PhoneBookFileKind);
  }
  for (int id : buttons) view.EnableControl(id, true);
  view.EnableClose(true);
  ShowWaitCursor(0);
  busy_ = false;
  return result;
}

void CFileKindDlg::OpenPhoneBookFile() {
  std::optional<std::string> path;
  for (;;) {
    path = AskPath(false);
    if (!path) return;
    std::error_code error;
    // With the error_code overload a check that fails counts as not found and asks again instead
    // of throwing.
    if (!fs::exists(*path, error)) {
      ShowWarning(kNotFound, "ファイルの確認");
      continue;
    }
    // chosen: a folder or any other file that is not a regular file counts
    // as not readable.
    if (!CanOpenForReading(*path)) {
      ShowWarning(kNotReadable, "オープンエラー");
      continue;
    }
    break;
  }
  TakeChosenFile(*path);
  const int result = RunFileWork(LoadDataFile);
  // The flag is raised only on success; a failed load leaves it as it was. The main dialog reads
  // it to decide whether a size change must clear the lists.
  if (result == kDataFileDone) {
    g_PhoneBookDataLoaded = 1;
  } else if (result == kDataFileFailed) {
    ShowWarning(kNoFileData);
  } else {
    ShowWarning(kLoadFailed);
  }
}

void CFileKindDlg::SavePhoneBookFile() {
  const std::optional<std::string> path = AskPath(true);
  if (!path) return;
  // Only g_ChosenFolder changes before the space check. g_DataFolderPath and g_DataFileName follow
  // after it, so a save refused for lack of space leaves them on the previous file.
  g_ChosenFolder = FolderOfPath(*path);
  // chosen: when the free space cannot be learnt the save goes ahead; a
  // save that then fails says so itself.
  const std::optional<std::uint64_t> freeBytes = FreeDiskBytes(g_ChosenFolder);
  // With 990 system entries, 11999 free bytes refuse the save and 12000 let it go ahead.
  if (freeBytes && *freeBytes < FreeBytesNeededForSave(g_PhoneBookFileKind)) {
    ShowWarning(kNoSpace);
    return;
  }
  TakeChosenFile(*path);
  if (RunFileWork(SaveDataFile) != kDataFileDone) ShowWarning(kSaveFailed);
}

std::optional<std::uint64_t> CFileKindDlg::FreeDiskBytes(const std::string& folder) const {
  const std::optional<platform::DiskSpace> space = platform::FreeDiskSpace(folder);
  if (!space) return std::nullopt;
  return space->freeBytes;
}
