#include "editor/request_worker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "directory/speed_dial_store.h"
#include "editor/duplicate_report.h"
#include "editor/form_post.h"
#include "editor/page_files.h"
#include "platform/clock.h"
#include "transfer/text_codecs.h"
#include "ui/ui.h"

namespace {

constexpr std::string_view kContentLengthHeader = "Content-Length: ";
constexpr std::string_view kContentTypeHeader = "Content-Type: ";
constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";
constexpr std::string_view kHttpScheme = "http://";
constexpr std::string_view kLocalHostName = "localhost";

constexpr const char* kContentTypeTexts[] = {
    "application/octet-stream",           // any other code
    "text/plain",                         // 1
    "text/html",                          // 2
    "image/gif",                          // 3
    "image/jpeg",                         // 4
    "image/bmp",                          // 5
    "application/octet-stream",           // 6
    "application/x-www-form-urlencoded",  // 7
    "text/css",                           // 8
};

struct ExtensionEntry {
  std::string_view extension;
  int type;
};

constexpr ExtensionEntry kExtensionTypes[] = {
    {".txt", kTextPlain}, {".html", kTextHtml}, {".htm", kTextHtml},
    {".gif", kImageGif},  {".jpeg", kImageJpeg}, {".bmp", kImageBmp},
    // A browser takes a style sheet only when it is served as one.
    {".css", kTextCss},
};

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kWhite = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// The value of the leading decimal digits; 0 when there is none.
int LeadingDecimal(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The value of a header line "name: value" whose name matches in any case.
std::optional<std::string> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':' ||
      !EqualsIgnoringCase(line.substr(0, name.size()), name)) {
    return std::nullopt;
  }
  return std::string(Trim(line.substr(name.size() + 1)));
}

bool HasParentSegment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// The file of name opened for reading when it is a regular file (a folder or
// a pipe is not found); nothing otherwise.
std::FILE* OpenRegularFile(const std::string& name) {
  if (name.empty()) return nullptr;
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  std::FILE* file = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) close(fd);
  return file;
}

// Percent-encodes every byte of a path that may not stand in a URL as it is;
// backslashes become "/".
std::string PathForUrl(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (c == '\\') {
      url += '/';
    } else if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

}  // namespace

int RefusalStatus(RequestRefusal refusal) {
  switch (refusal) {
    case RequestRefusal::PathTooLong:
    case RequestRefusal::PathOutsideRoot: return 404;
    case RequestRefusal::BodyCutShort: return 400;
    case RequestRefusal::ForeignHost:
    case RequestRefusal::ForeignOrigin:
    case RequestRefusal::CrossSiteRead: return 403;
    default: return 0;
  }
}

// chosen: a Host without a port stands for port 80 only; the name is compared
// in any case, an address as dotted text.
bool IsEditorHost(std::string_view host, const ServerEndpoint& server) {
  std::string_view name = host;
  int port = kBrowserEditorPort;
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    const std::string_view digits = host.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    name = host.substr(0, colon);
    port = LeadingDecimal(digits);
  }
  if (port != server.port || name.empty()) return false;
  return EqualsIgnoringCase(name, kLocalHostName) || name == server.address || IsOwnAddress(std::string(name));
}

bool IsEditorOrigin(std::string_view origin, const ServerEndpoint& server) {
  return origin.starts_with(kHttpScheme) && IsEditorHost(origin.substr(kHttpScheme.size()), server);
}

bool IsEditorReferer(std::string_view referer, const ServerEndpoint& server) {
  if (!referer.starts_with(kHttpScheme)) return false;
  const std::string_view rest = referer.substr(kHttpScheme.size());
  return IsEditorHost(rest.substr(0, rest.find_first_of("/?#")), server);
}

namespace {

struct StatusEntry {
  int code;
  const char* text;
};

constexpr StatusEntry kStatusTexts[] = {
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {204, "204 No Content"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Moved Temporarily"},
    {304, "304 Not Modified"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
};

}  // namespace

// Any code the table lacks gives "200 OK".
const char* HttpStatusText(int code) {
  for (const StatusEntry& entry : kStatusTexts) {
    if (entry.code == code) return entry.text;
  }
  return "200 OK";
}

const char* ContentTypeText(int code) {
  const bool known = code >= kTextPlain && code <= kTextCss;
  return kContentTypeTexts[known ? code : 0];
}

int ContentTypeOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return kOctetStream;
  const std::string_view extension = fileName.substr(dot);
  for (const ExtensionEntry& entry : kExtensionTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return kOctetStream;
}

std::string HttpDate(std::chrono::system_clock::time_point time) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm fields{};
  gmtime_r(&t, &fields);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[fields.tm_wday % 7],
                fields.tm_mday, kMonths[fields.tm_mon % 12], fields.tm_year + 1900, fields.tm_hour,
                fields.tm_min, fields.tm_sec);
  return text;
}

