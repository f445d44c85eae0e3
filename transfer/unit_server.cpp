// The PC-side server on the main unit's connection: file_list.xml and, in a
// write, the files that the unit fetches.

#include <algorithm>
#include <climits>
#include <iterator>
#include <sstream>

#include "directory/unit_xml.h"
#include "platform/clock.h"
#include "transfer/device_session.h"
#include "transfer/work_files.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kFileListName = "file_list.xml";

// The data names the server hands out when a file of that name lies in the
// data folder, besides nandemo101.txt-nandemo128.txt (not 111 and 112).
constexpr std::string_view kServedDataNames[] = {
    "data-set.txt",   "dset-000.txt",   "dset-100.txt", "dset-200.txt",  "dset-300.txt",  "dset-310.txt",
    "dset-312.txt",   "dset-313.txt",   "dset-314.txt", "dset-320.txt",  "dset-330.txt",  "dset-340.txt",
    "dset-350.txt",   "dset-360.txt",   "dset-370.txt", "dset-380.txt",  "dset-390.txt",  "dset-400.txt",
    "dset-500.txt",   "dset-600.txt",   "dset-700.txt", "dset-800.txt",  "dset-9000.txt", "sys-tan.txt",
    "sys-tan000.txt", "sys-tan500.txt", "tel-tan.txt",  "one-touch.txt", "nandemo.txt",
};

