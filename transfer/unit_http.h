#pragma once
// HTTP/1.1 with the main unit, in both directions: the requests that the PC
// sends, the answer heads of the PC-side server, the parsers of the status,
// request and header lines that arrive, and the check of the unit's
// credentials. CUnitHttp holds the part of the transfer session that this
// layer reads and writes; the session (CDeviceSession) derives from it.
//
// The unit's password is a secret: it is never logged or shown, and
// credentials are compared without stopping at the first differing byte.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "transfer/byte_stream.h"
#include "transfer/tcp_socket.h"

// The main unit's port, and the PC's port that the main unit connects to.
inline constexpr int kMainUnitPort = 9000;

// Limits of what the main unit sends, checked where the bytes are read.
// Every line is read into a buffer of kLineBufferSize; a header line longer
// than kMaxHeaderLineLength (the line, its CR and the NUL fill the buffer) is
// refused as too long.
inline constexpr int kLineBufferSize = 1024;
inline constexpr int kMaxHeaderLineLength = kLineBufferSize - 3;
inline constexpr int kMaxHeaderLines = 100;  // header lines of one head
// chosen: the largest body announced; the unit's documents are some 100 KB.
inline constexpr int kMaxContentLength = 4 * 1024 * 1024;

// Why a head was refused.
enum class HttpRefusal {
  None,
  LineTooLong,              // a header line longer than kMaxHeaderLineLength
  TooManyHeaderLines,       // more than kMaxHeaderLines before the empty line
  ContentLengthNotDecimal,  // a Content-Length value that is not a decimal number
  ContentLengthTooLarge,    // a Content-Length above kMaxContentLength
};

// How CUnitHttp::ReadHeaderLines ended.
enum class HeadEnd {
  EmptyLine,  // the empty line, or the end of the stream
  Failed,     // a read error
  TimedOut,   // a line did not come in time
  Refused,    // see CHttpMessage::refusal
};

// The header values of one exchange.
class CHttpMessage {
 public:
  std::string date;
  std::string title;
  std::string connection;
  std::string authorization;  // after a Basic header: the decoded credentials
  std::string acceptEncoding;
  std::string host;
  std::string server;
  std::string contentLengthText;
  int contentLength = -1;  // -1 when the head carries none
  HttpRefusal refusal = HttpRefusal::None;  // why the last head read was refused
};

class CUnitHttp {
 public:
  // Transfer states.
  static constexpr int kStateNone = 0;
  static constexpr int kStateDeviceInfo = 1;    // the answer to connection.xml
  static constexpr int kStateFileList = 2;      // file_list.xml on the unit's connection
  static constexpr int kStateTransferring = 3;  // the data files
  // Request methods.
  static constexpr int kMethodOther = 0;
  static constexpr int kMethodGet = 1;
  static constexpr int kMethodPost = 2;
  static constexpr int kMethodHead = 3;
  // Request kinds of BuildRequest.
  static constexpr int kRequestDeviceInfo = 1;       // connection.xml
  static constexpr int kRequestWithCredentials = 3;  // the current file, with Authorization
  static constexpr int kRequestFile = 5;             // the current file, without

  CUnitHttp();
  virtual ~CUnitHttp();
  CUnitHttp(const CUnitHttp&) = delete;
  CUnitHttp& operator=(const CUnitHttp&) = delete;

  // The request head of the PC, every line ended by CR LF; SendLine adds the
  // empty line. 1, or 0 for an unknown kind (out is then empty).
  int BuildRequest(int kind, std::string& out);
  // request 1: the header lines of a request of that kind; request 0: those of
  // an answer with status code kind. Answers 0.
  int AppendHeaderLines(int kind, int request, std::string& out);
  // Status line, header lines and empty line in one send; no body. 1 when the
  // whole head went out.
  int SendStatus(int code, CByteStream& connection);
  // Last status code := the code of a status line ("HTTP/1.1 200 OK"); -1
  // and 0 when the line is not one.
  int ParseStatusLine(std::string_view line);
  // -1 below 100 and from 600 on, else the hundreds digit of the last status.
  int StatusClass() const;
  // Method and request path (URL-decoded, "/" as "\", query dropped). 1 / 0.
  int ParseRequestLine(std::string_view line);
  // One header line into the current message, by the transfer state: 0 taken,
  // 1 ignored (also a refused Content-Length, see CHttpMessage::refusal), -1
  // for an Authorization value not of the Basic form (kept as received).
  int ParseHeaderLine(std::string_view line);
  // Reads and parses header lines up to the empty line, waiting at most
  // lineTimeout before each byte (zero: without limit). Makes the current
  // message when there is none. A refused head must end the exchange.
  HeadEnd ReadHeaderLines(CByteStream& connection, std::chrono::milliseconds lineTimeout);
  // The server's check: the credentials without any ":" equal the unit
  // password exactly. Empty credentials, and credentials made only of ":",
  // are refused. 1 accepted, 0 refused.
  int CheckAuthorization(std::string_view credentials) const;

  // The answer text of a status code ("404 Not Found"; "500 Internal Server
  // Error" for codes not in the table).
  static const char* StatusText(int code);

  // The current message: made new for every exchange, deleted after it.
  void NewMessage();
  void DeleteMessage();
  CHttpMessage* Message() const { return message_.get(); }

  int State() const { return state_; }
  int Method() const { return method_; }
  const std::string& RequestPath() const { return requestPath_; }
  int StatusCode() const { return statusCode_; }

 protected:
  int state_ = kStateNone;
  int method_ = kMethodOther;
  std::string requestPath_;
  int statusCode_ = 0;                // the last status code
  std::string hostText_ = "Localhost";  // the main unit's host text as the user typed it
  std::string unitPassword_;          // from connection.xml
  std::string fileName_;              // the current file name
  std::unique_ptr<CHttpMessage> message_;
  // The outgoing connection to the main unit's port; "Connection: Keep-Alive"
  // switches TCP keep-alive on for it.
  std::unique_ptr<CTransferSocket> connectSocket_;
};
