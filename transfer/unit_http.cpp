/*
 * Builds request and answer heads, and parses status, request and header lines into the session's
 * fields. ReadHeaderLines hands its lines to ParseHeaderLine, which fills the current message;
 * state_ decides which names are taken, so it must be set before a head is read. A refused value
 * is reported through the message's refusal field, not through the parser's answer. SendStatus
 * joins the status line to the lines of AppendHeaderLines, whose length for a 200 comes from the
 * same message, so contentLength must be set before that call.
 */
#include "transfer/unit_http.h"

#include <climits>
#include <string>

#include "transfer/text_codecs.h"

namespace {

// chosen: blanks are the space and the tab.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Equal texts, compared over the whole length whatever differs.
bool SameSecret(std::string_view a, std::string_view b) {
  // A differing length has to count by itself: the shorter text is padded with zeros below, so
  // "ab" and "ab" plus a NUL would otherwise compare equal.
  unsigned difference = a.size() == b.size() ? 0u : 1u;
  const std::size_t length = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    // Collects differing bits without leaving the loop, so the number of rounds depends on the
    // longer length alone.
    difference |= static_cast<unsigned>(x ^ y);
  }
  return difference == 0;
}

// The value of the leading decimal digits; 0 without any. Saturates at
// INT_MAX instead of overflowing.
int LeadingNumber(std::string_view text) {
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Tested after every digit, so value is at most INT_MAX before the next multiplication by ten
    // and long long can't overflow.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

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
    {408, "408 Request Time-out"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
};

}  // namespace

CUnitHttp::CUnitHttp() = default;

CUnitHttp::~CUnitHttp() = default;

// Destroys the message held before, so a pointer taken earlier from Message() is no longer valid.
void CUnitHttp::NewMessage() { message_ = std::make_unique<CHttpMessage>(); }

void CUnitHttp::DeleteMessage() { message_.reset(); }

const char* CUnitHttp::StatusText(int code) {
  for (const StatusEntry& entry : kStatusTexts) {
    if (entry.code == code) return entry.text;
  }
  // SendStatus puts this text on the wire, so a code outside the table goes out as a 500.
  return "500 Internal Server Error";
}

// ---- what the PC sends --------------------------------------------------------

int CUnitHttp::BuildRequest(int kind, std::string& out) {
  out.clear();
  switch (kind) {
    case kRequestDeviceInfo: out = "GET /connection.xml HTTP/1.1\r\n"; break;
    case kRequestFile:
    case kRequestWithCredentials: out = "GET /" + fileName_ + " HTTP/1.1\r\n"; break;
    default: return 0;  // chosen: no caller asks for another kind
  }
  AppendHeaderLines(kind, 1, out);
  return 1;
}

// chosen: request 0 gives the header lines of the server's answers, with the
// status code as the kind, so that both heads are built here.
int CUnitHttp::AppendHeaderLines(int kind, int request, std::string& out) {
  if (request == 1) {
    if (kind == kRequestFile || kind == kRequestWithCredentials) out += "Host: " + hostText_ + "\r\n";
    // The unit takes the Base64 form of its password alone, without a scheme
    // word or a user name.
    if (kind == kRequestWithCredentials) {
      out += "Authorization: " + CTextCodec::Base64Encode(unitPassword_) + "\r\n";
    }
    return 0;
  }
  out += "Accept-Encoding: gzip, deflate\r\n";
  out += "Connection: Keep-Alive\r\n";
  out += "Content-Length: ";
  // Here kind is a status code. Only a 200 announces a body; the other answers consist of the head
  // alone and say 0.
  if (kind != 200) {
    out += "0";
  } else if (message_ != nullptr && message_->contentLength != -1) {
    // chosen: without a content length the line carries no number.
    out += std::to_string(message_->contentLength);
  }
  out += "\r\n";
  return 0;
}

int CUnitHttp::SendStatus(int code, CByteStream& connection) {
  std::string head = std::string("HTTP/1.1 ") + StatusText(code) + "\r\n";
  AppendHeaderLines(code, 0, head);
  // SendLine adds the CR LF that forms the empty line, so a head sent in full counts two bytes
  // more than the string.
  return connection.SendLine(head) == static_cast<int>(head.size()) + 2 ? 1 : 0;
}

// ---- what the PC receives -------------------------------------------------------

int CUnitHttp::ParseStatusLine(std::string_view line) {
  // Set first, so a line that fails below doesn't leave the code of an earlier answer behind.
  statusCode_ = -1;
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos || line.size() - first - 1 < 3) return 0;
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return 0;
  // In "HTTP/1.1 200 OK" the blanks are at 8 and 12, so three characters from 9 on are read. A
  // word without leading digits gives 0, for which StatusClass answers -1.
  statusCode_ = LeadingNumber(line.substr(first + 1, second - first - 1));
  return 1;
}

int CUnitHttp::StatusClass() const {
  if (statusCode_ < 100 || statusCode_ >= 600) return -1;
  return statusCode_ / 100;
}

