#include "app/menu_dlg.h"

#include <cstdio>

#include "app/file_dlgs.h"
#include "app/menu_seam.h"
#include "app/setup_app.h"
#include "directory/speed_dial_store.h"
#include "platform/local_address.h"
#include "platform/system_info.h"
#include "ui/ui.h"

namespace {

using ui::ControlKind;

// chosen: the control positions; the template gives the size and the texts.
const ui::DialogTemplate kMenuTemplate{
    222,
    kMenuDlgCaption,
    189,
    189,
    /*closeBox=*/true,
    /*topmost=*/false,
    {
        {IDC_FILE_READ, ControlKind::PushButton, "ファイルデータ読込", {40, 20, 109, 24}},
        {IDC_FILE_SAVE, ControlKind::PushButton, "ファイルデータ保存", {40, 54, 109, 24}},
        {IDC_DETAILED_SETTINGS, ControlKind::PushButton, "詳細設定", {40, 88, 109, 24}},
        {ui::kIdCancel, ControlKind::PushButton, "戻る", {40, 148, 109, 20}},
    },
};

constexpr const char* kNoMemory = "\nメモリ不足のため、\nサーバが起動できませんでした。\n";
constexpr const char* kStartFailed = "\nサーバの起動に失敗しました。\n";
constexpr const char* kIndexFile = "16tansyuku.html";

struct PageGroup {
  const char* prefix;
  int pages;
};

constexpr PageGroup kPageGroups[] = {
    {"01hosyu", 10},  {"02system", 5},   {"03gaisen", 15}, {"04gaisen", 28},   {"05gaisen", 3},
    {"06gaisen", 12}, {"07naisen", 3},   {"08tel", 5},     {"09naisen", 1},    {"10gaibu", 5},
    {"11other", 3},   {"12isdn", 2},     {"13kakin", 16},  {"14ip", 1},        {"15digital", 4},
    {"16tansyuku", 20}, {"17tel", 14},   {"18nandemo", 26}, {"19one", 26},
};
constexpr int kNandemoHalves = 26;

std::array<std::string, kBrowserPageCount> MakeBrowserPageNames() {
  std::array<std::string, kBrowserPageCount> names;
  std::size_t next = 0;
  char name[32];
  for (const PageGroup& group : kPageGroups) {
    for (int n = 1; n <= group.pages; ++n) {
      std::snprintf(name, sizeof name, "%s_%02dm.html", group.prefix, n);
      names.at(next++) = name;
    }
  }
  for (int n = 1; n <= kNandemoHalves; ++n) {
    for (int half = 1; half <= 2; ++half) {
      std::snprintf(name, sizeof name, "18nandemo_%02d_%dm.html", n, half);
      names.at(next++) = name;
    }
  }
  return names;
}

}  // namespace

const std::array<std::string, kBrowserPageCount> g_BrowserPageNames = MakeBrowserPageNames();

CMenuDlg::CMenuDlg(ui::CriticalSection& section, Settings settings)
    : section_(section), settings_(std::move(settings)), server_(section) {}

const ui::DialogTemplate& CMenuDlg::Template() const { return kMenuTemplate; }

int CMenuDlg::DoModal(ui::Window owner) { return ui::Current().RunModal(*this, owner); }

std::string CMenuDlg::GetLocalIpAddress() { return platform::HostNameIpv4Address(); }

std::string CMenuDlg::GetExeDirectory() const {
  return settings_.programFolder.empty() ? platform::ProgramFolder() : settings_.programFolder;
}

std::optional<std::uint64_t> CMenuDlg::AvailablePhysicalMemory() const { return platform::AvailableMemory(); }

std::string CMenuDlg::BrowserAddress() const { return GetLocalIpAddress(); }

void CMenuDlg::OnInit() {
  View()->EnableControl(IDC_DETAILED_SETTINGS, true);
  View()->SetFocus(IDC_DETAILED_SETTINGS);
}

void CMenuDlg::OnCommand(int id) {
  if (busy_) return;
  switch (id) {
    case IDC_DETAILED_SETTINGS: OnDetailedSettings(); break;
    case IDC_FILE_READ: OnFileRead(); break;
    case IDC_FILE_SAVE: OnFileSave(); break;
    case ui::kIdCancel: OnCancel(); break;
    // chosen: Enter does nothing; the template has no default button, and
    // ending the dialog with it would skip the commit of OnCancel.
    default: break;
  }
}

void CMenuDlg::CommitEdits(int direction) {
  busy_ = true;
  View()->EnableWindow(false);
  {
    PumpingSectionLock lock(section_, *HostUi());
    CommitSpeedDialEdits(direction, 0, 2);
  }
  View()->EnableWindow(true);
  busy_ = false;
}

void CMenuDlg::OnDetailedSettings() {
  // chosen: without an address of this PC no browser can reach the editor:
  // the start's failure message, no server and no browser.
  if (BrowserAddress().empty()) {
    ShowWarning(kStartFailed);
    return;
  }
  if (server_.IsRunning() == 0) {
    // chosen: a memory status that cannot be read does not stop the start.
    const std::optional<std::uint64_t> memory = AvailablePhysicalMemory();
    if (memory && *memory < kServerMemoryNeeded) {
      ShowWarning(kNoMemory);
      return;
    }
    server_.SetPort(settings_.port);
    server_.SetRootDir(GetExeDirectory() + "HTMLFiles/");
    server_.SetOwnerWindow(View()->Handle());
    server_.SetIndexFile(kIndexFile);
    for (const std::string& name : g_BrowserPageNames) server_.RegisterPage(name);
    if (server_.Start() == 0) {
      server_.Stop();
      ShowWarning(kStartFailed);
      return;
    }
    CommitEdits(0);
  }
  OpenBrowser();
}

void CMenuDlg::OpenBrowser() {
  const std::string address = BrowserAddress();
  if (address.empty()) return;
  std::string url = "http://" + address;
  // chosen: a port other than 80 follows the address.
  const int port = server_.GetListenSocket().GetLocalPort();
  if (port > 0 && port != 80) url += ":" + std::to_string(port);
  // A browser that does not start gives no message.
  HostUi()->StartBrowser(url);
}

void CMenuDlg::RunFileKindDlg(int saveMode) {
  g_FileDialogSaveMode = saveMode;
  CFileKindDlg dialog(section_);
  dialog.DoModal(View()->Handle());
}

void CMenuDlg::OnFileRead() { RunFileKindDlg(0); }

void CMenuDlg::OnFileSave() {
  if (g_DuplicateCheck == 1) CommitEdits(1);
  RunFileKindDlg(1);
}

void CMenuDlg::OnCancel() {
  // Stop pumps while the workers end: the dialog takes no command meanwhile.
  busy_ = true;
  View()->EnableWindow(false);
  server_.Stop();
  View()->EnableWindow(true);
  busy_ = false;
  if (g_DuplicateCheck == 1) CommitEdits(1);
  View()->End(ui::kIdCancel);
}

// ---- the main dialog's edit button -------------------------------------------

void RunMenuDialog(CSpeedDialSetupApp& app, ui::Window owner) {
  // Outside start-up to shutdown the application has no section; then no
  // one else uses the image and the dialog's own serves.
  ui::CriticalSection own;
  ui::CriticalSection* section = app.CriticalSection();
  CMenuDlg dialog(section != nullptr ? *section : own);
  dialog.DoModal(owner);
}
