/*
 * Shows the program's choices and routes each button to its handler. The duplicate-check buttons
 * write their global at once, whereas the memory choice waits in memoryChoice_ until
 * ApplyMemoryChoice carries it into the speed-dial data. The edit button runs that step first and
 * opens the menu dialog only when it returns true. OnInit also gives the application a transfer
 * session, built with this dialog's window handle.
 */
#include "app/main_dlg.h"

#include <memory>

#include "app/menu_seam.h"
#include "app/setup_app.h"
#include "directory/speed_dial_store.h"
#include "engine/speed_dial.h"
#include "transfer/device_session.h"

namespace {

using ui::ControlKind;

// chosen: the control positions; the template gives the size and the texts.
const ui::DialogTemplate kMainTemplate{
    220,
    kMainDlgCaption,
    195,
    246,
    /*closeBox=*/true,
    /*topmost=*/false,
    {
        {IDC_VERSION, ControlKind::Static, "バージョン： ", {12, 8, 171, 10}},
        {IDC_UNIT_VERSIONS, ControlKind::Static, "対応主装置版数：", {12, 20, 171, 10}},
        {IDC_READ_PHONE_BOOK, ControlKind::PushButton, "電話帳データの読込", {40, 38, 115, 18}},
        {IDC_WRITE_PHONE_BOOK, ControlKind::PushButton, "電話帳データの書込", {40, 60, 115, 18}},
        {IDC_EDIT_PHONE_BOOK, ControlKind::PushButton, "電話帳データの編集", {40, 82, 115, 18}},
        {ui::kNoId, ControlKind::GroupBox, "電話帳電話番号重複登録設定", {6, 108, 183, 44}},
        {IDC_DUPLICATES_ALLOWED, ControlKind::RadioButton, "「あり」：重複登録可（重複チェック無効）",
         {12, 120, 175, 12}, ui::kGroupStart},
        {IDC_DUPLICATES_REFUSED, ControlKind::RadioButton, "「なし」：重複登録不可（重複チェック有効）",
         {12, 135, 175, 12}},
        {ui::kNoId, ControlKind::GroupBox, "*120 システム短縮ダイヤルのメモリー数", {6, 160, 183, 44}},
        {IDC_MEMORY_600, ControlKind::RadioButton, "600メモリー", {12, 172, 100, 12}, ui::kGroupStart},
        {IDC_MEMORY_990, ControlKind::RadioButton, "990メモリー", {12, 187, 100, 12}},
        {IDC_EXIT, ControlKind::PushButton, "終了", {40, 218, 115, 18}},
    },
};

constexpr const char* kVersionText = "バージョン： \tVer 5.1.0.1";
constexpr const char* kUnitVersionsText = "対応主装置版数：「2-X」～「11-X」";

constexpr const char* kExitQuestion = "　パソコン短縮設定用プログラム（Vx3/M）を終了しますか？";
constexpr const char* kExitCaption = "終了確認";

constexpr const char* kClearQuestion =
    "システム短縮ダイヤルのメモリー数が変更されているため\n電話帳データは全てクリアされます。続行しますか？\n";
constexpr const char* kClearCaption = "電話帳データ読込確認";

}  // namespace

// A size code of 0 is kept as 0 although OnInit then marks 990. Until a memory button is pressed,
// choice and code stay equal and ApplyMemoryChoice changes nothing.
CMainDlg::CMainDlg(CSpeedDialSetupApp& app) : app_(app), memoryChoice_(SpeedDialSizeCode()) {}

const ui::DialogTemplate& CMainDlg::Template() const { return kMainTemplate; }

int CMainDlg::DoModal() { return ui::Current().RunModal(*this); }

