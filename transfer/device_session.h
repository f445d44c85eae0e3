#pragma once
// The transfer session: moves the phone-book files between the PC's data
// folder and the main unit. A transfer opens a connection to the main unit's
// port and checks the unit's model and password in its connection.xml, then
// waits for the unit to connect to the PC's listening port and serves it
// file_list.xml, which names the direction and the files. In a read the PC then
// requests each file on that connection and turns the unit's XML into its text
// file (sys-tan.txt, tel-tan.txt); in a write it serves each file the unit
// requests (sys-tan000.txt, sys-tan500.txt, tel-tan.txt twice).
//
// Everything runs on the UI thread, blocking; between steps the session
// dispatches waiting messages and pauses (through platform::CurrentClock), and
// posts its progress to the window captioned "データ通信実行中", which also owns
// every message box of the session.
//
// Work files live in the folder "Vel2_M" under the data folder, created
// readable by this user only; its *.tmp files are deleted when a transfer
// begins. The unit's password is never logged or shown.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/tcp_socket.h"
#include "transfer/unit_http.h"
#include "ui/dialog.h"

class CDeviceSession : public CUnitHttp {
 public:
  // Directions of RunTransfer and ServiceProcess.
  static constexpr int kDirectionWrite = 0;
  static constexpr int kDirectionRead = 1;
  // The model this system serves, as connection.xml names it.
  static constexpr std::string_view kDeviceType = "Vx/M";
  // The work folder under the data folder.
  static constexpr std::string_view kWorkFolderName = "Vel2_M";

  // ---- waits -------------------------------------------------------------------
  // Each line and each receive of connection.xml, the unit's request line, and
  // the unit's status line and each receive of its body: the seconds that the
  // unit's protocol gives them.
  static constexpr int kDeviceInfoSeconds = 3;
  static constexpr int kRequestLineSeconds = 30;
  static constexpr int kAnswerSeconds = 200;
  // chosen: limits for the waits that have none there: the connection to the
  // unit's port, each header line on the unit's connection to the PC, and
  // each send to the unit on either connection.
  static constexpr std::chrono::seconds kConnectTimeout{10};
  static constexpr std::chrono::seconds kHeaderLineTimeout{30};
  static constexpr std::chrono::seconds kSendTimeout{30};
  struct WaitLimits {
    std::chrono::milliseconds connect = kConnectTimeout;
    std::chrono::milliseconds headerLine = kHeaderLineTimeout;
    std::chrono::milliseconds send = kSendTimeout;
  };

  // listeningPort: the PC's port that the main unit connects to (0: any free
  // port, for tests; see ListeningPortInUse).
  explicit CDeviceSession(ui::Window owner = {}, int listeningPort = kMainUnitPort);
  ~CDeviceSession() override;

  // ---- what the main dialog gives and calls --------------------------------
  // The folder of the data files; one trailing "/" is dropped (not from "/"
  // itself). Empty text gives the empty folder (the current folder).
  void SetDataFolder(std::string_view folder);
  const std::string& GetDataFolder() const { return dataFolder_; }
  // The main unit's host text as the user typed it, and its port.
  void SetMainUnitAddress(const std::string& host, int port = kMainUnitPort);
  // The password the user typed; it must equal the unit's.
  void SetPassword(const std::string& password);
  // Tests shorten the limits.
  void SetWaitLimits(const WaitLimits& limits) { waitLimits_ = limits; }
  // Reads sys-tan.txt and tel-tan.txt from the main unit into the data folder.
  // mode: 0 (every caller). 0 done, -1 failed.
  int Download(int mode);
  // Serves sys-tan000.txt, sys-tan500.txt and tel-tan.txt (twice) to the main
  // unit; once its connection.xml has passed the check, the first two are
  // split from the data folder's sys-tan.txt (SplitSysTanFile), so that every
  // document goes out in this unit's dialect. mode: 0. 0 done, -1 failed.
  int Upload(int mode);
  // The data folder's sys-tan.txt into sys-tan000.txt and sys-tan500.txt, in
  // the dialect of the firmware that this transfer's unit reported; false
  // when a document could not be written.
  bool SplitSysTanFile();

