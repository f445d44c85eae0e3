#include "app/setup_app.h"

#include "app/main_dlg.h"
#include "engine/startup.h"
#include "platform/system_info.h"
#include "transfer/tcp_socket.h"
#include "ui/ui.h"

std::string g_StartDirectory;

CSpeedDialSetupApp::~CSpeedDialSetupApp() = default;

int CSpeedDialSetupApp::Run() {
  InitInstance();
  return ExitInstance();
}

bool CSpeedDialSetupApp::InitInstance() {
  // chosen: the whole folder, however long: a shortened path would name
  // another folder.
  g_StartDirectory = platform::CurrentFolder();
  InitMemoryImage();
  session_.reset();
  if (StartSockets() != 0) {
    startFailed_ = true;
    return false;
  }
  criticalSection_.emplace();
  // chosen: every window of the program shows the program's icon, as the
  // main dialog does.
  ui::Current().SetProgramIcon(ui::kProgramIcon);
  CMainDlg dialog(*this);
  dialog.DoModal();
  return false;
}

int CSpeedDialSetupApp::ExitInstance() {
  session_.reset();
  CTcpSocket::Cleanup();
  criticalSection_.reset();
  // A start-up that failed is no success for whoever started the program.
  return startFailed_ ? 1 : 0;
}

int CSpeedDialSetupApp::StartSockets() { return CTcpSocket::Startup(); }

void ShowWaitCursor(int on) { ui::Current().SetWaitCursor(on != 0); }
