// Requests, answers and their parsing with the main unit, on streams in memory.

#include "transfer/unit_http.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "tests/transfer/memory_stream.h"
#include "transfer/text_codecs.h"

namespace {

using namespace std::chrono_literals;

// The session's part of the layer, open to the tests.
class Session : public CUnitHttp {
 public:
  // Puts the session straight into a transfer state without any connection. The message made here
  // is what the header tests fill and inspect; without one, ParseHeaderLine ignores its line.
  Session(int state = kStateFileList, std::string password = "1234") {
    state_ = state;
    unitPassword_ = std::move(password);
    NewMessage();
  }
  using CUnitHttp::connectSocket_;
  using CUnitHttp::fileName_;
  using CUnitHttp::hostText_;
  using CUnitHttp::state_;
  using CUnitHttp::statusCode_;
  using CUnitHttp::unitPassword_;
};

// ---- requests of the PC ---------------------------------------------------------

TEST(BuildRequest, GivesTheHeadOfEachKind) {
  struct Case {
    int kind;
    int answer;
    std::string head;
  };
  // Each head stops after its last header line. The empty line that ends a request is not part of
  // it: it comes from SendLine, which adds one more CR LF.
  const Case cases[] = {
      {CUnitHttp::kRequestDeviceInfo, 1, "GET /connection.xml HTTP/1.1\r\n"},
      {CUnitHttp::kRequestFile, 1, "GET /sys-tan.txt HTTP/1.1\r\nHost: 192.168.0.5\r\n"},
      {CUnitHttp::kRequestWithCredentials, 1,
       "GET /sys-tan.txt HTTP/1.1\r\nHost: 192.168.0.5\r\nAuthorization: MTIzNA==\r\n"},
      {2, 0, ""},
      {0, 0, ""},
  };
  Session session;
  session.fileName_ = "sys-tan.txt";
  session.hostText_ = "192.168.0.5";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Text already in the string must be replaced, not added to, and an unknown kind must leave
    // the string empty.
    std::string out = "left over";
    EXPECT_EQ(session.BuildRequest(c.kind, out), c.answer);
    EXPECT_EQ(out, c.head);
  }
}

TEST(BuildRequest, SendsTheHostAsTypedAndThePasswordAloneInBase64) {
  Session session(CUnitHttp::kStateTransferring, "0000");
  session.fileName_ = "tel-tan.txt";
  session.hostText_ = "vx-main.local";
  std::string out;
  // The PC's credentials carry neither the word Basic nor a colon. ParseHeaderLine answers -1 to
  // that form when it arrives, so the two directions cannot share one format.
  ASSERT_EQ(session.BuildRequest(CUnitHttp::kRequestWithCredentials, out), 1);
  MemoryStream stream;
  // The two extra bytes are the CR LF that SendLine adds, which here forms the empty line after
  // the head.
  EXPECT_EQ(stream.SendLine(out), static_cast<int>(out.size()) + 2);
  EXPECT_EQ(stream.written,
            "GET /tel-tan.txt HTTP/1.1\r\nHost: vx-main.local\r\nAuthorization: " +
                CTextCodec::Base64Encode("0000") + "\r\n\r\n");
}

// ---- answers of the PC-side server ------------------------------------------------

std::string AnswerHead(const std::string& status, const std::string& length) {
  // The length is passed as text because one case expects an empty value, which no number could
  // express.
  return "HTTP/1.1 " + status + "\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n" +
         "Content-Length: " + length + "\r\n\r\n";
}

