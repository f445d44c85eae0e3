#pragma once
// The two small dialogs before each read or write: the main unit's host name
// or IPv4 address (template 375), handed with the main unit's port to the
// transfer session, and the unit's 4-digit password (template 388), which the
// flow passes on. Both start empty every time.
//
// The password is a secret: its field shows it masked, and it is never
// logged, shown or written anywhere.

#include <string>
#include <string_view>

#include "ui/dialog.h"

class CSpeedDialSetupApp;

// Controls of template 375.
inline constexpr int IDC_HOST_TEXT = 2550;
inline constexpr int IDC_HOST_PORT = 2548;  // hidden and disabled
// Control of template 388.
inline constexpr int IDC_PASSWORD = 2568;

// A dotted IPv4 address (four decimal numbers 0-255 without leading zeros),
// or a host name: labels of 1 to 63 ASCII letters, digits and hyphens, not
// beginning or ending with a hyphen, separated by dots.
// chosen: a text made only of digits and dots must be a dotted address; it is
// never looked up as a name.
bool IsHostAddressText(std::string_view text);

class CHostAddressDlg : public ui::DialogLogic {
 public:
  static constexpr int kMaxHostLength = 64;

  explicit CHostAddressDlg(CSpeedDialSetupApp& app) : app_(app) {}

  int DoModal(ui::Window owner);
  // The host text accepted last (UTF-8).
  const std::string& HostText() const { return host_; }

  const ui::DialogTemplate& Template() const override;

 protected:
  // The port field shows the main unit's port.
  void OnInit() override;
  void OnCommand(int id) override;
  // Checks the host text; an accepted one goes with the port to the
  // application's transfer session and ends the dialog with OK.
  void OnOK();

 private:
  CSpeedDialSetupApp& app_;
  std::string host_;
};

class CPasswordDlg : public ui::DialogLogic {
 public:
  static constexpr int kPasswordLength = 4;

  int DoModal(ui::Window owner);
  // The password accepted with OK; empty otherwise.
  const std::string& Password() const { return password_; }

  const ui::DialogTemplate& Template() const override;

 protected:
  // OK takes the password only when it has 4 digits; otherwise the dialog
  // stays open with the focus on the field.
  void OnCommand(int id) override;

 private:
  std::string password_;
};