// Reads of one request: each waits at most until the request's deadline,
// on the current clock; once it has passed, every read times out.
class CEasyHttpWorker::RequestInput : public CByteStream {
 public:
  RequestInput(CByteStream& stream, std::chrono::steady_clock::time_point deadline)
      : stream_(stream), deadline_(deadline) {}

  int Read(char* buffer, int size, std::chrono::milliseconds timeout) override {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - platform::CurrentClock().Monotonic());
    if (left.count() <= 0) {
      timedOut_ = true;
      return kTimedOut;
    }
    const int got = stream_.Read(buffer, size, timeout.count() > 0 ? std::min(timeout, left) : left);
    if (got == kTimedOut) timedOut_ = true;
    return got;
  }
  int Write(const char* bytes, int length) override { return stream_.Write(bytes, length); }

  bool TimedOut() const { return timedOut_; }

 private:
  CByteStream& stream_;
  std::chrono::steady_clock::time_point deadline_;
  bool timedOut_ = false;
};

CEasyHttpWorker::CEasyHttpWorker(const HttpServerConfig& config, std::unique_ptr<CByteStream> client,
                                 ui::Window owner, CEasyHttpServer* server, ServerEndpoint reached)
    : config_(config), owner_(owner), client_(std::move(client)), server_(server), reached_(std::move(reached)) {}

CEasyHttpWorker::~CEasyHttpWorker() = default;

bool CEasyHttpWorker::InitInstance() {
  if (client_ == nullptr || server_ == nullptr) return false;
  config_.refreshAfterPost = 0;
  // The section is taken once the whole request is in: a connection that
  // stays idle (a browser's spare connection) or stalls holds no other
  // request back.
  RequestInput input(*client_, platform::CurrentClock().Monotonic() + config_.requestTimeout);
  if (!ReadRequest(input)) return false;
  if (refusal_ == RequestRefusal::None) refusal_ = CheckSender();
  // A refusal touches nothing shared: it is answered without the section.
  if (const int status = RefusalStatus(refusal_); status != 0) {
    SendResponseHeader(status, kOctetStream, 0);
    return false;
  }
  ui::CriticalSectionLock lock(server_->GetCriticalSection());
  if (!contentLengthText_.empty() && contentTypeText_ == kFormContentType) ApplyPostedForm();
  SendResponse();
  return false;
}

int CEasyHttpWorker::ExitInstance() {
  body_ = std::string();
  client_.reset();  // a socket closes with its object
  return 0;
}

// chosen: a request line or header line beyond its limit, too many header
// lines, and a line or headers that do not come in time drop the request
// without an answer, as a malformed line does.
bool CEasyHttpWorker::ReadRequest(RequestInput& input) {
  char line[kRequestLineBufferSize];
  const int lineLength = input.ReadLine(line, sizeof line);
  if (lineLength > kMaxRequestLineLength) {
    refusal_ = RequestRefusal::RequestLineTooLong;
    return false;
  }
  if (input.TimedOut()) {
    refusal_ = RequestRefusal::TimedOut;
    return false;
  }
  requestLine_.assign(line, lineLength > 0 ? static_cast<std::size_t>(lineLength) : 0);
  if (ParseRequestLine(requestLine_, urlPath_) == 0) return false;

  for (int lines = 0;; ++lines) {
    const int length = input.ReadLine(line, sizeof line);
    if (length <= 0) break;  // the empty line, an error, or the client closed
    if (length > kMaxRequestLineLength) {
      refusal_ = RequestRefusal::HeaderLineTooLong;
      return false;
    }
    if (lines == kMaxRequestHeaderLines) {
      refusal_ = RequestRefusal::TooManyHeaderLines;
      return false;
    }
    ParseHeaderLine(std::string_view(line, static_cast<std::size_t>(length)));
  }
  if (input.TimedOut()) {
    refusal_ = RequestRefusal::TimedOut;
    return false;
  }

  if (contentLengthText_.empty()) return true;
  if (contentLength_ > config_.maximumBody) {
    refusal_ = RequestRefusal::BodyTooLarge;
    return false;
  }
  // chosen: the body buffer holds what was announced, not the maximum body.
  body_.assign(static_cast<std::size_t>(contentLength_), '\0');
  const int received = input.ReceiveAll(body_.data(), contentLength_, 0);
  // A body that ends early, by the time-out or the client's close, is not
  // applied as far as it goes.
  if (received != contentLength_ && refusal_ == RequestRefusal::None) refusal_ = RequestRefusal::BodyCutShort;
  return true;
}