TEST(SendStatus, SendsStatusLineThreeHeaderLinesAndTheEmptyLine) {
  struct Case {
    int code;
    int contentLength;
    std::string head;
  };
  // The message's length is sent with 200 only: 404 with a length of 120 still announces 0. With
  // 200, a length of -1, meaning not set, gives an empty value. The unknown code 999 goes out as
  // 500.
  const Case cases[] = {
      {404, 120, AnswerHead("404 Not Found", "0")},
      {401, -1, AnswerHead("401 Unauthorized", "0")},
      {403, 5, AnswerHead("403 Forbidden", "0")},
      {501, 5, AnswerHead("501 Not Implemented", "0")},
      {200, 120, AnswerHead("200 OK", "120")},
      {200, 0, AnswerHead("200 OK", "0")},
      {200, -1, AnswerHead("200 OK", "")},
      {999, 7, AnswerHead("500 Internal Server Error", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Session session;
    session.Message()->contentLength = c.contentLength;
    MemoryStream stream;
    EXPECT_EQ(session.SendStatus(c.code, stream), 1);
    EXPECT_EQ(stream.written, c.head);
    // The whole head leaves in a single Write, not line by line.
    EXPECT_EQ(stream.writes.size(), 1u);
  }
}

TEST(SendStatus, AnswersZeroWhenTheHeadIsNotSentWhole) {
  Session session;
  // The 404 head is 101 bytes long: 24 + 32 + 24 + 19 for the four lines and 2 for the empty one.
  // The stream therefore fails at once, within the status line, and 11 bytes before the end; a
  // partly sent head counts as not sent.
  for (int failAfter : {0, 10, 90}) {
    MemoryStream stream;
    stream.failAfter = failAfter;
    EXPECT_EQ(session.SendStatus(404, stream), 0) << failAfter;
  }
}

// ---- lines that arrive ----------------------------------------------------------------

TEST(ParseStatusLine, TakesTheCodeBetweenTheFirstTwoBlanks) {
  struct Case {
    std::string line;
    int answer;
    int code;
    int statusClass;
  };
  // An answer of 1 means that a code could be cut out, not that it is a sensible one: digits are
  // read up to the first other character, so "2x0" gives 2, and a number too big for int ends at
  // INT_MAX. StatusClass then gives -1 for whatever lies outside 100 to 599.
  const Case cases[] = {
      {"HTTP/1.1 200 OK", 1, 200, 2},
      {"HTTP/1.1 404 Not Found", 1, 404, 4},
      {"HTTP/1.1 401 Unauthorized", 1, 401, 4},
      {"HTTP/1.0 503 Service Unavailable", 1, 503, 5},
      {"HTTP/1.1 100 Continue", 1, 100, 1},
      {"HTTP/1.1 302 x", 1, 302, 3},
      {"HTTP/1.1 200", 0, -1, -1},        // no second blank
      {"HTTP/1.1 20", 0, -1, -1},
      {"HTTP/1.1 2 ", 0, -1, -1},         // fewer than three characters after the blank
      {"HTTP/1.1 20 ", 1, 20, -1},
      {"HTTP/1.1 abc def", 1, 0, -1},     // no digit gives 0
      {"HTTP/1.1 2x0 OK", 1, 2, -1},
      {"HTTP/1.1  200 OK", 1, 0, -1},     // the code is empty
      {"HTTP/1.1 600 Odd", 1, 600, -1},
      {"HTTP/1.1 99 Odd", 1, 99, -1},
      {"HTTP/1.1 99999999999999999999 Big", 1, INT_MAX, -1},
      {"", 0, -1, -1},
      {"HTTP/1.1", 0, -1, -1},
      {"<root>", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Session session;
    // A value that no case expects. Where -1 is expected, it shows that a refused line resets the
    // code and does not keep that of an earlier answer.
    session.statusCode_ = 777;
    EXPECT_EQ(session.ParseStatusLine(c.line), c.answer);
    EXPECT_EQ(session.StatusCode(), c.code);
    EXPECT_EQ(session.StatusClass(), c.statusClass);
  }
}

TEST(StatusClass, IsTheHundredsDigitFrom100To599) {
  // The pairs sit on both sides of each limit. A plain division by 100 would give 0 for 99 and 6
  // for 600; both have to come out as -1.
  const std::pair<int, int> cases[] = {{-1, -1}, {0, -1}, {99, -1},  {100, 1}, {199, 1}, {200, 2},
                                       {299, 2}, {300, 3}, {401, 4}, {500, 5}, {599, 5}, {600, -1}};
  for (const auto& [code, expected] : cases) {
    Session session;
    session.statusCode_ = code;
    EXPECT_EQ(session.StatusClass(), expected) << code;
  }
}

TEST(ParseRequestLine, GivesMethodAndDecodedPath) {
  struct Case {
    std::string line;
    int answer;
    int method;
    std::string path;
  };
  // The last blank sets off the version, and the path ends at "?". Escapes are decoded before
  // slashes are turned into backslashes, so "%2F" becomes a backslash as well, and a decoded NUL
  // cuts the path. The method is compared as a whole word without regard to case; it is set even
  // when the line is refused, while the path then stays as it was.
  const Case cases[] = {
      {"GET /file_list.xml HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\file_list.xml"},
      {"GET /FILE_LIST.XML HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\FILE_LIST.XML"},
      {"get /tel-tan.txt?name=x&y HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\tel-tan.txt"},
      {"GET /a/b%2Fc+d HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\a\\b\\c d"},
      {"GET /sys%2dtan.txt HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\sys-tan.txt"},
      {"GET /a%00b.txt HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\a"},
      {"GET /a?b c HTTP/1.1", 1, CUnitHttp::kMethodGet, "\\a"},
      {"POST /sys-tan.txt HTTP/1.1", 1, CUnitHttp::kMethodPost, "\\sys-tan.txt"},
      {"post /x HTTP/1.1", 1, CUnitHttp::kMethodPost, "\\x"},
      {"HEAD /x HTTP/1.1", 1, CUnitHttp::kMethodHead, "\\x"},
      {"PUT /x HTTP/1.1", 1, CUnitHttp::kMethodOther, "\\x"},
      {"GETX /x HTTP/1.1", 1, CUnitHttp::kMethodOther, "\\x"},
      {"GET  HTTP/1.1", 1, CUnitHttp::kMethodGet, ""},
      {"GET /tel-tan.txt", 0, CUnitHttp::kMethodGet, "unchanged"},  // no version
      {"GET /x", 0, CUnitHttp::kMethodGet, "unchanged"},
      {"GETX", 0, CUnitHttp::kMethodOther, "unchanged"},            // shorter than 5
      {"", 0, CUnitHttp::kMethodOther, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Session does not open requestPath_, so a local derived class seeds it. The text "unchanged"
    // can then show that a refused line leaves the path alone.
    class : public Session {
     public:
      void Path(std::string p) { requestPath_ = std::move(p); }
    } session;
    session.Path("unchanged");
    EXPECT_EQ(session.ParseRequestLine(c.line), c.answer);
    EXPECT_EQ(session.Method(), c.method);
    EXPECT_EQ(session.RequestPath(), c.path);
  }
}

// Which field of the message a header line filled.
struct HeaderCase {
  int state;
  std::string line;
  // 0 when the line was stored, 1 when it was ignored. Credentials in another form than Basic give
  // -1, which a later test covers.
  int answer;
  // A pointer to member, so that one loop can check a different string of the message in each
  // case.
  std::string CHttpMessage::*field;  // null when nothing is to be stored
  std::string value;
};

TEST(ParseHeaderLine, TakesTheNamesOfTheTransferState) {
  using M = CHttpMessage;
  const int kInfo = CUnitHttp::kStateDeviceInfo;
  const int kList = CUnitHttp::kStateFileList;
  const int kData = CUnitHttp::kStateTransferring;
  // Which names are taken depends on the state: Server, Date and Title belong to the device check,
  // Host and Accept-Encoding to the later states, and kStateNone takes none of the names tried. A
  // name has to match as a whole, so "X-Host" and "Hostname" are ignored. The value starts after
  // the first colon, which is why "a:b" survives.
  const HeaderCase cases[] = {
      {kInfo, "Server: Vx/M httpd", 0, &M::server, "Vx/M httpd"},
      {kInfo, "Date: Mon, 01 Jan 2024 00:00:00 GMT", 0, &M::date, "Mon, 01 Jan 2024 00:00:00 GMT"},
      {kInfo, "Title: unit", 0, &M::title, "unit"},
      {kInfo, "CONNECTION:   close  ", 0, &M::connection, "close"},
      {kInfo, "Content-Length: 12", 0, &M::contentLengthText, "12"},
      {kInfo, "Host: pc", 1, &M::host, ""},
      {kInfo, "Authorization: Basic OjEyMzQ=", 1, &M::authorization, ""},
      {kInfo, "Accept-Encoding: gzip", 1, &M::acceptEncoding, ""},
      {kList, "Host: 192.168.0.20", 0, &M::host, "192.168.0.20"},
      {kList, "accept-encoding: gzip, deflate", 0, &M::acceptEncoding, "gzip, deflate"},
      {kData, "Connection: Keep-Alive", 0, &M::connection, "Keep-Alive"},
      {kData, "Content-Length \t: 7", 0, &M::contentLengthText, "7"},
      {kList, "Server: x", 1, &M::server, ""},
      {kList, "Title: x", 1, &M::title, ""},
      {kList, "Date: x", 1, &M::date, ""},
      {CUnitHttp::kStateNone, "Host: x", 1, &M::host, ""},
      {CUnitHttp::kStateNone, "Content-Length: 5", 1, &M::contentLengthText, ""},
      {kList, ": no name", 1, nullptr, ""},
      {kList, "No colon at all", 1, nullptr, ""},
      {kList, "", 1, nullptr, ""},
      {kList, "X-Host: y", 1, &M::host, ""},
      {kList, "Hostname: y", 1, &M::host, ""},
      {kList, "Host:", 0, &M::host, ""},
      {kList, "Host: a:b", 0, &M::host, "a:b"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.line);
    // A new session for each case, so that a field filled by one line cannot satisfy the check of
    // the next.
    Session session(c.state);
    EXPECT_EQ(session.ParseHeaderLine(c.line), c.answer);
    if (c.field != nullptr) {
      // For an ignored line the expected value is empty, so this also shows that nothing was
      // stored.
      EXPECT_EQ(session.Message()->*c.field, c.value);
    }
  }
}

TEST(ParseHeaderLine, ContentLengthSetsTheLengthWhenItHasAValue) {
  struct Case {
    std::string line;
    int length;
  };
  // Leading zeros do not make the number octal: 00042 is 42. A missing value is no refusal; the
  // line counts as taken and the length stays at -1, the mark for not set.
  const Case cases[] = {
      {"Content-Length:   120   ", 120},
      {"content-length: 0", 0},
      {"Content-Length: 00042", 42},
      {"Content-Length:", -1},
      {"Content-Length:    ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Session session(CUnitHttp::kStateDeviceInfo);
    EXPECT_EQ(session.ParseHeaderLine(c.line), 0);
    EXPECT_EQ(session.Message()->contentLength, c.length);
    EXPECT_EQ(session.Message()->refusal, HttpRefusal::None);
  }
}

TEST(ParseHeaderLine, AuthorizationIsDecodedOnlyInTheBasicForm) {
  struct Case {
    std::string line;
    int answer;
    std::string stored;
  };
  // The scheme is compared without regard to case and must be followed by a blank; several blanks
  // will do, a tab will not. With an answer of -1 the text is stored undecoded, so a caller has to
  // look at the answer to know which form it holds.
  const Case cases[] = {
      {"authorization: basic OjEyMzQ=", 0, ":1234"},
      {"Authorization: Basic MTIzNA==", 0, "1234"},
      {"Authorization: BASIC    MTIzNDo=", 0, "1234:"},
      {"Authorization: Basic", -1, "Basic"},
      {"Authorization: Digest OjEyMzQ=", -1, "Digest OjEyMzQ="},
      {"Authorization: MTIzNA==", -1, "MTIzNA=="},
      {"Authorization: Basic\tOjEyMzQ=", -1, "Basic\tOjEyMzQ="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Session session(CUnitHttp::kStateTransferring);
    EXPECT_EQ(session.ParseHeaderLine(c.line), c.answer);
    EXPECT_EQ(session.Message()->authorization, c.stored);
  }
}

TEST(ParseHeaderLine, WithoutACurrentMessageIgnoresTheLine) {
  Session session;
  // ParseHeaderLine does not make a message of its own; ReadHeaderLines does, as a test further
  // down shows.
  session.DeleteMessage();
  EXPECT_EQ(session.ParseHeaderLine("Host: x"), 1);
  EXPECT_EQ(session.Message(), nullptr);
}

// A connected pair on the loopback interface; the client end is the session's
// outgoing connection.
class KeepAliveTest : public ::testing::Test {
 protected:
  // Real sockets are needed here, because keep-alive is an option of the system's socket and a
  // stream in memory has none.
  void SetUp() override {
    ASSERT_EQ(listener_.Create(), 1);
    ASSERT_EQ(listener_.Listen(0, 2), 1);
    session_.connectSocket_ = std::make_unique<CTransferSocket>();
    ASSERT_EQ(session_.connectSocket_->Create(), 1);
    ASSERT_EQ(session_.connectSocket_->Connect("127.0.0.1", listener_.GetLocalPort()), 1);
    ASSERT_EQ(listener_.Accept(server_), 1);
  }
  int KeepAlive() const {
    // Stays at -1 if the option cannot be read, which matches no expected value.
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(session_.connectSocket_->Handle(), SOL_SOCKET, SO_KEEPALIVE, &value, &length);
    return value;
  }

  CTransferSocket listener_, server_;
  Session session_;
};

TEST_F(KeepAliveTest, AKeepAliveConnectionLineSwitchesItOnForTheOutgoingConnection) {
  struct Case {
    int state;
    std::string line;
    int keepAlive;
  };
  const Case cases[] = {
      {CUnitHttp::kStateFileList, "Connection: close", 0},
      {CUnitHttp::kStateFileList, "Connection: keep-alive", 1},
      {CUnitHttp::kStateDeviceInfo, "Connection:  KEEP-ALIVE ", 1},
      {CUnitHttp::kStateNone, "Connection: Keep-Alive", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Switched off before each case; otherwise the 1 left by an earlier line would hide one that
    // does nothing, such as the last, which comes in a state that ignores it.
    ASSERT_EQ(session_.connectSocket_->SetKeepAlive(0), 1);
    session_.state_ = c.state;
    session_.ParseHeaderLine(c.line);
    EXPECT_EQ(KeepAlive(), c.keepAlive);
  }
}

// ---- heads -------------------------------------------------------------------------

TEST(ReadHeaderLines, ParsesUpToTheEmptyLineAndLeavesTheBody) {
  Session session(CUnitHttp::kStateFileList);
  MemoryStream stream;
  // Head and body arrive in one chunk, so the reader must not take a byte past the empty line; the
  // body has to be still in the stream afterwards. The unknown X-Other line is passed over without
  // ending the head.
  stream.Arrive("Host: 192.168.0.20\r\nAuthorization: Basic OjEyMzQ=\r\nX-Other: y\r\n"
                "Content-Length: 4\r\n\r\nbody");
  EXPECT_EQ(session.ReadHeaderLines(stream, 0s), HeadEnd::EmptyLine);
  EXPECT_EQ(session.Message()->host, "192.168.0.20");
  EXPECT_EQ(session.Message()->authorization, ":1234");
  EXPECT_EQ(session.Message()->contentLength, 4);
  EXPECT_EQ(stream.Unread(), "body");
  // A limit of 0 s reaches the stream as a time-out of 0 on each Read.
  for (auto wait : stream.waits) EXPECT_EQ(wait.count(), 0);
}

TEST(ReadHeaderLines, EndsAtTheEndOfTheStreamAnErrorOrARunOutWait) {
  struct Case {
    const char* name;
    int seconds;
    bool runsOut, fails;
    HeadEnd end;
  };
  // A stream that ends is reported like an empty line, so EmptyLine does not prove that the peer
  // finished its head. A run-out wait and a failed read have results of their own.
  const Case cases[] = {
      {"stream ends", 3, false, false, HeadEnd::EmptyLine},
      {"wait runs out", 3, true, false, HeadEnd::TimedOut},
      {"read fails", 3, false, true, HeadEnd::Failed},
      {"read fails without limit", 0, false, true, HeadEnd::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(CUnitHttp::kStateDeviceInfo);
    MemoryStream stream;
    stream.Arrive("Server: unit\r\n");
    if (c.runsOut) stream.WaitRunsOut();
    if (c.fails) stream.ReadFails();
    EXPECT_EQ(session.ReadHeaderLines(stream, std::chrono::seconds(c.seconds)), c.end);
    // Whatever way the head ends, the lines parsed before that stay in the message.
    EXPECT_EQ(session.Message()->server, "unit");
    if (c.seconds > 0) {
      // The limit is given in seconds and reaches the stream in milliseconds: 3 becomes 3000.
      EXPECT_EQ(stream.waits.front().count(), c.seconds * 1000);
    }
  }
}

TEST(ReadHeaderLines, RefusesHostileHeads) {
  const std::string many = [] {
    std::string head;
    // Counts from 0 up to and including the limit, which makes one line more than is allowed.
    for (int i = 0; i <= kMaxHeaderLines; ++i) head += "X-Line: " + std::to_string(i) + "\r\n";
    return head + "\r\n";
  }();
  struct Case {
    const char* name;
    std::string head;
    HttpRefusal refusal;
  };
  // Anything but digits in a length is refused, signs included. The last case starts with a valid
  // length of 5 and goes on to 2147483648, one more than a 32-bit int holds: a later line is
  // checked like the first.
  const Case cases[] = {
      {"line too long", "Host: " + std::string(2000, 'h') + "\r\n\r\n", HttpRefusal::LineTooLong},
      {"line filling the buffer", std::string(kLineBufferSize - 1, 'h') + "\r\n\r\n", HttpRefusal::LineTooLong},
      {"line one above the limit", std::string(kMaxHeaderLineLength + 1, 'h') + "\r\n\r\n",
       HttpRefusal::LineTooLong},
      {"too many lines", many, HttpRefusal::TooManyHeaderLines},
      {"length with letters", "Content-Length: 12a\r\n\r\n", HttpRefusal::ContentLengthNotDecimal},
      {"negative length", "Content-Length: -1\r\n\r\n", HttpRefusal::ContentLengthNotDecimal},
      {"signed length", "Content-Length: +5\r\n\r\n", HttpRefusal::ContentLengthNotDecimal},
      {"two numbers", "Content-Length: 1 2\r\n\r\n", HttpRefusal::ContentLengthNotDecimal},
      {"hex length", "Content-Length: 0x10\r\n\r\n", HttpRefusal::ContentLengthNotDecimal},
      {"length above the limit", "Content-Length: " + std::to_string(kMaxContentLength + 1) + "\r\n\r\n",
       HttpRefusal::ContentLengthTooLarge},
      {"length beyond int", "Content-Length: 99999999999999999999\r\n\r\n", HttpRefusal::ContentLengthTooLarge},
      {"second length refused", "Content-Length: 5\r\nContent-Length: 2147483648\r\n\r\n",
       HttpRefusal::ContentLengthTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(CUnitHttp::kStateTransferring);
    MemoryStream stream;
    stream.Arrive(c.head);
    // The result says only that the head was refused; the reason is left in the message, where
    // callers have to look for it.
    EXPECT_EQ(session.ReadHeaderLines(stream, 30s), HeadEnd::Refused);
    EXPECT_EQ(session.Message()->refusal, c.refusal);
    // A length above the limit must not end up in the message, even though the head is refused
    // anyway.
    EXPECT_NE(session.Message()->contentLength, kMaxContentLength + 1);
  }
}

TEST(ReadHeaderLines, TakesTheLimitsThemselves) {
  // Builds the largest head that is still taken, the counterpart of the cases one above each limit
  // in the test before.
  std::string head = "Content-Length: " + std::to_string(kMaxContentLength) + "\r\n";
  // "Host: " is six characters long, so with the padding the line is exactly kMaxHeaderLineLength.
  head += "Host: " + std::string(kMaxHeaderLineLength - 6, 'h') + "\r\n";
  // Starts at 2 because the Content-Length and Host lines already count; the head then has exactly
  // kMaxHeaderLines lines.
  for (int i = 2; i < kMaxHeaderLines; ++i) head += "X: y\r\n";
  Session session(CUnitHttp::kStateTransferring);
  MemoryStream stream;
  stream.Arrive(head + "\r\n");
  EXPECT_EQ(session.ReadHeaderLines(stream, 0s), HeadEnd::EmptyLine);
  EXPECT_EQ(session.Message()->refusal, HttpRefusal::None);
  EXPECT_EQ(session.Message()->contentLength, kMaxContentLength);
  EXPECT_EQ(session.Message()->host.size(), static_cast<std::size_t>(kMaxHeaderLineLength - 6));
}

TEST(ReadHeaderLines, MakesTheMessageWhenThereIsNone) {
  Session session(CUnitHttp::kStateDeviceInfo);
  // Takes away the message that the constructor made, so that the one checked below can only come
  // from ReadHeaderLines.
  session.DeleteMessage();
  MemoryStream stream;
  stream.Arrive("Content-Length: 9\r\n\r\n");
  EXPECT_EQ(session.ReadHeaderLines(stream, 3s), HeadEnd::EmptyLine);
  ASSERT_NE(session.Message(), nullptr);
  EXPECT_EQ(session.Message()->contentLength, 9);
}

// ---- the password check ----------------------------------------------------------------

TEST(CheckAuthorization, AcceptsThePasswordWithoutColonsOnly) {
  struct Case {
    std::string password;
    std::string credentials;
    int accepted;
  };
  // Colons are dropped from the credentials wherever they stand, and the rest must equal the
  // password: "12:34" becomes 1234 and matches, "user:1234" becomes user1234 and does not. An
  // empty password matches nothing, not even empty credentials, so a session without a password
  // admits no request.
  const Case cases[] = {
      {"1234", "1234", 1},
      {"1234", ":1234", 1},
      {"1234", "1234:", 1},
      {"1234", "12:34", 1},
      {"1234", "", 0},
      {"1234", "1235", 0},
      {"1234", "123", 0},
      {"1234", "12345", 0},
      {"1234", "user:1234", 0},
      {"1234", ":", 0},
      {"abCD", "ABcd", 0},  // case counts
      {"abCD", ":abCD", 1},
      {"", "", 0},
      {"", ":", 0},           // colons alone never match
      {"", "::", 0},
      {"", "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password + " / " + c.credentials);
    Session session(CUnitHttp::kStateTransferring, c.password);
    EXPECT_EQ(session.CheckAuthorization(c.credentials), c.accepted);
  }
}

TEST(CheckAuthorization, TakesTheUnitsBasicHeader) {
  Session session(CUnitHttp::kStateFileList, "4321");
  // Follows the credentials through both steps: the header line is decoded to ":4321", and the
  // check drops the colon and finds the password.
  EXPECT_EQ(session.ParseHeaderLine("authorization: basic " + CTextCodec::Base64Encode(":4321")), 0);
  EXPECT_EQ(session.CheckAuthorization(session.Message()->authorization), 1);
  Session other(CUnitHttp::kStateFileList, "4321");
  // Without the word Basic the Base64 text is stored as it came, "NDMyMQ==", and that does not
  // equal 4321, although the password is inside it.
  EXPECT_EQ(other.ParseHeaderLine("Authorization: " + CTextCodec::Base64Encode("4321")), -1);
  EXPECT_EQ(other.CheckAuthorization(other.Message()->authorization), 0);
}

}  // namespace
