/*
 * Runs two modal dialogs and keeps what each accepted for its caller. DoModal hands the object to
 * the UI layer, which calls back into its handlers. OK checks the field, then either warns and
 * leaves the dialog open or ends it with kIdOk. The host dialog also passes address and port to
 * the application's session, while the password stays in its object until the caller fetches it.
 */
#include "app/connection_dlgs.h"

#include <algorithm>
#include <cstdlib>

#include "app/setup_app.h"
#include "platform/arp.h"
#include "transfer/device_session.h"
#include "ui/ui.h"

namespace {

using ui::ControlKind;

// chosen: the control positions; the templates give the sizes and the texts.
// The hidden IP-address control 2547, which nothing uses, is left out.
const ui::DialogTemplate kHostTemplate{
    375,
    "ホスト名/IPアドレス入力",
    187,
    107,
    /*closeBox=*/true,
    /*topmost=*/false,
    {
        {ui::kNoId, ControlKind::Static, "主装置のホスト名/IPアドレスを入力してください。", {7, 8, 173, 20},
         ui::kCentred},
        {ui::kNoId, ControlKind::Static, "主装置ホスト名/IPアドレス", {14, 34, 159, 10}},
        {IDC_HOST_TEXT, ControlKind::Edit, "", {14, 46, 159, 14}, 0, CHostAddressDlg::kMaxHostLength},
        {ui::kNoId, ControlKind::Static, "使用ポート", {14, 66, 50, 10}, ui::kHidden | ui::kDisabled},
        {IDC_HOST_PORT, ControlKind::Edit, "", {66, 64, 40, 14}, ui::kHidden | ui::kDisabled | ui::kDigitsOnly, 5},
        {ui::kIdOk, ControlKind::DefaultPushButton, "OK", {34, 84, 50, 14}},
        {ui::kIdCancel, ControlKind::PushButton, "ｷｬﾝｾﾙ", {103, 84, 50, 14}},
    },
};

const ui::DialogTemplate kPasswordTemplate{
    388,
    "パスワード入力",
    150,
    110,
    /*closeBox=*/true,
    /*topmost=*/false,
    {
        {ui::kNoId, ControlKind::Static, "パスワードを入力してください。", {10, 10, 130, 10}},
        {ui::kNoId, ControlKind::GroupBox, "パスワード", {20, 28, 110, 36}},
        {IDC_PASSWORD, ControlKind::Edit, "", {40, 42, 70, 14}, ui::kDigitsOnly | ui::kPassword,
         CPasswordDlg::kPasswordLength},
        {ui::kIdOk, ControlKind::DefaultPushButton, "OK", {17, 82, 50, 14}},
        {ui::kIdCancel, ControlKind::PushButton, "ｷｬﾝｾﾙ", {83, 82, 50, 14}},
    },
};

bool IsLabelCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Takes one label after another off the front together with its dot. "pbx-1.lan" passes as "pbx-1"
// and "lan"; "a..b", "host." and an empty text fail because each gives an empty label.
bool IsHostName(std::string_view text) {
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::string_view label = text.substr(0, dot);
    // The empty test must come first: front and back are undefined on an empty view.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), IsLabelCharacter)) return false;
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

bool IsHostAddressText(std::string_view text) {
  const bool digitsAndDots =
      std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
  if (digitsAndDots) return platform::IsDottedIpv4(text);
  return IsHostName(text);
}

// ---- host dialog ------------------------------------------------------------

const ui::DialogTemplate& CHostAddressDlg::Template() const { return kHostTemplate; }

int CHostAddressDlg::DoModal(ui::Window owner) { return ui::Current().RunModal(*this, owner); }

void CHostAddressDlg::OnInit() {
  View()->SetText(IDC_HOST_PORT, std::to_string(app_.TransferPorts().mainUnit));
}

void CHostAddressDlg::OnCommand(int id) {
  if (id == ui::kIdOk) {
    OnOK();
  } else if (id == ui::kIdCancel) {
    View()->End(ui::kIdCancel);
  }
}

void CHostAddressDlg::OnOK() {
  host_ = View()->Text(IDC_HOST_TEXT);
  if (host_.empty()) {
    ShowWarning("\nホスト名または、IPアドレスを入力してください。\n");
    return;
  }
  if (!IsHostAddressText(host_)) {
    ShowWarning("\nホスト名は半角英数字で入力してください。\n");
    return;
  }
  // OnInit filled this hidden, disabled field, so the text is the main unit's port in decimal.
  // Without a session the address is handed to no one and the dialog still ends with OK.
  const int port = std::atoi(View()->Text(IDC_HOST_PORT).c_str());
  if (CDeviceSession* session = app_.Session()) session->SetMainUnitAddress(host_, port);
  View()->End(ui::kIdOk);
}

// ---- password dialog ----------------------------------------------------------

const ui::DialogTemplate& CPasswordDlg::Template() const { return kPasswordTemplate; }

int CPasswordDlg::DoModal(ui::Window owner) { return ui::Current().RunModal(*this, owner); }

void CPasswordDlg::OnCommand(int id) {
  if (id != ui::kIdOk) {
    ui::DialogLogic::OnCommand(id);
    return;
  }
  std::string typed = View()->Text(IDC_PASSWORD);
  // Only the length is tested here, so "123" is refused; the digits and the upper limit of 4 are
  // left to the template's field. password_ is set after this test, so a refused entry does not
  // reach Password().
  if (typed.size() < static_cast<std::size_t>(kPasswordLength)) {
    ShowWarning("パスワードを入力してください。");
    View()->SetFocus(IDC_PASSWORD);
    return;
  }
  password_ = std::move(typed);
  View()->End(ui::kIdOk);
}
