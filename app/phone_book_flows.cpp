// The read and write flows of the main dialog: host and password, the
// confirmation, a progress dialog, the transfer and the end message. The main
// dialog takes no input while a flow shows its progress, so that the messages
// pumped meanwhile cannot start a second flow on the same session and files.

#include <memory>

#include "app/connection_dlgs.h"
#include "app/data_set_file.h"
#include "app/main_dlg.h"
#include "app/progress_dlg.h"
#include "app/setup_app.h"
#include "directory/data_file_format.h"
#include "directory/data_files.h"
#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "transfer/device_session.h"

namespace {

constexpr const char* kReadQuestion = "\n電話帳データの読込を開始します。\n";
constexpr const char* kReadQuestionCaption = "電話帳データの読込確認";
constexpr const char* kReadDone = "\n電話帳データの読込が正常に終了しました。\n";
constexpr const char* kReadDoneCaption = "電話帳データの読込の終了";
constexpr const char* kWriteQuestion = "\n電話帳データの書込を開始します。\n";
constexpr const char* kWriteQuestionCaption = "電話帳データの書込確認";
constexpr const char* kWriteDone = "\n電話帳データの書込が正常に終了しました。\n";
constexpr const char* kWriteDoneCaption = "電話帳データの書込の終了";
constexpr const char* kTransferFailed = "\n通信エラーが発生しました。\n";
constexpr const char* kSaveFailed = "\nファイルデータ保存エラー発生\n";

constexpr const char* kSystemListFile = "sys-tan.txt";
constexpr const char* kPhoneBooksFile = "tel-tan.txt";

// The folder as the data files take it: with a trailing separator.
// chosen: an empty folder (the current folder could not be read at start-up)
// stays empty, so that the files are named relative to the current folder.
std::string WithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace

bool CMainDlg::AskUnitAndPassword(std::string& password) {
  CHostAddressDlg host(app_);
  if (host.DoModal(View()->Handle()) != ui::kIdOk) return false;
  CPasswordDlg passwordDlg;
  if (passwordDlg.DoModal(View()->Handle()) != ui::kIdOk) return false;
  password = passwordDlg.Password();
  return true;
}

void CMainDlg::PumpTenTimes() {
  for (int i = 0; i < 10; ++i) HostUi()->PumpMessages(1);
}

void CMainDlg::OnReadPhoneBook() {
  std::string password;
  if (!AskUnitAndPassword(password)) return;
  if (Box(kReadQuestion, kReadQuestionCaption, ui::Icon::Question, ui::Buttons::OkCancel) != ui::Answer::Ok) {
    return;
  }

  // Disabled before the progress dialog pumps for the first time.
  View()->EnableWindow(false);
  CTransferProgressDlg progress;
  progress.SetKind(CTransferProgressDlg::kRead);
  progress.Create();
  progress.ShowWindow(true);
  PumpTenTimes();

  const std::string folder = g_StartDirectory;
  HostUi()->Send(progress.Handle(), ui::WM_PRG_SETPOS, 0);
  CDeviceSession& session = *app_.Session();
  session.SetDataFolder(folder);
  session.SetPassword(password);
  const auto failed = [&] {
    View()->EnableWindow(true);
    progress.ShowWindow(false);
    ShowWarning(kTransferFailed);
    progress.DestroyWindow();
  };
  if (session.Download(0) != 0) {
    failed();
    return;
  }

  g_DataFolderPath = WithSeparator(folder);
  AssembleDataSetFile(g_DataFolderPath);
  // The size and the files go in together or not at all: a file that cannot
  // be loaded leaves the image as it was before the read.
  const auto before = std::make_unique<MemoryImage>(g_Image);
  // The entries of the old layout give way to the unit's without a question.
  ApplyMemoryChoice(false);
  g_CsvKanjiFirst = 1;
  g_DataFileName = kSystemListFile;
  bool loaded = LoadDataFile(1) == kDataFileDone;
  g_CsvKanjiFirst = 0;
  g_DataFileName = kPhoneBooksFile;
  loaded = loaded && LoadDataFile(2) == kDataFileDone;
  if (!loaded) {
    g_Image = *before;
    failed();
    return;
  }

  HostUi()->Send(progress.Handle(), ui::WM_PRG_SETPOS, 100);
  progress.ShowWindow(false);
  progress.DestroyWindow();
  View()->EnableWindow(true);
  Box(kReadDone, kReadDoneCaption, ui::Icon::Information);
  g_PhoneBookDataLoaded = 1;
}

bool CMainDlg::MakeUploadFiles(const std::string& folder) {
  g_DataFolderPath = WithSeparator(folder);
  g_CsvKanjiFirst = 1;
  g_DataFileName = kSystemListFile;
  const int systemList = SaveDataFile(1);
  g_CsvKanjiFirst = 0;
  // Without this run's sys-tan.txt the upload would send an earlier one.
  if (systemList != kDataFileDone) return false;
  g_DataFileName = kPhoneBooksFile;
  return SaveDataFile(2) == kDataFileDone;
}

void CMainDlg::OnWritePhoneBook() {
  std::string password;
  if (!AskUnitAndPassword(password)) return;
  if (Box(kWriteQuestion, kWriteQuestionCaption, ui::Icon::Question, ui::Buttons::OkCancel) != ui::Answer::Ok) {
    return;
  }
  // A No to the clearing question ends the write with nothing sent.
  if (!ApplyMemoryChoice(true)) return;

  CFileProgressDlg fileProgress;
  fileProgress.Create();
  View()->EnableWindow(false);
  fileProgress.ShowWindow(true);
  const std::string folder = g_StartDirectory;
  CDeviceSession& session = *app_.Session();
  session.SetDataFolder(folder);
  session.SetPassword(password);
  const bool made = MakeUploadFiles(folder);
  fileProgress.ShowWindow(false);
  fileProgress.DestroyWindow();
  if (!made) {
    // Nothing goes to the main unit that this run has not written.
    View()->EnableWindow(true);
    ShowWarning(kSaveFailed);
    return;
  }

  CTransferProgressDlg progress;
  progress.SetKind(CTransferProgressDlg::kWrite);
  progress.Create();
  progress.ShowWindow(true);
  PumpTenTimes();
  const int result = session.Upload(0);
  View()->EnableWindow(true);
  if (result != 0) {
    progress.ShowWindow(false);
    ShowWarning(kTransferFailed);
    progress.DestroyWindow();
    return;
  }
  HostUi()->Send(progress.Handle(), ui::WM_PRG_SETPOS, 100);
  progress.ShowWindow(false);
  progress.DestroyWindow();
  Box(kWriteDone, kWriteDoneCaption, ui::Icon::Information);
}
