#pragma once
// The error dialog (template 389, caption "エラー"): shows one message with an
// OK button. The duplicate report uses it when the browser window that posted
// the form cannot be found.

#include <string>

#include "ui/dialog.h"

inline constexpr int IDC_ERROR_MESSAGE = 2568;

class CErrorDlg : public ui::DialogLogic {
 public:
  // parent: the owner window; none for the duplicate report.
  explicit CErrorDlg(ui::Window parent = {}) : parent_(parent) {}

  // The message, UTF-8.
  void SetMessage(std::string text) { message_ = std::move(text); }
  const std::string& Message() const { return message_; }

  // Runs the dialog modally and answers its result (ui::kIdOk for OK). From a
  // worker thread the dialog is shown on the UI thread while the worker waits.
  int DoModal();

  const ui::DialogTemplate& Template() const override;

 protected:
  void OnInit() override;

 private:
  ui::Window parent_;
  std::string message_;
};