int CUnitHttp::ParseRequestLine(std::string_view line) {
  if (line.size() < 5) return 0;
  // chosen: every method word is compared without regard to case.
  if (StartsWithNoCase(line, "GET ")) {
    method_ = kMethodGet;
  } else if (StartsWithNoCase(line, "POST ")) {
    method_ = kMethodPost;
  } else if (StartsWithNoCase(line, "HEAD ")) {
    method_ = kMethodHead;
  } else {
    method_ = kMethodOther;
  }
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos) return 0;
  const std::size_t further = line.find(' ', first + 1);
  if (further == std::string_view::npos) return 0;
  std::string_view target = line.substr(first + 1, further - first - 1);
  // The query is cut before decoding, so an encoded "%3F" stays part of the path.
  target = target.substr(0, target.find('?'));
  std::string path = CTextCodec::UrlDecode(target);
  // Runs after decoding, so "%2F" is converted as well: "/a%2Fb?x" becomes "\a\b". The leading "\"
  // stays, and ServiceProcess skips it.
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  requestPath_ = std::move(path);
  return 1;
}

int CUnitHttp::ParseHeaderLine(std::string_view line) {
  if (message_ == nullptr) return 1;  // chosen: no message, nothing to fill
  CHttpMessage& message = *message_;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return 1;
  const std::string_view name = TrimRight(line.substr(0, colon));
  const std::string_view value = Trim(line.substr(colon + 1));
  const auto is = [&](std::string_view wanted) { return EqualsNoCase(name, wanted); };

  // This first stage filters names by state and stores the plain values. Connection and
  // Content-Length pass through both branches, because the code after it handles them for either
  // state.
  if (state_ == kStateDeviceInfo) {
    if (is("Server")) {
      message.server = value;
    } else if (is("Date")) {
      message.date = value;
    } else if (is("Title")) {
      message.title = value;
    } else if (!is("Connection") && !is("Content-Length")) {
      return 1;
    }
  } else if (state_ == kStateFileList || state_ == kStateTransferring) {
    if (is("Host")) {
      message.host = value;
    } else if (is("Accept-Encoding")) {
      message.acceptEncoding = value;
    } else if (is("Authorization")) {
      message.authorization = value;
      // The value is already trimmed, so "Basic" with nothing after it lacks the blank and ends
      // here too.
      if (!StartsWithNoCase(value, "BASIC ")) return -1;
      // Further blanks are removed first, since Base64Decode would count each one as 63 and shift
      // the groups.
      message.authorization = CTextCodec::Base64Decode(TrimLeft(value.substr(6)));
    } else if (!is("Connection") && !is("Content-Length")) {
      return 1;
    }
  } else {
    return 1;  // chosen: before the first transfer no name is recognised
  }

  if (is("Connection")) {
    message.connection = value;
    // Concerns the outgoing connection only; without one the value is just stored.
    if (EqualsNoCase(value, "Keep-Alive") && connectSocket_ != nullptr) connectSocket_->SetKeepAlive(1);
  } else if (is("Content-Length")) {
    if (!value.empty()) {
      // Both checks run before contentLength changes, so a refused value leaves it as it was.
      // 99999999999 saturates at INT_MAX in LeadingNumber and is therefore refused as too large;
      // 4194304 is the largest value taken.
      HttpRefusal refusal = HttpRefusal::None;
      if (value.find_first_not_of("0123456789") != std::string_view::npos) {
        refusal = HttpRefusal::ContentLengthNotDecimal;
      } else if (LeadingNumber(value) > kMaxContentLength) {
        refusal = HttpRefusal::ContentLengthTooLarge;
      }
      if (refusal != HttpRefusal::None) {
        message.refusal = refusal;
        return 1;
      }
      message.contentLength = LeadingNumber(value);
    }
    message.contentLengthText = value;
  }
  return 0;
}

HeadEnd CUnitHttp::ReadHeaderLines(CByteStream& connection, std::chrono::milliseconds lineTimeout) {
  if (message_ == nullptr) NewMessage();
  // Only the refusal is reset. An existing message keeps its other values until a line overwrites
  // them, so two heads read without NewMessage between them share one message.
  message_->refusal = HttpRefusal::None;
  char line[kLineBufferSize];
  for (int count = 0;; ++count) {
    bool timedOut = false;
    const int length = connection.ReadLineWithTimeout(line, sizeof line, lineTimeout, timedOut);
    if (length < 0) return timedOut ? HeadEnd::TimedOut : HeadEnd::Failed;
    // Tested before the limits, so exactly 100 header lines followed by the empty line pass; the
    // line read at count 100 is the first one refused.
    if (length == 0) return HeadEnd::EmptyLine;
    HttpRefusal refusal = HttpRefusal::None;
    // The limit is 1024 - 3 = 1021, so a line of 1022 characters is refused without being parsed.
    if (length > kMaxHeaderLineLength) {
      refusal = HttpRefusal::LineTooLong;
    } else if (count >= kMaxHeaderLines) {
      refusal = HttpRefusal::TooManyHeaderLines;
    }
    if (refusal != HttpRefusal::None) {
      message_->refusal = refusal;
      return HeadEnd::Refused;
    }
    // The answer is dropped on purpose of the loop: ignored lines and a -1 don't end the head,
    // only a refusal does.
    ParseHeaderLine(std::string_view(line, static_cast<std::size_t>(length)));
    if (message_->refusal != HttpRefusal::None) return HeadEnd::Refused;
  }
}

// ---- the server's password check ------------------------------------------------

int CUnitHttp::CheckAuthorization(std::string_view credentials) const {
  if (credentials.empty()) return 0;
  std::string rest;
  rest.reserve(credentials.size());
  // Drops the separator of an empty user name, so ":1234" is compared as "1234". Every colon goes,
  // not just the first.
  for (const char c : credentials) {
    if (c != ':') rest += c;
  }
  // Credentials made only of ":" would match an empty unit password: refused.
  if (rest.empty()) return 0;
  return SameSecret(rest, unitPassword_) ? 1 : 0;
}
