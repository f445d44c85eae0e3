#pragma once
// One HTTP/1.0 request of the browser: the request line and header lines, the
// body, a posted form applied to the memory image, and the answer: a page
// built from a template, a generated value script or a file of the root
// folder. The request arrives whole, within the configuration's request
// time, before the worker takes the application's critical section; it then
// holds the section while it applies the form and answers, so that requests
// are served one at a time.
//
// The request is read and answered through a CByteStream; the server's worker
// thread hands it the accepted socket, tests a stream in memory.
//
// Request paths are outside input: a path is decoded once, and one with a
// ".." segment or longer than kMaxUrlPath is never looked up, so that no file
// outside the root folder is read, written or deleted.
//
// No other web page may read or write through the browser that shows the
// editor: a request must name this PC or localhost with the server's port as
// its Host, a request with a body must come from a page of the editor (its
// Origin, or without one its Referer), and a value script or template page is
// not served to a page of another site. Such requests are refused with 403
// and change nothing.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/http_server.h"
#include "transfer/byte_stream.h"
#include "ui/dialog.h"

// Limits of a request, checked where its bytes are read. Lines are read into
// a buffer of kRequestLineBufferSize; a line longer than kMaxRequestLineLength
// (the line, its CR and the NUL fill the buffer) is refused as too long.
inline constexpr int kRequestLineBufferSize = 1024;
inline constexpr int kMaxRequestLineLength = kRequestLineBufferSize - 3;
inline constexpr int kMaxRequestHeaderLines = 100;
inline constexpr std::size_t kMaxUrlPath = 259;
inline constexpr std::size_t kContentLengthDigits = 9;  // digits of Content-Length considered
// Files are sent in blocks, with a pause after every tenth full block.
inline constexpr int kSendBlockSize = 1024;
inline constexpr int kBlocksBetweenPauses = 10;
inline constexpr std::chrono::milliseconds kSendPause{100};
// After a form post: a wait before and after the refresh trailer, in rounds.
inline constexpr int kRefreshWaitRounds = 20;
inline constexpr std::chrono::milliseconds kRefreshWaitRound{100};

// Why a request was dropped, or refused without looking at any file.
enum class RequestRefusal {
  None,
  NoBlankInRequestLine,  // dropped: no answer
  RequestLineTooLong,    // dropped
  HeaderLineTooLong,     // dropped
  TooManyHeaderLines,    // dropped: more than kMaxRequestHeaderLines
  BodyTooLarge,          // dropped: Content-Length above the maximum body
  TimedOut,              // dropped: the line and headers did not come within the request's time
  PathTooLong,           // 404: a decoded path longer than kMaxUrlPath
  PathOutsideRoot,       // 404: a path with a ".." segment
  BodyCutShort,          // 400: fewer body bytes than the Content-Length
  ForeignHost,           // 403: the Host names neither this PC nor localhost with the port
  ForeignOrigin,         // 403: a body not sent by a page of the editor
  CrossSiteRead,         // 403: a value script or template page asked for by another site
};

// The status that answers a refusal; 0 for None and for a dropped request.
int RefusalStatus(RequestRefusal refusal);

// Content type codes of SendResponseHeader.
enum ContentTypeCode {
  kTextPlain = 1,
  kTextHtml = 2,
  kImageGif = 3,
  kImageJpeg = 4,
  kImageBmp = 5,
  kOctetStream = 6,
  kFormUrlEncoded = 7,
  kTextCss = 8,  // the pages' style sheet
};

class CEasyHttpWorker {
 public:
  // config: the worker's own copy; client: the connection, owned from now on;
  // server: the server that started it, which must outlive the worker;
  // reached: this server as the connection reached it, for the Host and
  // Origin checks and the refresh trailer after a form post.
  CEasyHttpWorker(const HttpServerConfig& config, std::unique_ptr<CByteStream> client,
                  ui::Window owner, CEasyHttpServer* server, ServerEndpoint reached);
  ~CEasyHttpWorker();
  CEasyHttpWorker(const CEasyHttpWorker&) = delete;
  CEasyHttpWorker& operator=(const CEasyHttpWorker&) = delete;

  // Serves the request; always false (the thread ends after one request).
  // The request is read whole, within config.requestTimeout, before the
  // critical section is taken; a refusal is answered without it.
  bool InitInstance();
  // Frees the body and closes and deletes the connection. Answers 0.
  int ExitInstance();

  // The URL path of a request line: the text between the first and the last
  // blank, cut at its first "?", URL-decoded, "/" replaced by "\". 0 when the
  // line has no blank; a path that must not be served leaves its refusal.
  int ParseRequestLine(std::string_view line, std::string& path);
  // Takes the value of a "Content-Length: " or "Content-Type: " line, and of
  // the Host, Origin, Referer and Sec-Fetch-Site lines (names in any case).
  void ParseHeaderLine(std::string_view line);
  // Chooses and sends the answer.
  void SendResponse();
  // The status line and header lines, each in its own send, and the empty line.
  void SendResponseHeader(int status, int contentType, std::int64_t bodyLength);

  RequestRefusal Refusal() const { return refusal_; }
  const std::string& UrlPath() const { return urlPath_; }
  int ContentLength() const { return contentLength_; }
  const std::string& ContentType() const { return contentTypeText_; }
  const HttpServerConfig& Config() const { return config_; }
  ui::Window Owner() const { return owner_; }
  CEasyHttpServer* Server() const { return server_; }

 private:
  // The connection's input, every read bounded by the request's deadline.
  class RequestInput;
  // Reads the request up to the end of its body; false when it is dropped.
  bool ReadRequest(RequestInput& input);
  // The refusal of a request read whole that comes from outside the editor.
  RequestRefusal CheckSender() const;
  // The answer is a value script or a page built from a template.
  bool ServesPageData() const;
  void ApplyPostedForm();
  // Sends the file in blocks; false after a send error.
  bool SendFileBody(std::FILE* file);
  // Waits kRefreshWaitRounds rounds unless the server is being stopped.
  void WaitAfterPost() const;
  void SendRefreshTrailer();

  HttpServerConfig config_;
  ui::Window owner_;
  std::unique_ptr<CByteStream> client_;
  std::string body_;
  CEasyHttpServer* server_;
  ServerEndpoint reached_;
  int contentLength_ = 0;
  std::string requestLine_;
  std::string contentLengthText_;
  std::string contentTypeText_;
  // Security headers; nothing when the request has no such line.
  std::optional<std::string> host_;
  std::optional<std::string> origin_;
  std::optional<std::string> referer_;
  std::optional<std::string> fetchSite_;
  std::string urlPath_;
  RequestRefusal refusal_ = RequestRefusal::None;
};

// The status text of a status code ("404 Not Found"); "200 OK" for a code
// not in the table.
const char* HttpStatusText(int code);
// The type text of a content type code; "application/octet-stream" for any
// other code.
const char* ContentTypeText(int code);
// The content type code of a file name by its extension, compared exactly.
int ContentTypeOf(std::string_view fileName);
// The date of a header line: "Thu, 01 Jan 2026 00:00:00 GMT".
std::string HttpDate(std::chrono::system_clock::time_point time);

// A Host value that names this server: "localhost", the address the
// connection reached or another address of this PC, with ":" and the port,
// or without a port when it is 80.
bool IsEditorHost(std::string_view host, const ServerEndpoint& server);
// An Origin ("http://" and an editor host) or a Referer (the same, then a
// path, query or fragment) of a page of this server.
bool IsEditorOrigin(std::string_view origin, const ServerEndpoint& server);
bool IsEditorReferer(std::string_view referer, const ServerEndpoint& server);