void CMainDlg::OnInit() {
  HostUi()->SetWindowIcon(View()->Handle(), ui::kProgramIcon);
  View()->SetText(IDC_VERSION, kVersionText);
  View()->SetText(IDC_UNIT_VERSIONS, kUnitVersionsText);
  // A session that already exists is kept; a new one passes into the application's ownership, so
  // it does not end with this dialog.
  if (app_.Session() == nullptr) {
    app_.SetSession(std::make_unique<CDeviceSession>(View()->Handle(), app_.TransferPorts().listening));
  }
  View()->SetChecked(g_DuplicateCheck == 0 ? IDC_DUPLICATES_ALLOWED : IDC_DUPLICATES_REFUSED, true);
  // A size code of 0 or 2 shows 990.
  View()->SetChecked(SpeedDialSizeCode() == 1 ? IDC_MEMORY_600 : IDC_MEMORY_990, true);
}

void CMainDlg::OnCommand(int id) {
  switch (id) {
    case IDC_EXIT: OnExitButton(); break;
    case ui::kIdCancel: OnClose(); break;
    case IDC_READ_PHONE_BOOK: OnReadPhoneBook(); break;
    case IDC_WRITE_PHONE_BOOK: OnWritePhoneBook(); break;
    case IDC_EDIT_PHONE_BOOK: OnEditPhoneBook(); break;
    case IDC_DUPLICATES_REFUSED: OnDuplicateCheckOn(); break;
    case IDC_DUPLICATES_ALLOWED: OnDuplicateCheckOff(); break;
    case IDC_MEMORY_600: OnMemory600(); break;
    case IDC_MEMORY_990: OnMemory990(); break;
    // chosen: Enter does nothing; the dialog ends only through the exit question.
    default: break;
  }
}

ui::Answer CMainDlg::Box(const char* text, const char* caption, ui::Icon icon, ui::Buttons buttons) {
  return HostUi()->ShowMessageBox(
      {.text = text, .caption = caption, .icon = icon, .buttons = buttons, .owner = View()->Handle()});
}

bool CMainDlg::AskExit() {
  // An answer that is neither Yes nor No also counts as consent to exit.
  return Box(kExitQuestion, kExitCaption, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::No;
}

void CMainDlg::OnExitButton() {
  if (AskExit()) View()->End(ui::kIdOk);
}

void CMainDlg::OnClose() {
  if (AskExit()) View()->End(ui::kIdCancel);
}

// With 1 the menu dialog commits the edits before a save and when it closes; with 0 it skips both
// commits.
void CMainDlg::OnDuplicateCheckOn() { g_DuplicateCheck = 1; }

void CMainDlg::OnDuplicateCheckOff() { g_DuplicateCheck = 0; }

// chosen: the choice meets the size byte in its bits 1-0, the size code, as
// everywhere else; the byte's other bits stay.
bool CMainDlg::ApplyMemoryChoice(bool ask) {
  const std::uint8_t oldCode = SpeedDialSizeCode();
  // An unchanged size returns before the question, so loaded data stays as it is.
  if (oldCode == memoryChoice_) return true;
  if (g_PhoneBookDataLoaded != 0) {
    // Here an answer other than Yes stops before the first change. With ask false the clearing
    // goes ahead without a question.
    if (ask && Box(kClearQuestion, kClearCaption, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
      return false;
    }
    // Both lists are cleared by the old code before the pool takes the new one, since their
    // entries still follow the old layout. From 600 to 990 with data loaded, code 1 goes to both
    // clearing calls and then 2 to the pool.
    ClearSystemSpeedDial(oldCode);
    ClearPortPhoneBooks(oldCode);
  }
  ResizeEmptySpeedDialPool(static_cast<std::uint8_t>(memoryChoice_));
  return true;
}

void CMainDlg::OnEditPhoneBook() {
  if (!ApplyMemoryChoice(true)) return;
  // Drops the kind left by an earlier file dialog; a file-kind button sets 1 or 2 again.
  g_PhoneBookFileKind = 0;
  RunMenuDlg();
}

void CMainDlg::RunMenuDlg() { RunMenuDialog(app_, View()->Handle()); }
