#pragma once
// The menu dialog (template 222) of the main dialog's edit button: it starts
// the browser editor (the HTTP server and a browser at this PC's address,
// where the phone-book page opens first) and runs the file-kind dialog for
// reading and saving the user's data files. It owns the server, which runs
// only while the dialog is open: closing the dialog stops it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/http_server.h"
#include "ui/critical_section.h"
#include "ui/dialog.h"

// Controls of template 222.
inline constexpr int IDC_FILE_READ = 1294;
inline constexpr int IDC_FILE_SAVE = 1295;
inline constexpr int IDC_DETAILED_SETTINGS = 1077;

inline constexpr const char* kMenuDlgCaption = "メニュー選択";

// The pages that the server builds from templates, in the order registered:
// the groups' pages "01hosyu_01m.html" to "19one_26m.html", then
// "18nandemo_01_1m.html", "18nandemo_01_2m.html" ... "18nandemo_26_2m.html".
inline constexpr int kBrowserPageCount = 251;
extern const std::array<std::string, kBrowserPageCount> g_BrowserPageNames;

// The least available physical memory with which the server is started.
inline constexpr std::uint64_t kServerMemoryNeeded = 12288000;

class CMenuDlg : public ui::DialogLogic {
 public:
  struct Settings {
    int port = kBrowserEditorPort;  // 0: any free port
    // The folder whose "HTMLFiles/" holds the templates, ending in "/";
    // empty: the folder of the program file.
    std::string programFolder{};
  };

  // section: the application's critical section, shared with the server's
  // workers; it must outlive the dialog.
  explicit CMenuDlg(ui::CriticalSection& section) : CMenuDlg(section, Settings{}) {}
  CMenuDlg(ui::CriticalSection& section, Settings settings);

  int DoModal(ui::Window owner);
  const CEasyHttpServer& Server() const { return server_; }

  // This PC's IPv4 address as dotted text: the first that the lookup of its
  // own host name gives; empty when there is none.
  static std::string GetLocalIpAddress();
  // The folder of the program file, ending in "/" (or the settings' folder).
  std::string GetExeDirectory() const;

  const ui::DialogTemplate& Template() const override;

 protected:
  // OnInitDialog: the detailed-settings button enabled, with the focus.
  void OnInit() override;
  void OnCommand(int id) override;
  void OnDetailedSettings();
  void OnFileRead();
  void OnFileSave();
  // "戻る", Esc and the close box: the server stopped, the edits committed
  // when the duplicate check is on, the dialog closed.
  void OnCancel();
  // A browser at "http://" and this PC's address (":" and the port unless it
  // is 80).
  void OpenBrowser();

  // The physical memory available; nothing when unknown.
  virtual std::optional<std::uint64_t> AvailablePhysicalMemory() const;
  // The address the browser is sent to: GetLocalIpAddress.
  virtual std::string BrowserAddress() const;

 private:
  // CommitSpeedDialEdits(direction, 0, 2) with the section held; the dialog
  // takes no command while it waits.
  void CommitEdits(int direction);
  void RunFileKindDlg(int saveMode);

  ui::CriticalSection& section_;
  const Settings settings_;
  bool busy_ = false;
  CEasyHttpServer server_;
};