RequestRefusal CEasyHttpWorker::CheckSender() const {
  // chosen: a request without a Host line is served; every browser sends one.
  if (host_ && !IsEditorHost(*host_, reached_)) return RequestRefusal::ForeignHost;
  if (!contentLengthText_.empty()) {
    const bool fromEditor = origin_ ? IsEditorOrigin(*origin_, reached_)
                                    : referer_ && IsEditorReferer(*referer_, reached_);
    if (!fromEditor) return RequestRefusal::ForeignOrigin;
  }
  if (ServesPageData()) {
    const bool sameSite = !fetchSite_ || *fetchSite_ == "same-origin" || *fetchSite_ == "none";
    if (!sameSite || (referer_ && !IsEditorReferer(*referer_, reached_))) return RequestRefusal::CrossSiteRead;
  }
  return RequestRefusal::None;
}

bool CEasyHttpWorker::ServesPageData() const {
  return server_->LookupPage(urlPath_) == 1 || urlPath_.find("m.js") != std::string::npos;
}

int CEasyHttpWorker::ParseRequestLine(std::string_view line, std::string& path) {
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos) {
    refusal_ = RequestRefusal::NoBlankInRequestLine;
    return 0;
  }
  const std::size_t last = line.rfind(' ');
  std::string_view target = first < last ? line.substr(first + 1, last - first - 1) : std::string_view();
  target = target.substr(0, target.find('?'));
  // chosen: a "%" with fewer than two characters after it stays as it is
  // (the transfer's decoder); a decoded NUL ends the path.
  std::string decoded = CTextCodec::UrlDecode(target);
  std::replace(decoded.begin(), decoded.end(), '/', '\\');
  // chosen: a path beyond the limit is refused, not cut (a cut path could
  // name another file).
  if (decoded.size() > kMaxUrlPath) {
    refusal_ = RequestRefusal::PathTooLong;
  } else if (HasParentSegment(decoded)) {
    refusal_ = RequestRefusal::PathOutsideRoot;
  }
  path = std::move(decoded);
  return 1;
}

void CEasyHttpWorker::ParseHeaderLine(std::string_view line) {
  if (line.starts_with(kContentLengthHeader)) {
    contentLengthText_ = Trim(line.substr(kContentLengthHeader.size()));
    contentLength_ = LeadingDecimal(std::string_view(contentLengthText_).substr(0, kContentLengthDigits));
  } else if (line.starts_with(kContentTypeHeader)) {
    contentTypeText_ = Trim(line.substr(kContentTypeHeader.size()));
  } else if (auto host = HeaderValue(line, "Host")) {
    host_ = std::move(host);
  } else if (auto origin = HeaderValue(line, "Origin")) {
    origin_ = std::move(origin);
  } else if (auto referer = HeaderValue(line, "Referer")) {
    referer_ = std::move(referer);
  } else if (auto site = HeaderValue(line, "Sec-Fetch-Site")) {
    fetchSite_ = std::move(site);
  }
}

void CEasyHttpWorker::ApplyPostedForm() {
  ApplyFormPost(body_);
  const bool systemList = urlPath_.find("16tansyuku_") != std::string::npos;
  int pageNumber = 0;
  if (systemList || urlPath_.find("17tel_") != std::string::npos) {
    server_->SetDataPosted(1);
    // The three digits after the first field's kind letter.
    pageNumber = LeadingDecimal(std::string_view(body_).substr(std::min<std::size_t>(1, body_.size()), 3));
  }
  if (g_DuplicateCount > 0) {
    ReportDuplicates(pageNumber, systemList ? kPageKindSystemList : kPageKindPhoneBooks, ReadBrowserVersion());
  }
  config_.refreshAfterPost = 1;
  g_PhoneBookDataLoaded = 1;
}

