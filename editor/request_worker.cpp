#include "editor/request_worker.h"

#include <sys/stat.h>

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
#include "transfer/unit_http.h"
#include "ui/ui.h"

namespace {

constexpr std::string_view kContentLengthHeader = "Content-Length: ";
constexpr std::string_view kContentTypeHeader = "Content-Type: ";
constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

constexpr const char* kContentTypeTexts[] = {
    "application/octet-stream",           // any other code
    "text/plain",                         // 1
    "text/html",                          // 2
    "image/gif",                          // 3
    "image/jpeg",                         // 4
    "image/bmp",                          // 5
    "application/octet-stream",           // 6
    "application/x-www-form-urlencoded",  // 7
};

struct ExtensionEntry {
  std::string_view extension;
  int type;
};

constexpr ExtensionEntry kExtensionTypes[] = {
    {".txt", kTextPlain}, {".html", kTextHtml}, {".htm", kTextHtml},
    {".gif", kImageGif},  {".jpeg", kImageJpeg}, {".bmp", kImageBmp},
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

// The texts are those of the transfer's table, which also has 408; a code
// that table lacks gives "500 ...", which begins with another number.
const char* HttpStatusText(int code) {
  const char* text = CUnitHttp::StatusText(code);
  const bool listed = code != 408 && std::string_view(text).substr(0, 4) == std::to_string(code) + " ";
  return listed ? text : "200 OK";
}

const char* ContentTypeText(int code) {
  const bool known = code >= kTextPlain && code <= kFormUrlEncoded;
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

CEasyHttpWorker::CEasyHttpWorker(const HttpServerConfig& config, std::unique_ptr<CByteStream> client,
                                 ui::Window owner, CEasyHttpServer* server, std::string address)
    : config_(config), owner_(owner), client_(std::move(client)), server_(server), address_(std::move(address)) {}

CEasyHttpWorker::~CEasyHttpWorker() = default;

bool CEasyHttpWorker::InitInstance() {
  if (client_ == nullptr || server_ == nullptr) return false;
  // The section is taken once the request line is in: a connection that
  // stays idle (a browser's spare connection) holds no other request back.
  if (!ReadRequestLine()) return false;
  ui::CriticalSectionLock lock(server_->GetCriticalSection());
  config_.refreshAfterPost = 0;
  if (ReadRequest()) SendResponse();
  return false;
}

int CEasyHttpWorker::ExitInstance() {
  body_ = std::string();
  client_.reset();  // a socket closes with its object
  return 0;
}

// chosen: a request line or header line beyond its limit, and too many
// header lines, drop the request without an answer, as a malformed line does.
bool CEasyHttpWorker::ReadRequestLine() {
  char line[kRequestLineBufferSize];
  const int length = client_->ReadLine(line, sizeof line);
  if (length > kMaxRequestLineLength) {
    refusal_ = RequestRefusal::RequestLineTooLong;
    return false;
  }
  requestLine_.assign(line, length > 0 ? static_cast<std::size_t>(length) : 0);
  return true;
}

bool CEasyHttpWorker::ReadRequest() {
  if (ParseRequestLine(requestLine_, urlPath_) == 0) return false;

  char line[kRequestLineBufferSize];
  for (int lines = 0;; ++lines) {
    const int length = client_->ReadLine(line, sizeof line);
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

  if (contentLengthText_.empty()) return true;
  if (contentLength_ > config_.maximumBody) {
    refusal_ = RequestRefusal::BodyTooLarge;
    return false;
  }
  // chosen: the body buffer holds what was announced, not the maximum body.
  body_.assign(static_cast<std::size_t>(contentLength_), '\0');
  const int received = client_->ReceiveAll(body_.data(), contentLength_, kBodyTimeoutSeconds);
  body_.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
  // chosen: a path that is refused gets its 404 with nothing applied.
  if (contentTypeText_ == kFormContentType && refusal_ == RequestRefusal::None) ApplyPostedForm();
  return true;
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
  if (refusal_ == RequestRefusal::PathTooLong || refusal_ == RequestRefusal::PathOutsideRoot) {
    SendResponseHeader(404, kOctetStream, 0);
    return;
  }
  const PageFolder folder{config_.rootFolder, owner_};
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

  struct stat status {};
  // chosen: only a regular file is served; a folder is not found.
  if (fileName.empty() || stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    SendResponseHeader(404, kOctetStream, 0);
    return;
  }
  SendResponseHeader(200, ContentTypeOf(fileName), static_cast<std::int64_t>(status.st_size));
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) return;
  const bool sent = SendFileBody(file);
  if (std::fclose(file) != 0) ShowError("一時ファイルCloseERR。: " + std::to_string(errno));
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
// address by which it reached this server.
void CEasyHttpWorker::SendRefreshTrailer() {
  const std::string trailer = "<html>\r\n<head>\r\n<meta http-equiv=\"Refresh\" content=\"0;URL=http://" +
                              address_ + PathForUrl(urlPath_) +
                              "\">\r\n</head>\r\n</html>\r\n</body>\r\n</html>\r\n";
  client_->SendWithProgress(trailer.data(), static_cast<int>(trailer.size()), 0);
}

void CEasyHttpWorker::ShowError(const std::string& text) const {
  if (ui::Ui* host = ui::CurrentOrNull()) {
    host->ShowMessageBox({.text = text, .caption = "エラー", .icon = ui::Icon::Warning, .owner = owner_});
  }
}
