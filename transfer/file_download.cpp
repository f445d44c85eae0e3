// A read: the PC requests a file on the main unit's connection and turns the
// unit's document into its text file.

#include <sstream>

#include "directory/data_file_format.h"
#include "directory/unit_xml.h"
#include "engine/image.h"
#include "platform/clock.h"
#include "platform/replace_file.h"
#include "transfer/device_session.h"
#include "transfer/work_files.h"
#include "transfer/xml_reader.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int CDeviceSession::RequestAndReadHead(int kind) {
  CTransferSocket& connection = *acceptSocket_;
  std::string line;
  const StatusRead read = RequestStatusLine(connection, kind, kAnswerSeconds, line);
  if (read == StatusRead::TimedOut) ShowError(kTimedOutText);
  if (read != StatusRead::Line || ParseStatusLine(line) == 0) return 0;
  // The body of an answer is read only after the second request.
  return ReadUnitHead();
}

int CDeviceSession::DownloadFile() {
  if (pendingNames_.empty() || acceptSocket_ == nullptr) return 0;
  if (message_ == nullptr) NewMessage();
  fileName_ = pendingNames_.front();
  const std::string name = fileName_;

  // First without credentials; the unit answers 401 (or 2xx).
  if (RequestAndReadHead(kRequestFile) == 0) return 0;
  if (StatusClass() != 2 && statusCode_ != 401) {
    acceptSocket_->Close();
    return 0;
  }
  platform::CurrentClock().Sleep(3000ms);
  // chosen: the length of the first answer does not carry over to the second.
  message_->contentLength = -1;
  message_->contentLengthText.clear();
  if (RequestAndReadHead(kRequestWithCredentials) == 0) return 0;
  if (StatusClass() != 2) {
    acceptSocket_->Close();
    return 0;
  }

  workCopyPath_ = CreateTempFile();
  if (workCopyPath_.empty()) return 0;
  PumpAndPause(10, 1000ms);
  const int length = message_->contentLength;
  PostTransferProgressRange(progressStart_, progressStart_ + progressStep_, length);
  // Without a length the answer brings no body, and the empty document fails.
  std::string body(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  const int got = acceptSocket_->ReceiveWithProgress(body.data(), length > 0 ? length : 0, kAnswerSeconds, 1);
  body.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  // The work copy is a text file: each LF of the body is written as CR LF.
  if (!WriteWorkFile(workCopyPath_, WithCrLf(body))) return 0;

  CXmlReader reader;
  if (reader.Load(workCopyPath_) == 0) return 0;
  // The data file is replaced only once the document has loaded, and whole:
  // a download that fails leaves the earlier file as it was.
  std::ostringstream out;
  const DataFileHeaderLine header = MakeDataFileHeaderLine(platform::CurrentLocalTime(), g_FileHeaderFields);
  out.write(header.Bytes().data(), static_cast<std::streamsize>(header.Bytes().size()));
  if (name == "sys-tan.txt") {
    SysTanXmlToText(reader.GetElementsByTagName("systan"), out, firmware100_);
  } else if (name == "tel-tan.txt") {
    TelTanXmlToText(reader.GetElementsByTagName("teltan"), out, firmware100_);
  }
  if (!platform::ReplaceFileContents(fs::path(dataFolder_) / name, out.view())) return 0;
  RemovePending(name);
  return 1;
}
