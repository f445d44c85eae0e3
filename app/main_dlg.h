#pragma once
// The main dialog (template 220), the program's only main window: the read
// and write of the phone-book data with the main unit, the edit in the
// browser through the menu dialog, the duplicate-check choice and the choice
// of the system speed-dial size (600 or 990 entries). It ends only through
// the exit question; then the program ends.

#include <string>

#include "ui/dialog.h"
#include "ui/ui.h"

class CSpeedDialSetupApp;

// Controls of template 220.
inline constexpr int IDC_READ_PHONE_BOOK = 1134;
inline constexpr int IDC_WRITE_PHONE_BOOK = 1135;
inline constexpr int IDC_EDIT_PHONE_BOOK = 1010;
inline constexpr int IDC_EXIT = 1133;
inline constexpr int IDC_VERSION = 2503;
inline constexpr int IDC_UNIT_VERSIONS = 2504;
inline constexpr int IDC_DUPLICATES_ALLOWED = 2564;  // duplicate check off
inline constexpr int IDC_DUPLICATES_REFUSED = 2565;  // duplicate check on
inline constexpr int IDC_MEMORY_600 = 2569;
inline constexpr int IDC_MEMORY_990 = 2570;

inline constexpr const char* kMainDlgCaption = "パソコン短縮設定用プログラム（Vx3/M）";

class CMainDlg : public ui::DialogLogic {
 public:
  // The memory choice.
  static constexpr int kMemory600 = 1;
  static constexpr int kMemory990 = 2;

  // The memory choice starts as the current speed-dial size code.
  explicit CMainDlg(CSpeedDialSetupApp& app);

  // Runs the dialog modally until the exit question ends it.
  int DoModal();
  // 1 = 600 entries, 2 = 990 entries; the size code takes it only when a
  // read, a write or an edit begins.
  int MemoryChoice() const { return memoryChoice_; }

  const ui::DialogTemplate& Template() const override;

 protected:
  // OnInitDialog: the icon, the version texts, the transfer session, the
  // radio buttons.
  void OnInit() override;
  void OnCommand(int id) override;
  // Runs the menu dialog of the edit button.
  virtual void RunMenuDlg();

  void OnExitButton();
  // Esc and the close box.
  void OnClose();
  void OnReadPhoneBook();
  void OnWritePhoneBook();
  void OnEditPhoneBook();
  void OnDuplicateCheckOn();
  void OnDuplicateCheckOff();
  void OnMemory600() { memoryChoice_ = kMemory600; }
  void OnMemory990() { memoryChoice_ = kMemory990; }

 private:
  // The exit question; true unless the answer is No.
  bool AskExit();
  // The host and password dialogs; false when either was cancelled.
  bool AskUnitAndPassword(std::string& password);
  // The size code takes the memory choice. With phone-book data loaded the
  // lists of the old layout are emptied first, after the clearing question
  // when ask is true; false, with nothing changed, when it was not answered
  // Yes. Without data only the entries that change role take their empty
  // state.
  bool ApplyMemoryChoice(bool ask);
  // sys-tan.txt and tel-tan.txt in the data folder; false when either could
  // not be written.
  bool MakeUploadFiles(const std::string& folder);
  ui::Answer Box(const char* text, const char* caption, ui::Icon icon,
                 ui::Buttons buttons = ui::Buttons::Ok);
  // Ten times: dispatch at most one waiting message.
  void PumpTenTimes();

  CSpeedDialSetupApp& app_;
  int memoryChoice_;
};
