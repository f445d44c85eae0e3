// The session, the run of a transfer and the device check (connection.xml).

#include "transfer/device_session.h"

#include <climits>

#include "directory/unit_xml.h"
#include "engine/factory_defaults.h"
#include "platform/clock.h"
#include "transfer/work_files.h"
#include "transfer/xml_reader.h"
#include "ui/progress_messages.h"
#include "ui/ui.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// value := the text of the first element of that name; false, and value
// unchanged, when the document holds none.
bool TakeElement(const CXmlReader& reader, const char* name, std::string& value) {
  const std::vector<std::string> elements = reader.GetElementsByTagName(name);
  if (elements.empty()) return false;
  value = elements.front();
  return true;
}

}  // namespace

// The typed password starts as the build's factory-default access code.
CDeviceSession::CDeviceSession(ui::Window owner, int listeningPort)
    : owner_(owner), typedPassword_(kFactoryAccessCode), listeningPort_(listeningPort) {}

CDeviceSession::~CDeviceSession() = default;

void CDeviceSession::SetDataFolder(std::string_view folder) {
  // chosen: "/" alone stays, so that the root is not taken for the current folder.
  if (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  dataFolder_ = std::string(folder);
}

void CDeviceSession::SetMainUnitAddress(const std::string& host, int port) {
  hostText_ = host;
  mainUnitPort_ = port;
}

void CDeviceSession::SetPassword(const std::string& password) { typedPassword_ = password; }

fs::path CDeviceSession::WorkFolder() const { return fs::path(dataFolder_) / kWorkFolderName; }

int CDeviceSession::Download(int mode) {
  return TransferFiles({"sys-tan.txt", "tel-tan.txt"}, kDirectionRead, mode);
}

int CDeviceSession::Upload(int mode) {
  // The main unit fetches tel-tan.txt twice.
  return TransferFiles({"sys-tan000.txt", "sys-tan500.txt", "tel-tan.txt", "tel-tan.txt"}, kDirectionWrite,
                       mode);
}

int CDeviceSession::TransferFiles(std::vector<std::string> names, int direction, int mode) {
  pendingNames_ = std::move(names);
  fileCount_ = static_cast<int>(pendingNames_.size());
  mode_ = mode;
  const int result = RunTransfer(direction);
  // Each transfer makes its sockets anew.
  connectSocket_.reset();
  listenSocket_.reset();
  listeningPortInUse_ = 0;
  return result;
}

bool CDeviceSession::SplitSysTanFile() { return ::SplitSysTanFile(fs::path(dataFolder_), firmware100_); }

// ---- helpers ------------------------------------------------------------------

void CDeviceSession::ShowError(const char* text) const {
  ui::ShowWarning(text, progressWindow_);
}

void CDeviceSession::PostPosition(int position) const {
  ui::Ui* host = ui::CurrentOrNull();
  if (host != nullptr && progressWindow_) host->Post(progressWindow_, ui::WM_PRG_SETPOS, position);
}

void CDeviceSession::PostTransferProgressRange(int start, int end, int range) {
  ui::Ui* host = ui::CurrentOrNull();
  if (host == nullptr) return;
  const ui::Window window = host->FindWindow(ui::kTransferProgressCaption);
  if (!window) return;
  host->Post(window, ui::WM_PRG_SETSTART, start);
  host->Post(window, ui::WM_PRG_SETEND, end);
  host->Post(window, ui::WM_PRG_SETRANGE, range);
}

void CDeviceSession::PumpAndPause(int times, std::chrono::milliseconds pause) const {
  ui::Ui* host = ui::CurrentOrNull();
  for (int i = 0; i < times; ++i) {
    if (host != nullptr) host->PumpMessages(1);
    platform::CurrentClock().Sleep(pause);
  }
}

void CDeviceSession::AdvanceProgress(int& position) {
  PostPosition(position);
  progressStart_ = position;
  position += progressStep_;
  PostTransferProgressRange(progressStart_, progressStart_ + progressStep_, INT_MAX);
}

void CDeviceSession::RemovePending(const std::string& name) {
  const std::string lower = LowerAscii(name);
  for (auto it = pendingNames_.begin(); it != pendingNames_.end(); ++it) {
    if (*it == lower) {
      pendingNames_.erase(it);
      return;
    }
  }
}

void CDeviceSession::CloseSockets() {
  if (connectSocket_ != nullptr) connectSocket_->Close();
  if (listenSocket_ != nullptr) listenSocket_->Close();
}

std::string CDeviceSession::CreateTempFile() {
  const fs::path folder = WorkFolder();
  std::error_code error;
  if (!fs::is_directory(folder, error)) fs::create_directory(folder, error);
  return MakeUniqueWorkFile(folder);
}

CDeviceSession::StatusRead CDeviceSession::RequestStatusLine(CTransferSocket& connection, int kind,
                                                             int seconds, std::string& line) {
  std::string request;
  BuildRequest(kind, request);
  if (connection.SendLine(request) != static_cast<int>(request.size()) + 2) {
    ShowError("送信が正常に終了しませんでした");
    return StatusRead::NotSent;
  }
  char buffer[kLineBufferSize];
  int wait = seconds;
  const int length = connection.ReadLineWithTimeout(buffer, sizeof buffer, wait);
  if (length <= 0) return wait == -1 ? StatusRead::TimedOut : StatusRead::Nothing;
  line.assign(buffer, static_cast<std::size_t>(length));
  return StatusRead::Line;
}

// ---- the transfer ---------------------------------------------------------------

int CDeviceSession::RunTransfer(int direction) {
  ui::Ui* host = ui::CurrentOrNull();
  progressWindow_ = host != nullptr ? host->FindWindow(ui::kTransferProgressCaption) : ui::Window{};
  DeleteTmpFiles(WorkFolder());

  // What connection.xml tells belongs to this connection only.
  firmwareVersion_.clear();
  deviceType_.clear();
  unitPassword_.clear();
  firmware100_ = 0;
  firmware501_ = 0;

  state_ = kStateDeviceInfo;
  PostPosition(0);
  progressStep_ = 5;
  progressStart_ = 0;
  if (ConnectDevice() == 0) {
    if (connectSocket_ != nullptr) connectSocket_->Close();
    return -1;
  }
  // The file list of a write names this PC's address on the connection to the
  // unit, so it is written once that connection stands. Without one the unit's
  // request for it is answered 404.
  WriteFileList(direction);
  if (ListenDevice() == 0) {
    CloseSockets();
    return -1;
  }
  // Only the unit just connected to may connect back.
  listenSocket_->SetPeerFilter(connectSocket_->GetPeerAddress());

  NewMessage();
  int checked = GetDeviceInfo();
  if (checked == 1 && deviceType_ != kDeviceType) {
    ShowError("主装置種別エラー発生");
    checked = 0;
  } else if (checked == 1 && (unitPassword_.empty() || typedPassword_ != unitPassword_)) {
    // chosen: a unit that names no password fails the check whatever was typed.
    ShowError("パスワードエラーです。");
    checked = 0;
  }
  DeleteMessage();
  // The upload documents are made in the dialect of the unit just checked.
  if (checked == 0 || (direction == kDirectionWrite && !SplitSysTanFile())) {
    CloseSockets();
    return -1;
  }

  state_ = kStateFileList;
  connectionAccepted_ = 0;
  acceptSocket_ = std::make_unique<CTransferSocket>();
  int position = 5;
  PostPosition(position);
  // chosen: a RunTransfer of its own, without a file count, steps as for one file.
  progressStep_ = 95 / (fileCount_ > 0 ? fileCount_ : 1);
  progressStart_ = 5;
  PostTransferProgressRange(5, 5 + progressStep_, INT_MAX);

  // The file list, and in a write every file the unit asks for.
  for (;;) {
    NewMessage();
    if (ServiceProcess(direction) == 0) {
      DeleteMessage();
      acceptSocket_.reset();
      return -1;
    }
    if (direction == kDirectionRead) break;
    state_ = kStateTransferring;
    AdvanceProgress(position);
    if (pendingNames_.empty()) {
      PostPosition(100);
      if (host != nullptr) host->PumpMessages(10);
      platform::CurrentClock().Sleep(5000ms);
      DeleteMessage();
      acceptSocket_.reset();  // closes it
      return 0;
    }
    DeleteMessage();
  }

  // A read: the PC asks for each file on the unit's connection.
  DeleteMessage();
  state_ = kStateTransferring;
  while (!pendingNames_.empty()) {
    AdvanceProgress(position);
    if (host != nullptr) host->PumpMessages(1);
    NewMessage();
    if (DownloadFile() == 0) {
      DeleteMessage();
      acceptSocket_.reset();
      return -1;
    }
    if (pendingNames_.empty()) break;
    DeleteMessage();
  }
  PostPosition(100);
  PumpAndPause(10, 200ms);
  DeleteMessage();
  acceptSocket_.reset();
  return 0;
}

int CDeviceSession::ConnectDevice() {
  if (connectSocket_ == nullptr) {
    connectSocket_ = std::make_unique<CTransferSocket>();
    listenSocket_ = std::make_unique<CTransferSocket>();
  }
  if (connectSocket_->Create(CTcpSocket::kStream) == 0) {
    ShowError("ソケット作成失敗");
    return 0;
  }
  if (connectSocket_->Connect(hostText_, mainUnitPort_, waitLimits_.connect) == 0) {
    ShowError("コネクト失敗");
    return 0;
  }
  connectSocket_->SetSendTimeout(waitLimits_.send);
  ownAddress_ = connectSocket_->GetLocalAddress();
  return 1;
}

int CDeviceSession::ListenDevice() {
  if (listenSocket_ == nullptr) listenSocket_ = std::make_unique<CTransferSocket>();
  listenSocket_->SetOwnerWindow(progressWindow_);
  if (listenSocket_->Create(CTcpSocket::kStream) == 0) return 0;
  if (listenSocket_->Listen(listeningPort_, 2) == 0) {
    listenSocket_->Close();
    return 0;
  }
  listeningPortInUse_ = listenSocket_->GetLocalPort();
  return 1;
}

// ---- connection.xml -------------------------------------------------------------

int CDeviceSession::GetDeviceInfo() {
  if (connectSocket_ == nullptr) return 0;
  CTransferSocket& connection = *connectSocket_;
  if (message_ == nullptr) NewMessage();

  std::string line;
  switch (RequestStatusLine(connection, kRequestDeviceInfo, kDeviceInfoSeconds, line)) {
    case StatusRead::Line:
      break;
    case StatusRead::NotSent:
      return 0;
    case StatusRead::TimedOut:
      ShowError(kTimedOutText);
      return 0;
    // chosen: an empty line, as the peer closing at once, counts as nothing received.
    case StatusRead::Nothing:
      ShowError("主装置からの装置データの受信に失敗しました。");
      return 0;
  }
  // chosen: a head refused for its limits is told like a malformed status line.
  if (ParseStatusLine(line) == 0 ||
      ReadHeaderLines(connection, std::chrono::seconds(kDeviceInfoSeconds)) == HeadEnd::Refused) {
    ShowError("受信データのヘッダが異常です。");
    return 0;
  }
  if (StatusClass() != 2) {
    connection.Close();
    ShowError(statusCode_ == 404 ? "主装置使用中です。" : "データ受信に失敗しました。");
    return 0;
  }

  deviceInfoPath_ = CreateTempFile();
  if (deviceInfoPath_.ends_with(".tmp")) deviceInfoPath_.replace(deviceInfoPath_.size() - 4, 4, ".xml");
  if (!WriteWorkFile(deviceInfoPath_, {})) {
    ShowError("受信データファイルの作成に失敗しました。");
    return 0;
  }
  std::error_code ignored;
  std::string body;
  if (ReceiveDeviceInfoBody(body) == 0) {
    fs::remove(deviceInfoPath_, ignored);
    return 0;
  }
  // chosen: a body that cannot be written is told like a file not created.
  if (!WriteWorkFile(deviceInfoPath_, body)) {
    fs::remove(deviceInfoPath_, ignored);
    ShowError("受信データファイルの作成に失敗しました。");
    return 0;
  }

  CXmlReader reader;
  const int loaded = reader.Load(deviceInfoPath_);
  if (loaded == 1) {
    if (TakeElement(reader, "fw_ver", firmwareVersion_)) {
      firmware100_ = LowerAscii(firmwareVersion_) == "1.00" ? 1 : 0;
      firmware501_ = LowerAscii(firmwareVersion_) == "5.01" ? 1 : 0;
    }
    TakeElement(reader, "dev_type", deviceType_);
    TakeElement(reader, "password", unitPassword_);
  }
  // The document holds the unit's password: it is not kept on disk.
  fs::remove(deviceInfoPath_, ignored);
  if (loaded != 1) {
    ShowError("受信ファイルの読み込みに失敗しました。");
    return 0;
  }
  return 1;
}

int CDeviceSession::ReceiveDeviceInfoBody(std::string& body) {
  CTransferSocket& connection = *connectSocket_;
  body.clear();
  const int length = message_->contentLength;
  if (length >= 0) {
    body.resize(static_cast<std::size_t>(length));
    int got = 0;
    while (got < length) {
      // chosen: each receive waits as long as the lines of the head; a unit
      // that stops sending fails the check instead of holding the program.
      const int n =
          connection.Read(body.data() + got, length - got, std::chrono::seconds(kDeviceInfoSeconds));
      if (n <= 0) return 0;
      got += n;
    }
    return 1;
  }
  // Without a length the document ends with its line "</root>".
  char line[kLineBufferSize];
  for (;;) {
    int seconds = kDeviceInfoSeconds;
    const int n = connection.ReadLineWithTimeout(line, sizeof line, seconds);
    if (n < 0 && seconds == -1) {
      ShowError(kTimedOutText);
      return 0;
    }
    if (n <= 0) return 1;
    const std::string_view text(line, static_cast<std::size_t>(n));
    body.append(text);
    if (text.starts_with("</root>")) return 1;
  }
}
