#pragma once
// The file-kind dialog (template 378) of the menu dialog's file buttons: the
// user picks the common phone book (the system speed-dial list, ".vxdat" or
// ".csv") or my phone book (the per-extension books, ".vxdat"), then the open
// or save dialog, and the data file is read into the memory image or written
// from it. The dialog stays open for further files until it is cancelled.
//
// The browser editor's workers may run meanwhile: every read or write of the
// image here holds the application's critical section, taken with the
// dialog's buttons and close box disabled (the wait pumps the user's input).

#include <cstdint>
#include <optional>
#include <string>

#include "ui/critical_section.h"
#include "ui/dialog.h"
#include "ui/ui.h"

// Controls of template 378.
inline constexpr int IDC_COMMON_PHONE_BOOK_FILE = 2554;
inline constexpr int IDC_MY_PHONE_BOOK_FILE = 2555;

inline constexpr const char* kFileKindDlgCaption = "ファイル選択";

// 0: the file-kind dialog opens files; 1: it saves them. The menu dialog sets
// it before it runs the dialog. (g_PhoneBookFileKind: app/menu_seam.h.)
extern int g_FileDialogSaveMode;
// The folder of the file chosen last, ending in "/".
extern std::string g_ChosenFolder;

// The free bytes that a save of kind (1 system list, 2 per-extension books)
// needs at the current speed-dial memory size.
std::uint64_t FreeBytesNeededForSave(int kind);

// The folder of path, ending in "/" ("./" for a bare name).
std::string FolderOfPath(const std::string& path);

// Holds the application's critical section on the UI thread for a scope,
// waiting while a worker of the browser editor serves a request. The wait
// pumps messages and input: the caller keeps its dialog from taking commands
// first.
class PumpingSectionLock {
 public:
  PumpingSectionLock(ui::CriticalSection& section, ui::Ui& ui) : section_(section) { section_.LockPumping(ui); }
  ~PumpingSectionLock() { section_.Unlock(); }
  PumpingSectionLock(const PumpingSectionLock&) = delete;
  PumpingSectionLock& operator=(const PumpingSectionLock&) = delete;

 private:
  ui::CriticalSection& section_;
};

class CFileKindDlg : public ui::DialogLogic {
 public:
  // section: the application's critical section, held around the file work.
  explicit CFileKindDlg(ui::CriticalSection& section) : section_(section) {}

  int DoModal(ui::Window owner);
  // 1 while the dialog opens files, 0 while it saves them.
  int ReadMode() const { return readMode_; }

  const ui::DialogTemplate& Template() const override;

 protected:
  // OnInitDialog: the read-mode flag from g_FileDialogSaveMode.
  void OnInit() override;
  void OnCommand(int id) override;
  void OnCommonPhoneBookFile() { OnFileKind(1, IDC_COMMON_PHONE_BOOK_FILE); }
  void OnMyPhoneBookFile() { OnFileKind(2, IDC_MY_PHONE_BOOK_FILE); }
  void OnCancel();

  // The open or save dialog of g_PhoneBookFileKind and the data file's
  // reading or writing, each with its messages.
  void OpenPhoneBookFile();
  void SavePhoneBookFile();

  // The total free bytes of the disk that holds folder; nothing when unknown.
  virtual std::optional<std::uint64_t> FreeDiskBytes(const std::string& folder) const;

 private:
  void OnFileKind(int kind, int button);
  // The open (save false) or save dialog of the kind; the chosen path or
  // nothing for Cancel.
  std::optional<std::string> AskPath(bool save) const;
  // Steps 5-7 of the open and the save: the controls disabled, the wait
  // cursor, the section held, work, and everything usable again.
  int RunFileWork(int (*work)(int kind));
  // The edit copy takes the live entries.
  void TakeEditCopy();

  ui::CriticalSection& section_;
  int readMode_ = 1;
  bool busy_ = false;  // a file is read or written: no command is taken
};
