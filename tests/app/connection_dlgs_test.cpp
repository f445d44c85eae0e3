// The host and password dialogs: which host texts are accepted, the messages
// of a refused entry, the port handed on, and the password's four digits.

#include "app/connection_dlgs.h"

#include <memory>

#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;

TEST(HostAddressText, DottedAddressesAndHostNames) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {
      {"192.168.0.10", true},
      {"pbx-1.office", true},
      {"localhost", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"a", true},
      {"x1.y2.z3", true},
      {"1a.example", true},  // a label may begin with a digit
      {"999.1.1.1", false},  // digits and dots only: must be a dotted address
      {"192.168.0", false},
      {"192.168.000.010", false},
      {"1234", false},
      {"-pbx", false},
      {"pbx-", false},
      {"pbx office", false},
      {" pbx", false},
      {"pbx..office", false},
      {"pbx.", false},
      {".pbx", false},
      {"pbx_1", false},
      {"主装置", false},
      {"ｼｭｿｳﾁ", false},
      {"pbx\n", false},
      {"http://pbx", false},
      {"pbx;rm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHostAddressText(c.text), c.accepted) << c.text;
  // The accepted text is 65 characters long and the refused one only 64: the limit is 63
  // characters for one label between dots, not for the text as a whole.
  EXPECT_TRUE(IsHostAddressText(std::string(63, 'a') + ".b"));
  EXPECT_FALSE(IsHostAddressText(std::string(64, 'a')));
}

class ConnectionDlgsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The session moves into the application, so the plain pointer is taken first; it is good only
    // while app_ keeps this session. The address "unchanged" with port 1 is something no test here
    // types, so finding it later proves that a dialog did not touch the session.
    auto probe = std::make_unique<AddressProbe>();
    probe_ = probe.get();
    app_.SetSession(std::move(probe));
    probe_->SetMainUnitAddress("unchanged", 1);
  }

  CSpeedDialSetupApp app_;
  AddressProbe* probe_ = nullptr;
};

TEST_F(ConnectionDlgsTest, AnAcceptedHostGoesToTheSessionWithPort9000) {
  CHostAddressDlg dialog(app_);
  // The script is laid down beforehand and plays inside DoModal; its Run step sees the fields
  // before anything is typed, hence the empty host and the preset port.
  ui_.ExpectDialog(kHostCaption)
      .Run([](ui::DialogView& view) {
        EXPECT_EQ(view.Text(IDC_HOST_TEXT), "");
        EXPECT_EQ(view.Text(IDC_HOST_PORT), "9000");
      })
      .Type(IDC_HOST_TEXT, "pbx-1.office")
      .Press(ui::kIdOk);
  EXPECT_EQ(dialog.DoModal({}), ui::kIdOk);
  EXPECT_EQ(dialog.HostText(), "pbx-1.office");
  EXPECT_EQ(probe_->Host(), "pbx-1.office");
  EXPECT_EQ(probe_->Port(), 9000);
}

TEST_F(ConnectionDlgsTest, ARefusedHostKeepsTheDialogOpenWithItsMessage) {
  const std::string empty = "\nホスト名または、IPアドレスを入力してください。\n";
  const std::string notAscii = "\nホスト名は半角英数字で入力してください。\n";
  struct Case {
    const char* typed;
    const std::string& message;
  } cases[] = {
      {"", empty},
      {"主装置", notAscii},
      {"pbx office", notAscii},
      {"-pbx", notAscii},
      {"999.1.1.1", notAscii},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CHostAddressDlg dialog(app_);
    // The second entry can only be typed if the refused OK left the dialog open. The good address
    // then ends it, so DoModal returns and each case costs exactly one error box.
    ui_.ExpectDialog(kHostCaption).Type(IDC_HOST_TEXT, c.typed).Press(ui::kIdOk)
        .Type(IDC_HOST_TEXT, "192.168.0.10").Press(ui::kIdOk);
    ExpectError(c.message, kHostCaption);
    EXPECT_EQ(dialog.DoModal({}), ui::kIdOk);
    EXPECT_EQ(probe_->Host(), "192.168.0.10");
  }
}

TEST_F(ConnectionDlgsTest, AHostTextHoldsAtMost64Characters) {
  CHostAddressDlg dialog(app_);
  // Cut to 64 characters this is 62 times "a" and ".b", still an accepted host text, so OK closes
  // the dialog without an error box.
  const std::string typed = std::string(62, 'a') + ".bcd";  // 66 characters
  ui_.ExpectDialog(kHostCaption).Type(IDC_HOST_TEXT, typed).Press(ui::kIdOk);
  EXPECT_EQ(dialog.DoModal({}), ui::kIdOk);
  EXPECT_EQ(probe_->Host(), typed.substr(0, 64));
}

TEST_F(ConnectionDlgsTest, CancelChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(ui::DialogScript&)> cancel;
  } cases[] = {
      {"cancel button", [](ui::DialogScript& s) { s.Press(ui::kIdCancel); }},
      {"Esc", [](ui::DialogScript& s) { s.Press(ui::Key::Escape); }},
      {"close box", [](ui::DialogScript& s) { s.Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHostAddressDlg host(app_);
    // Both dialogs get an entry that OK would accept, so it is the way out alone that keeps the
    // session and the password as they were.
    c.cancel(ui_.ExpectDialog(kHostCaption).Type(IDC_HOST_TEXT, "192.168.0.10"));
    EXPECT_EQ(host.DoModal({}), ui::kIdCancel);
    EXPECT_EQ(probe_->Host(), "unchanged");
    EXPECT_EQ(probe_->Port(), 1);

    CPasswordDlg password;
    c.cancel(ui_.ExpectDialog(kPasswordCaption).Type(IDC_PASSWORD, "1234"));
    EXPECT_EQ(password.DoModal({}), ui::kIdCancel);
    EXPECT_EQ(password.Password(), "");
  }
}

TEST_F(ConnectionDlgsTest, ThePasswordNeedsFourDigits) {
  CPasswordDlg dialog;
  ui_.ExpectDialog(kPasswordCaption)
      .Run([](ui::DialogView& view) { EXPECT_EQ(view.Text(IDC_PASSWORD), ""); })
      .Type(IDC_PASSWORD, "123")
      .Press(ui::kIdOk)
      .Run([](ui::DialogView& view) { EXPECT_EQ(view.FocusedControl(), IDC_PASSWORD); })
      .Press(ui::kIdOk)  // still three digits
      .Type(IDC_PASSWORD, "12ab")  // letters cannot be typed
      .Press(ui::Key::Enter)
      .Type(IDC_PASSWORD, "98765")  // nor a fifth digit
      .Run([](ui::DialogView& view) { EXPECT_EQ(view.Text(IDC_PASSWORD), "9876"); })
      .Press(ui::Key::Enter);
  // One box for each refused entry: "123", the same three digits again, and "12ab", of which only
  // "12" stays. Type replaces what the field held, so "98765" ends as "9876" and is accepted
  // without a box.
  for (int i = 0; i < 3; ++i) ExpectError("パスワードを入力してください。", kPasswordCaption);
  EXPECT_EQ(dialog.DoModal({}), ui::kIdOk);
  EXPECT_EQ(dialog.Password(), "9876");
}

}  // namespace