void CEasyHttpWorker::SendResponse() {
  const PageFolder folder{config_.rootFolder, server_->WorkFolder(), owner_};
  std::string fileName;
  bool generated = false;
  if (server_->LookupPage(urlPath_) == 1) {
    fileName = server_->MakeTempPageName();
    if (BuildPageFromTemplate(folder, urlPath_, fileName) != 1) fileName.clear();
    generated = true;
  } else if (urlPath_.find("m.js") != std::string::npos) {
    // A value script is always generated, also where a file of its name lies.
    int posted = server_->GetDataPosted();
    if (BuildPageScript(folder, urlPath_, posted, fileName) != 1) fileName.clear();
    server_->SetDataPosted(posted);
    generated = true;
  } else {
    fileName = PageFilePath(config_.rootFolder, urlPath_);
    if (!fileName.empty() && fileName.back() == '/') fileName += config_.indexFile;
  }
  // A generated file lives only while its request is answered.
  struct Removal {
    const std::string* name;
    void Now() {
      if (name != nullptr && !name->empty()) std::remove(name->c_str());
      name = nullptr;
    }
    ~Removal() { Now(); }
  } removal{generated ? &fileName : nullptr};

  // The file is opened before the status is chosen: a file that cannot be
  // opened is not found, never a 200 without its body.
  std::FILE* file = OpenRegularFile(fileName);
  if (file == nullptr) {
    SendResponseHeader(404, kOctetStream, 0);
    return;
  }
  struct stat status {};
  fstat(fileno(file), &status);
  SendResponseHeader(200, ContentTypeOf(fileName), static_cast<std::int64_t>(status.st_size));
  const bool sent = SendFileBody(file);
  if (std::fclose(file) != 0) ui::ShowWarning("一時ファイルCloseERR。: " + std::to_string(errno), owner_);
  removal.Now();

  if (config_.refreshAfterPost == 1 && sent) {
    WaitAfterPost();
    SendRefreshTrailer();
    WaitAfterPost();
  }
}

bool CEasyHttpWorker::SendFileBody(std::FILE* file) {
  char block[kSendBlockSize];
  for (int fullBlocks = 0;;) {
    const std::size_t read = std::fread(block, 1, sizeof block, file);
    if (read > 0 && client_->SendWithProgress(block, static_cast<int>(read), 0) != static_cast<int>(read)) {
      return false;
    }
    if (read < sizeof block) return true;
    if (++fullBlocks % kBlocksBetweenPauses == 0) platform::CurrentClock().Sleep(kSendPause);
  }
}

void CEasyHttpWorker::SendResponseHeader(int status, int contentType, std::int64_t bodyLength) {
  client_->SendLine(std::string("HTTP/1.0 ") + HttpStatusText(status));
  client_->SendLine("Date: " + HttpDate(platform::CurrentClock().Now()));
  client_->SendLine("Server: " + config_.serverName);
  if (bodyLength > 0) {
    client_->SendLine(std::string("Content-Type: ") + ContentTypeText(contentType));
    client_->SendLine("Content-Length: " + std::to_string(bodyLength));
  }
  client_->SendLine("Cache-Control: no-cache");
  client_->SendLine("");
}

// chosen: a Stop of the server cuts the waits short, so that it need not wait
// for them.
void CEasyHttpWorker::WaitAfterPost() const {
  for (int round = 0; round < kRefreshWaitRounds && !server_->StopRequested(); ++round) {
    platform::CurrentClock().Sleep(kRefreshWaitRound);
  }
}

// chosen: the trailer sends the browser back to the page it posted, at the
// host it asked for (checked above), or else the address by which it reached
// this server.
void CEasyHttpWorker::SendRefreshTrailer() {
  std::string address = reached_.address;
  if (reached_.port != kBrowserEditorPort) address += ":" + std::to_string(reached_.port);
  const std::string trailer = "<html>\r\n<head>\r\n<meta http-equiv=\"Refresh\" content=\"0;URL=http://" +
                              host_.value_or(address) + PathForUrl(urlPath_) +
                              "\">\r\n</head>\r\n</html>\r\n</body>\r\n</html>\r\n";
  client_->SendWithProgress(trailer.data(), static_cast<int>(trailer.size()), 0);
}
