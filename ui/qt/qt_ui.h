#pragma once
// The Qt 6 Widgets backend: real windows built from the dialog templates,
// message boxes and file dialogs of Qt, calls of other threads carried out on
// the Qt GUI thread. Windows of other programs cannot be seen: FindWindow
// finds this program's windows only.

#include <QIcon>

#include <atomic>
#include <memory>

#include "ui/ui.h"

class QWidget;

namespace ui {

class QtUi : public Ui {
 public:
  // Needs a QApplication; the calling thread must be its GUI thread.
  QtUi();
  ~QtUi() override;

  // The widget of one of this program's windows, or null.
  QWidget* WidgetOf(Window window) const;
  // An icon resource as the windows show it, drawn from its artwork at the
  // small (16), the large (32) and the desktop's bigger sizes; a null icon
  // for 0 or an unknown resource.
  static QIcon IconResource(int icon);

 protected:
  int DoRunModal(DialogLogic& logic, Window owner) override;
  std::unique_ptr<DialogView> DoCreateView(DialogLogic& logic, Window handle,
                                           Window owner) override;
  void DoShowWindow(DialogView& view, bool show) override;
  void DoSetProgramIcon(int icon) override;
  void DoSetWindowIcon(DialogView& view, int icon) override;
  Answer DoShowMessageBox(const MessageBox& box) override;
  std::optional<std::string> DoShowFileDialog(const FileDialog& dialog) override;
  void DoSetWaitCursor(bool on) override;
  bool DoStartBrowser(const std::string& url) override;
  void ProcessBackendEvents() override;
  void OnWorkQueued() override;

 private:
  class Dispatcher;
  friend class Dispatcher;
  void HandleWork();

  std::unique_ptr<Dispatcher> dispatcher_;
  std::atomic<bool> workEventPending_{false};
  bool waitCursor_ = false;
  bool programIconSet_ = false;
};

}  // namespace ui
