// The program: the desktop's user interface and the application object.

#include <QApplication>

#include "app/setup_app.h"
#include "ui/qt/qt_ui.h"

namespace {

// The program's one application object.
CSpeedDialSetupApp theApp;

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ui::QtUi ui;
  return theApp.Run();
}
