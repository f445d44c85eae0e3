#pragma once
// The application object: records the data folder, starts the engine and the
// sockets, owns the application's critical section and the transfer session,
// and runs the main dialog for the whole run of the program.
//
// Run on the UI thread, after the user interface (ui::Current()) exists:
//   Run() = InitInstance(), then ExitInstance(), whose result is the exit code.

#include <memory>
#include <optional>
#include <string>

#include "transfer/device_session.h"
#include "transfer/unit_http.h"
#include "ui/critical_section.h"

// The current folder at start-up: the data folder of the program, where
// sys-tan.txt, tel-tan.txt, data-set.txt and the dset files are read and
// written and the transfer keeps its work folder. Without a trailing "/"
// (except for "/" itself); empty when the current folder could not be read.
extern std::string g_StartDirectory;

class CSpeedDialSetupApp {
 public:
  // The ports of the transfer: the main unit's, which the host dialog passes
  // on, and the PC's own that the main unit connects to (0: any free port).
  struct Ports {
    int mainUnit = kMainUnitPort;
    int listening = kMainUnitPort;
  };

  CSpeedDialSetupApp() : CSpeedDialSetupApp(Ports{}) {}
  explicit CSpeedDialSetupApp(Ports ports) : ports_(ports) {}
  virtual ~CSpeedDialSetupApp();
  CSpeedDialSetupApp(const CSpeedDialSetupApp&) = delete;
  CSpeedDialSetupApp& operator=(const CSpeedDialSetupApp&) = delete;

  // Start-up, the main dialog and shutdown; answers the exit code.
  int Run();
  // Start-up and the modal main dialog; always false, since the program ends
  // with the main dialog.
  bool InitInstance();
  // Shutdown: deletes the session, stops the sockets, deletes the critical
  // section when start-up made it. Answers the exit code: 0, or 1 when
  // start-up failed.
  int ExitInstance();

  // Null until the main dialog makes the session.
  CDeviceSession* Session() const { return session_.get(); }
  void SetSession(std::unique_ptr<CDeviceSession> session) { session_ = std::move(session); }
  // Null outside start-up to shutdown.
  ui::CriticalSection* CriticalSection() { return criticalSection_ ? &*criticalSection_ : nullptr; }
  const Ports& TransferPorts() const { return ports_; }

 protected:
  // Starts the sockets; 0 when started (CTcpSocket::Startup).
  virtual int StartSockets();

 private:
  const Ports ports_;
  std::unique_ptr<CDeviceSession> session_;
  std::optional<ui::CriticalSection> criticalSection_;
  bool startFailed_ = false;
};

// On: the wait cursor at once; 0: the arrow cursor. Around the data files'
// reading and writing in the file dialogs.
void ShowWaitCursor(int on);