  // ---- the steps of a transfer ---------------------------------------------
  // The whole transfer in the direction; 0 done, -1 failed.
  int RunTransfer(int direction);
  // The outgoing connection to the main unit; 1 / 0 (message shown).
  int ConnectDevice();
  // The listening socket on the listening port; 1 / 0.
  int ListenDevice();
  // connection.xml on the outgoing connection: firmware version, device type
  // and unit password. 1 / 0 (message shown where the failure has one).
  int GetDeviceInfo();
  // A new empty work file with a unique name ending ".tmp" in the work folder,
  // which is made when missing; its path, or empty text when it cannot be made.
  std::string CreateTempFile();
  // Posts WM_PRG_SETSTART, WM_PRG_SETEND and WM_PRG_SETRANGE to the transfer
  // progress window when it exists.
  void PostTransferProgressRange(int start, int end, int range);
  // file_list.xml for the direction into a new work file; 1 written, 0 not
  // (also when no name is pending).
  int WriteFileList(int direction);
  // Accepts the main unit's connection once per transfer, reads one request
  // (sent twice: without, then with credentials) and serves it. 1 / 0.
  int ServiceProcess(int direction);
  // Moves the first pending name from the main unit into the data folder and
  // removes it from the pending names. 1 / 0.
  int DownloadFile();

  // ---- what a transfer left ------------------------------------------------
  const std::vector<std::string>& PendingNames() const { return pendingNames_; }
  const std::string& FirmwareVersion() const { return firmwareVersion_; }
  const std::string& DeviceType() const { return deviceType_; }
  int Firmware100() const { return firmware100_; }
  int Firmware501() const { return firmware501_; }
  int Mode() const { return mode_; }
  ui::Window Owner() const { return owner_; }
  // The port that the listening socket is bound to while it listens, else 0;
  // may be asked from another thread.
  int ListeningPortInUse() const { return listeningPortInUse_.load(); }
  std::filesystem::path WorkFolder() const;

 protected:
  static constexpr const char* kTimedOutText = "主装置との接続がタイムアウトしました。";

  // The message box of a failure: caption "エラー", warning icon, owned by the
  // progress window.
  void ShowError(const char* text) const;
  // Posts WM_PRG_SETPOS to the progress window.
  void PostPosition(int position) const;
  // times x (dispatch at most one waiting message, pause).
  void PumpAndPause(int times, std::chrono::milliseconds pause) const;
  // Step 13.1 of a transfer: the next step of the progress.
  void AdvanceProgress(int& position);
  // The first pending name equal to the name, removed.
  void RemovePending(const std::string& name);
  // A request line and its head on the accepted connection; 1 / 0 (a header
  // line that does not come in time shows kTimedOutText).
  int ReadRequest();
  // The header lines of a head on the accepted connection, each within the
  // limit; 1, or 0 when the head was refused or a line did not come in time
  // (kTimedOutText shown).
  int ReadUnitHead();
  // How the status line of an answer to the PC's request came.
  enum class StatusRead {
    Line,      // a status line (not yet parsed)
    NotSent,   // the request did not go out whole; its message is shown
    TimedOut,  // no line within the wait
    Nothing,   // an empty line, the peer closing, a read error
  };
  // Sends the request of the kind and reads the status line of the answer,
  // waiting at most seconds.
  StatusRead RequestStatusLine(CTransferSocket& connection, int kind, int seconds, std::string& line);
  // One exchange of the PC's request kind on the accepted connection: request
  // sent, status line and head read. 1 / 0.
  int RequestAndReadHead(int kind);
  // Download and Upload: the pending names, the transfer, and its sockets
  // deleted after it.
  int TransferFiles(std::vector<std::string> names, int direction, int mode);
  // The body of connection.xml on the outgoing connection; 1 / 0.
  int ReceiveDeviceInfoBody(std::string& body);
  void CloseSockets();

  ui::Window owner_;
  WaitLimits waitLimits_;
  std::unique_ptr<CTransferSocket> listenSocket_;
  std::unique_ptr<CTransferSocket> acceptSocket_;
  std::string dataFolder_;
  std::string typedPassword_;
  std::string ownAddress_;
  int mainUnitPort_ = kMainUnitPort;
  int listeningPort_ = kMainUnitPort;
  std::atomic<int> listeningPortInUse_{0};
  std::string deviceInfoPath_;  // the received connection.xml
  std::string fileListPath_;    // served as file_list.xml
  std::string workCopyPath_;    // the last work copy of a file that moved
  std::string firmwareVersion_;
  std::string deviceType_;
  std::vector<std::string> pendingNames_;
  int fileCount_ = 0;
  int progressStart_ = 0;
  int progressStep_ = 0;
  int connectionAccepted_ = 0;
  int mode_ = 0;
  int firmware100_ = 0;
  int firmware501_ = 0;
  ui::Window progressWindow_;
};