// The number n of "nandemo<n>.txt", else 0.
int NandemoNumber(std::string_view name) {
  constexpr std::string_view prefix = "nandemo";
  constexpr std::string_view suffix = ".txt";
  if (name.size() != prefix.size() + 3 + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix)) {
    return 0;
  }
  int number = 0;
  for (const char c : name.substr(prefix.size(), 3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// name: in lower case.
bool IsServedDataName(std::string_view name) {
  if (std::find(std::begin(kServedDataNames), std::end(kServedDataNames), name) !=
      std::end(kServedDataNames)) {
    return true;
  }
  const int n = NandemoNumber(name);
  return n >= 101 && n <= 128 && n != 111 && n != 112;
}

// The element of the name in file_list.xml: the name in upper case without
// ".txt"; empty for a name that has none.
std::string FileListTag(std::string_view name) {
  const int n = NandemoNumber(name);
  if (!IsServedDataName(name) && n != 111 && n != 112) return {};
  std::string tag(name.substr(0, name.size() - 4));
  for (char& c : tag) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tag;
}

}  // namespace

int CDeviceSession::WriteFileList(int direction) {
  fileListPath_.clear();  // the list of an earlier transfer is never served
  if (pendingNames_.empty()) return 0;
  fileListPath_ = CreateTempFile();
  if (fileListPath_.empty()) return 0;
  // A read names the unit as the user typed it, a write this PC.
  const std::string& address = direction == kDirectionRead ? hostText_ : ownAddress_;
  std::string list = "<root>\r\n";
  list += direction == kDirectionRead ? "<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n" : "<UD-TYPE>UPLOAD</UD-TYPE>\r\n";
  for (const std::string& name : pendingNames_) {
    const std::string tag = FileListTag(name);
    if (tag.empty()) continue;
    list += "<" + tag + ">" + address + "/" + name + "</" + tag + ">\r\n";
  }
  list += "</root>\r\n";
  if (!WriteWorkFile(fileListPath_, list)) {
    // A list cut short is not served.
    std::error_code ignored;
    fs::remove(fileListPath_, ignored);
    fileListPath_.clear();
    return 0;
  }
  return 1;
}

int CDeviceSession::ReadUnitHead() {
  switch (ReadHeaderLines(*acceptSocket_, waitLimits_.headerLine)) {
    case HeadEnd::TimedOut:
      ShowError(kTimedOutText);
      return 0;
    case HeadEnd::Refused:
      return 0;
    // The head ends at the empty line, the end of the stream or a read error.
    case HeadEnd::EmptyLine:
    case HeadEnd::Failed:
      break;
  }
  return 1;
}

int CDeviceSession::ReadRequest() {
  char line[kLineBufferSize];
  int seconds = kRequestLineSeconds;
  const int length = acceptSocket_->ReadLineWithTimeout(line, sizeof line, seconds);
  if (length <= 0) return 0;
  if (ParseRequestLine(std::string_view(line, static_cast<std::size_t>(length))) == 0) return 0;
  return ReadUnitHead();
}

int CDeviceSession::ServiceProcess(int /*direction*/) {
  if (listenSocket_ == nullptr || acceptSocket_ == nullptr) return 0;
  CTransferSocket& connection = *acceptSocket_;
  if (connectionAccepted_ == 0) {
    if (listenSocket_->AcceptWithTimeout(connection) == 0) {
      ShowError("主装置との接続に失敗しました。");
      return 0;
    }
    connection.SetSendTimeout(waitLimits_.send);
    connectionAccepted_ = 1;
  }
  if (message_ == nullptr) NewMessage();

  // The unit sends every request twice: without credentials (answered 401),
  // then with them. The second one is served.
  if (ReadRequest() == 0) return 0;
  if (message_->authorization.empty()) {
    message_->contentLength = -1;
    SendStatus(401, connection);
  }
  if (ReadRequest() == 0) return 0;
  if (CheckAuthorization(message_->authorization) == 0) {
    SendStatus(401, connection);
    return 0;
  }
  if (method_ != kMethodGet) {
    SendStatus(501, connection);
    return 0;
  }

  // The request names a file only by matching a served name; the path of the
  // file is made from that name, never from the request.
  const std::string name = LowerAscii(std::string_view(requestPath_).substr(requestPath_.empty() ? 0 : 1));
  const bool fileList = name == kFileListName;
  fs::path file;
  if (fileList) {
    file = fileListPath_;
  } else if (IsServedDataName(name)) {
    file = fs::path(dataFolder_) / name;
  } else {
    SendStatus(404, connection);
    return 0;
  }
  std::error_code error;
  if (file.empty() || !fs::exists(file, error)) {
    SendStatus(404, connection);
    return 0;
  }
  if (state_ != kStateTransferring && !(state_ == kStateFileList && fileList)) {
    SendStatus(403, connection);
    return 0;
  }

  // A data name: its work copy; tel-tan.txt goes out as the unit's document.
  fs::path served = file;
  if (!fileList) {
    std::string data;
    bool ok = ReadWholeFile(file, data);
    if (ok) {
      workCopyPath_ = CreateTempFile();
      ok = WriteWorkFile(workCopyPath_, {});
    }
    if (ok && name == "tel-tan.txt") {
      std::istringstream in(data);
      std::ostringstream out;
      TelTanTextToXml(in, out, firmware100_);
      ok = WriteWorkFile(workCopyPath_, out.str());
      served = workCopyPath_;
    } else if (ok && name != "sys-tan.txt") {
      ok = WriteWorkFile(workCopyPath_, data);
    }
    if (!ok) {
      SendStatus(403, connection);
      return 0;
    }
  }
  std::string body;
  if (!ReadWholeFile(served, body) || body.size() > static_cast<std::size_t>(INT_MAX)) {
    SendStatus(403, connection);
    return 0;
  }
  const int length = static_cast<int>(body.size());
  if (state_ == kStateTransferring)
    PostTransferProgressRange(progressStart_, progressStart_ + progressStep_, length);

  platform::CurrentClock().Sleep(1000ms);
  message_->contentLength = length;
  if (SendStatus(200, connection) == 0) return 0;
  PumpAndPause(30, 100ms);
  if (connection.SendWithProgress(body.data(), length, 1) < length) return 0;
  RemovePending(name);
  PumpAndPause(30, 100ms);
  return 1;
}
