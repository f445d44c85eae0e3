// One request of the browser, served from a stream in memory over a folder of
// files: the answer chosen, its head, the blocks of the body, the requests
// that are dropped or refused, and a posted form.

#include "editor/request_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "directory/speed_dial_store.h"
#include "editor/duplicate_report.h"
#include "platform/clock.h"
#include "tests/editor/page_test_support.h"
#include "tests/engine/speed_dial_fixture.h"
#include "tests/transfer/memory_stream.h"
#include "tests/transfer/temp_folder.h"
#include "ui/scripted/gtest_ui.h"

namespace {

using namespace std::chrono_literals;

// The head and body of an answer.
struct Response {
  std::string head;  // up to and including the empty line
  // Empty when nothing follows the head, and also when no empty line was found.
  std::string body;
};

// Cuts behind the first empty line; the 4 is the length of CR LF CR LF. Text without that mark,
// such as the empty output of a dropped request, goes whole into head.
Response Split(const std::string& written) {
  const std::size_t end = written.find("\r\n\r\n");
  if (end == std::string::npos) return {written, {}};
  return {written.substr(0, end + 4), written.substr(end + 4)};
}

// The address and port at which the tests' requests reach the server.
const ServerEndpoint kReached{"127.0.0.1", 8080};
// Has to name the address and port of kReached: a post whose Origin differs in host, port or
// scheme is answered 403.
constexpr const char* kEditorOrigin = "Origin: http://127.0.0.1:8080\r\n";

// A form post of body to path, sent from a page of the editor unless headers
// say otherwise.
std::string FormPost(const std::string& path, const std::string& body,
                     const std::string& headers = kEditorOrigin) {
  // The caller's headers are pasted between other header lines, so a line in them must end with
  // its own CR LF; an empty string leaves the Origin out. The length is taken from body, so a test
  // that needs a short body cuts the finished request instead.
  return "POST " + path + " HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Without a CR LF, find gives npos and substr returns the whole text, so an empty answer stays
// empty here.
std::string StatusLine(const std::string& written) { return written.substr(0, written.find("\r\n")); }

// The head of an answer at the manual clock's start time.
std::string Head(const std::string& status, const std::string& type = {}, std::size_t length = 0) {
  // The date is fixed, so a test that compares this head must not have slept the clock into
  // another second before the answer.
  std::string head = "HTTP/1.0 " + status + "\r\nDate: Thu, 01 Jan 2026 00:00:00 GMT\r\n" +
                     "Server: EasyHttpServer/1.0\r\n";
  // Type and length come as a pair. With them the head has seven lines, counting the closing empty
  // one; without them, as for a 404 or an empty file, it has five.
  if (!type.empty()) head += "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(length) + "\r\n";
  return head + "Cache-Control: no-cache\r\n\r\n";
}

// Runs one worker at a time over an in-memory stream. The server is started for its state (work
// folder, registered pages, posted flag), while the requests themselves reach the worker through
// the stream and not through the server's port.
class RequestWorkerTest : public TempFolderTest {
 protected:
  void SetUp() override {
    // Goes first because folder_, used below, belongs to the base fixture.
    TempFolderTest::SetUp();
    // The phone book and its flags are globals, so what an earlier test left there has to be
    // cleared before the server starts.
    speed_dial_test::ResetPool();
    g_DuplicateCheck = 0;
    g_DuplicateCount = 0;
    // The root is one level below the temporary folder, which puts secret.txt just outside it,
    // where a path with a single ".." would lead.
    root_ = folder_ / "HTMLFiles";
    std::filesystem::create_directories(root_ / "sub");
    config_.rootFolder = root_.string() + "/";
    config_.indexFile = "16tansyuku.html";
    Write(folder_ / "secret.txt", "SECRET");
    // A running server has its work folder, where generated files go.
    server_.SetPort(0);
    // A fatal failure here keeps the test body from running, so run_ is not used without a started
    // server.
    ASSERT_EQ(server_.Start(), 1);
    run_ = server_.WorkFolder();
  }

  void TearDown() override {
    // Undoes SetUp in reverse: the server stops before the base fixture gives up the folder that
    // holds the root.
    server_.Stop();
    g_DuplicateCheck = 0;
    ResetMemoryImage();
    TempFolderTest::TearDown();
  }

  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and a request on the next line sees all its bytes. Binary mode keeps the line ends as given.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void WriteFile(const std::string& name, const std::string& bytes) const { Write(root_ / name, bytes); }

  // Serves what arrives; answers what the worker sent.
  std::string Serve(MemoryStream* stream) {
    // Takes ownership of a stream made with new and hands it on to the worker. The caller may set
    // it up beforehand but must not touch the pointer after Serve.
    std::unique_ptr<MemoryStream> owned(stream);
    CEasyHttpWorker worker(config_, std::move(owned), {}, &server_, kReached);
    // The exchange is complete when InitInstance returns, so the results can be read right after
    // it, with no message loop or second thread to wait for.
    EXPECT_FALSE(worker.InitInstance());
    refusal_ = worker.Refusal();
    // Copied into the fixture because the stream goes away together with the worker at the end of
    // this function; the returned text is copied out before that too.
    writes_ = stream->writes;
    waits_ = stream->waits;
    return stream->written;
  }
  std::string Serve(const std::string& request) { return Serve(&(new MemoryStream)->Arrive(request)); }

  // The order of these members matters: the scoped clock and the server take references to the
  // members above them, and destruction runs backwards, so the server goes before the section and
  // the clock it was built with.
  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  ui::CriticalSection section_;
  CEasyHttpServer server_{section_};
  // A new worker is built from it in Serve, so a test may change a limit between two requests.
  HttpServerConfig config_;
  std::filesystem::path root_;
  std::filesystem::path run_;
  // Why the last request was refused. The browser may see the same status for different reasons,
  // so tests check this as well.
  RequestRefusal refusal_ = RequestRefusal::None;
  // Byte counts of the writes of the last Serve, in order: first the lines of the head, then the
  // blocks of the body.
  std::vector<int> writes_;
  // The longest wait that was allowed for the reads of the last Serve, in order.
  std::vector<std::chrono::milliseconds> waits_;
};

TEST_F(RequestWorkerTest, ServesTheFileOfThePathWithItsContentType) {
  const std::string page = "<html>phone book</html>\r\n";
  for (const char* name : {"16tansyuku.html", "page.htm", "photo.jpg", "PAGE.HTML", "a.txt", "b.gif",
                           "c.jpeg", "d.bmp", "e.js", "f.class", "noext", "two words.html", "style.css", "g.CSS"}) {
    // The files share one content of 25 bytes, so the expected head differs between the cases only
    // in its type.
    WriteFile(name, page);
  }
  // The extension is matched with its case: "page.htm" is text/html but "PAGE.HTML" falls back to
  // application/octet-stream, as do names without an extension and "jpg", though "jpeg" is known.
  // The query is cut off before the path is judged, so the "/../" in it refuses nothing, and both
  // "%20" and "+" stand for a blank.
  struct Case {
    const char* request;
    const char* type;
  } cases[] = {
      {"GET /16tansyuku.html HTTP/1.0\r\n\r\n", "text/html"},
      {"GET / HTTP/1.0\r\n\r\n", "text/html"},                 // the index file
      {"GET HTTP/1.0\r\n\r\n", "text/html"},                   // one blank: empty target, the index
      {"HEAD /16tansyuku.html HTTP/1.0\r\n\r\n", "text/html"},  // answered like a GET
      {"GET /16tansyuku.html?page=2&x=/../ HTTP/1.0\r\n\r\n", "text/html"},
      {"GET /two%20words.html HTTP/1.0\r\n\r\n", "text/html"},
      {"GET /two+words.html HTTP/1.0\r\n\r\n", "text/html"},
      {"GET //16tansyuku.html HTTP/1.0\r\n\r\n", "text/html"},  // doubled separator
      {"GET /page.htm HTTP/1.0\r\n\r\n", "text/html"},
      {"GET /PAGE.HTML HTTP/1.0\r\n\r\n", "application/octet-stream"},
      {"GET /photo.jpg HTTP/1.0\r\n\r\n", "application/octet-stream"},
      {"GET /a.txt HTTP/1.0\r\n\r\n", "text/plain"},
      {"GET /b.gif HTTP/1.0\r\n\r\n", "image/gif"},
      {"GET /c.jpeg HTTP/1.0\r\n\r\n", "image/jpeg"},
      {"GET /d.bmp HTTP/1.0\r\n\r\n", "image/bmp"},
      {"GET /e.js HTTP/1.0\r\n\r\n", "application/octet-stream"},
      {"GET /f.class HTTP/1.0\r\n\r\n", "application/octet-stream"},
      {"GET /style.css HTTP/1.0\r\n\r\n", "text/css"},
      {"GET /g.CSS HTTP/1.0\r\n\r\n", "application/octet-stream"},
      {"GET /noext HTTP/1.0\r\n\r\n", "application/octet-stream"},
      {"GET /16tansyuku.html HTTP/1.0\r\nHost: 127.0.0.1:8080\r\nUser-Agent: x\r\n\r\n", "text/html"},
      {"GET /16tansyuku.html HTTP/1.0\r\n", "text/html"},  // the client closes in the headers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const Response response = Split(Serve(c.request));
    // Compares the head as a whole, so an extra, missing or reordered header line fails too.
    EXPECT_EQ(response.head, Head("200 OK", c.type, page.size()));
    EXPECT_EQ(response.body, page);
    EXPECT_EQ(refusal_, RequestRefusal::None);
  }
}

TEST_F(RequestWorkerTest, AnEmptyFileHasNeitherTypeNorLength) {
  WriteFile("empty.txt", "");
  // The complete output equals the head, which also shows that no body follows.
  EXPECT_EQ(Serve("GET /empty.txt HTTP/1.0\r\n\r\n"), Head("200 OK"));
}

TEST_F(RequestWorkerTest, WhatIsNotAFileOfTheRootIsNotFound) {
  // Exists so that a target cut at its first blank would be found: "/h i" must be looked up whole
  // and give 404.
  WriteFile("h", "h");
  const std::string secret = (folder_ / "secret.txt").string();
  const std::string longName(kMaxUrlPath, 'a');  // with its "/" one above the limit
  // A lookup that shortened the name to 200 letters would find this file and turn the expected 404
  // into a 200.
  WriteFile(longName.substr(0, 200), "long");
  // The rule is about ".." in the decoded path, not about where the path ends: "/sub/.." leads
  // only back to the root and is still refused. Escaped dots and slashes and backslashes count
  // like plain ones.
  struct Case {
    std::string request;
    RequestRefusal refusal;
  } cases[] = {
      {"GET /missing.html HTTP/1.0\r\n\r\n", RequestRefusal::None},
      {"GET /h i HTTP/1.0\r\n\r\n", RequestRefusal::None},  // the target is "/h i"
      {"GET /sub HTTP/1.0\r\n\r\n", RequestRefusal::None},  // a folder
      {"GET /sub/ HTTP/1.0\r\n\r\n", RequestRefusal::None},  // a folder without index file
      {"GET " + secret + " HTTP/1.0\r\n\r\n", RequestRefusal::None},  // an absolute path stays inside
      {"GET /../secret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET ../secret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET /sub/../../secret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET /%2e%2e/secret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET /%2E%2E%2Fsecret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET /..%5csecret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET \\..\\secret.txt HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET /sub/.. HTTP/1.0\r\n\r\n", RequestRefusal::PathOutsideRoot},
      {"GET /" + longName + " HTTP/1.0\r\n\r\n", RequestRefusal::PathTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // The browser gets the same answer for a missing file and for a refused path; only refusal_
    // tells the two apart.
    EXPECT_EQ(Serve(c.request), Head("404 Not Found"));
    EXPECT_EQ(refusal_, c.refusal);
  }
}

TEST_F(RequestWorkerTest, AValueScriptIsGeneratedAndGoneAfterItsAnswer) {
  speed_dial_test::SetEntry(0, "0312345678");
  WriteFile("16tansyuku_01m.js", "FILE");  // never served nor touched
  WriteFile("16tansyuku_99m.js", "FILE");  // a name the page table lacks
  // The page covers 50 entries. Entry 0 was set, with group 00, and the other 49 are as ResetPool
  // leaves them, with empty texts and group 01.
  const std::string script = "InitElements(\"0312345678,,,00," + page_test::Repeat(",,,01,", 49) + "\");";
  EXPECT_EQ(Serve("GET /16tansyuku_01m.js HTTP/1.0\r\n\r\n"),
            Head("200 OK", "application/octet-stream", script.size()) + script);
  EXPECT_TRUE(std::filesystem::is_empty(run_));
  // The script has the name of this file but is written elsewhere, so the file in the root keeps
  // its content.
  EXPECT_EQ(page_test::ReadAll(root_ / "16tansyuku_01m.js"), "FILE");
  EXPECT_EQ(Serve("GET /16tansyuku_99m.js HTTP/1.0\r\n\r\n"), Head("404 Not Found"));
}

TEST_F(RequestWorkerTest, ARegisteredPageIsSentFromATemporaryCopyOfItsTemplate) {
  WriteFile("16tansyuku_01m.html", "<html>\n<body>\n");
  server_.RegisterPage("16tansyuku_01m.html");
  server_.RegisterPage("16tansyuku_02m.html");  // no template
  // The copy turns the LF line ends of the template into CR LF: 14 bytes become 16, and
  // Content-Length has to count the copy, not the template.
  const std::string page = "<html>\r\n<body>\r\n";
  EXPECT_EQ(Serve("GET /16tansyuku_01m.html HTTP/1.0\r\n\r\n"), Head("200 OK", "text/html", page.size()) + page);
  EXPECT_EQ(Serve("GET /16tansyuku_02m.html HTTP/1.0\r\n\r\n"), Head("404 Not Found"));
  // Temporary pages easy00000 and easy00001 came and went.
  EXPECT_EQ(server_.MakeTempPageName(), (run_ / "easy00002.html").string());
  EXPECT_TRUE(std::filesystem::is_empty(run_));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) left.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  // "sub" is the folder made by SetUp; anything beyond these two would be a leftover of the
  // answers.
  EXPECT_EQ(left, (std::vector<std::string>{"16tansyuku_01m.html", "sub"}));
}

// A stream that runs an action when the answer starts.
class FirstWriteStream : public MemoryStream {
 public:
  explicit FirstWriteStream(std::function<void()> action) : action_(std::move(action)) {}
  int Write(const char* bytes, int length) override {
    // Exchange empties action_ before the old action is called, so it runs once, on the first
    // write, and later writes go straight on. At that moment the file to send is ready and has not
    // yet been removed.
    if (action_) std::exchange(action_, nullptr)();
    return MemoryStream::Write(bytes, length);
  }

 private:
  std::function<void()> action_;
};

TEST_F(RequestWorkerTest, PagesAndScriptsAreWrittenToTheWorkFolderNotBesideTheTemplates) {
  WriteFile("16tansyuku_01m.html", "page");
  server_.RegisterPage("16tansyuku_01m.html");
  // A page gets a numbered name in the work folder, while a script keeps the name it was asked
  // for. The page has to be registered for this; the script does not.
  struct Case {
    const char* request;
    std::vector<std::string> seen;
  } cases[] = {
      {"GET /16tansyuku_01m.html HTTP/1.0\r\n\r\n", {"root/16tansyuku_01m.html", "root/sub", "run/easy00000.html"}},
      {"GET /16tansyuku_01m.js HTTP/1.0\r\n\r\n", {"root/16tansyuku_01m.html", "root/sub", "run/16tansyuku_01m.js"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    std::vector<std::string> seen;
    // The lambda fills seen while Serve is running, so seen must outlive the call. Serve deletes
    // the stream.
    auto* stream = new FirstWriteStream([&] {
      for (const auto& [folder, label] : {std::pair{run_, "run/"}, std::pair{root_, "root/"}}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
          seen.push_back(label + entry.path().filename().string());
        }
      }
      // Makes the list comparable: "root/" sorts before "run/", as in the expected lists.
      std::sort(seen.begin(), seen.end());
    });
    EXPECT_EQ(StatusLine(Serve(&stream->Arrive(c.request))), "HTTP/1.0 200 OK");
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(std::filesystem::is_empty(run_));
  }
}

TEST_F(RequestWorkerTest, AGeneratedFileIsRemovedAfterASendError) {
  // Larger than the 2000 bytes the stream will take, so the failure comes in the middle of the
  // body, while the temporary page exists.
  WriteFile("16tansyuku_01m.html", std::string(5000, 'p'));
  server_.RegisterPage("16tansyuku_01m.html");
  auto* stream = new MemoryStream;
  stream->Arrive("GET /16tansyuku_01m.html HTTP/1.0\r\n\r\n").failAfter = 2000;
  EXPECT_EQ(Serve(stream).size(), 2000u);
  EXPECT_TRUE(std::filesystem::is_empty(run_));
}

TEST_F(RequestWorkerTest, AMalformedOrOversizedRequestGetsNoAnswer) {
  // One letter above the limit. The cases drop as many letters as their fixed text adds, 14 for
  // "GET /" with " HTTP/1.0" and 12 for "User-Agent: ", so each line is exactly one too long.
  const std::string longLine(kMaxRequestLineLength + 1, 'a');
  std::string manyHeaders;
  // The <= makes one header line more than is allowed.
  for (int i = 0; i <= kMaxRequestHeaderLines; ++i) manyHeaders += "Pragma: no-cache\r\n";
  // The body in the cases has 17 bytes, one above this. The length of ten digits is refused
  // without a body being sent at all.
  config_.maximumBody = 16;
  struct Case {
    const char* name;
    std::string request;
    RequestRefusal refusal;
  } cases[] = {
      {"nothing", "", RequestRefusal::NoBlankInRequestLine},
      {"no blank", "GET\r\n\r\n", RequestRefusal::NoBlankInRequestLine},
      {"long request line", "GET /" + longLine.substr(14) + " HTTP/1.0\r\n\r\n",
       RequestRefusal::RequestLineTooLong},
      {"long header line", "GET / HTTP/1.0\r\nUser-Agent: " + longLine.substr(12) + "\r\n\r\n",
       RequestRefusal::HeaderLineTooLong},
      {"too many header lines", "GET / HTTP/1.0\r\n" + manyHeaders + "\r\n", RequestRefusal::TooManyHeaderLines},
      {"body above the maximum", "POST / HTTP/1.0\r\nContent-Length: 17\r\n\r\n" + std::string(17, 'x'),
       RequestRefusal::BodyTooLarge},
      {"length of ten digits", "POST / HTTP/1.0\r\nContent-Length: 1000000000\r\n\r\n",
       RequestRefusal::BodyTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These requests are dropped without even a status line, unlike a refused path, which gets a
    // 404.
    EXPECT_EQ(Serve(c.request), "");
    EXPECT_EQ(refusal_, c.refusal);
  }
}

TEST_F(RequestWorkerTest, TheLimitsThemselvesAreServed) {
  WriteFile("16tansyuku.html", "x");
  std::string headers;
  // Here < stops at exactly the allowed number, the counterpart of the <= in the test above.
  for (int i = 0; i < kMaxRequestHeaderLines; ++i) headers += "Pragma: no-cache\r\n";
  // "User-Agent: " has 12 characters, so the finished line is as long as the limit.
  const std::string longest(kMaxRequestLineLength - 12, 'a');  // after "User-Agent: "
  for (const std::string& request : {"GET / HTTP/1.0\r\n" + headers + "\r\n",
                                     "GET / HTTP/1.0\r\nUser-Agent: " + longest + "\r\n\r\n"}) {
    EXPECT_EQ(Split(Serve(request)).body, "x");
    EXPECT_EQ(refusal_, RequestRefusal::None);
  }
}

TEST_F(RequestWorkerTest, FilesGoOutInBlocksWithAPauseAfterEveryTenth) {
  // The pause follows a full tenth block even when nothing comes after it: 10 * 1024 bytes give
  // one pause and 20 * 1024 give two, while the 5 bytes behind ten blocks go out as a block of
  // their own.
  struct Case {
    std::size_t size;
    std::vector<int> blocks;
    std::vector<std::chrono::milliseconds> pauses;
  } cases[] = {
      {1, {1}, {}},
      {1024, {1024}, {}},
      {10 * 1024, std::vector<int>(10, 1024), {100ms}},
      {10 * 1024 + 5, [] { auto b = std::vector<int>(10, 1024); b.push_back(5); return b; }(), {100ms}},
      {20 * 1024, std::vector<int>(20, 1024), {100ms, 100ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '\0');
    // As 7 is odd, the products run through all 256 byte values, so a zero or line-end byte
    // changed on the way would show in the larger files.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile("data.bin", bytes);
    // A clock of its own for each case, so that its list of sleeps starts empty.
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    EXPECT_EQ(Split(Serve("GET /data.bin HTTP/1.0\r\n\r\n")).body, bytes);
    // Seven lines of the head, then the blocks.
    EXPECT_EQ(std::vector<int>(writes_.begin() + 7, writes_.end()), c.blocks);
    // A GET has no body to wait for, so the pauses between blocks are the only sleeps.
    EXPECT_EQ(clock.Sleeps(), c.pauses);
  }
}

TEST_F(RequestWorkerTest, ASendErrorEndsTheBody) {
  WriteFile("data.bin", std::string(5000, 'd'));
  auto* stream = new MemoryStream;
  // With the type application/octet-stream the head takes 171 bytes and the first block 1024,
  // which leaves 805 of the 2000 for the second block. The remaining 219 bytes of that block are
  // tried once more and fail.
  stream->Arrive("GET /data.bin HTTP/1.0\r\n\r\n").failAfter = 2000;
  const std::string written = Serve(stream);
  EXPECT_EQ(written.size(), 2000u);
  // The head, a whole block, the block that the stream cut short and the send
  // of its rest that failed; nothing after it.
  EXPECT_EQ(writes_.size(), 7u + 3u);
}

TEST_F(RequestWorkerTest, AFormPostOfAPhoneBookPageSetsTheFlagsAndRefreshesThePage) {
  const std::string page = "<html>page</html>";
  WriteFile("16tansyuku_01m.html", page);
  // Cleared here so that the 1 expected below can only come from the post.
  g_PhoneBookDataLoaded = 0;
  const std::string written = Serve(FormPost("/16tansyuku_01m.html", "s000n1=0312345678&s000n2=x"));
  EXPECT_EQ(server_.GetDataPosted(), 1);
  EXPECT_EQ(g_PhoneBookDataLoaded, 1);
  const std::size_t end = written.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  // The page goes out unchanged, and the refresh text is added behind its own closing tag. The
  // address in it is that of kReached.
  EXPECT_EQ(written.substr(end + 4), page +
                                         "<html>\r\n<head>\r\n<meta http-equiv=\"Refresh\" "
                                         "content=\"0;URL=http://127.0.0.1:8080/16tansyuku_01m.html\">\r\n"
                                         "</head>\r\n</html>\r\n</body>\r\n</html>\r\n");
  // The body pause of the receive, then two waits of twenty rounds.
  std::vector<std::chrono::milliseconds> pauses{CByteStream::kBodyPause};
  // Two waits with one sleep per round make 2 * kRefreshWaitRounds entries. The list is compared
  // whole, so a sleep anywhere else in the request fails the test.
  pauses.insert(pauses.end(), 2 * kRefreshWaitRounds, kRefreshWaitRound);
  EXPECT_EQ(clock_.Sleeps(), pauses);
}

TEST_F(RequestWorkerTest, TheRefreshTrailerCarriesThePathEncoded) {
  // The name holds a blank and double quotes. The path is decoded to find the file and must be
  // encoded again for the trailer, where a bare quote would end the content attribute.
  WriteFile("a \"b\".html", "page");
  const std::string written = Serve(FormPost("/a%20%22b%22.html", "h000"));
  EXPECT_NE(written.find("content=\"0;URL=http://127.0.0.1:8080/a%20%22b%22.html\">"), std::string::npos)
      << written;
}

TEST_F(RequestWorkerTest, OnlyAFormOfExactlyTheFormTypeIsApplied) {
  WriteFile("17tel_01m.html", "page");
  // "t101_980n1" has exactly 10 characters, so the first case sits on the limit and must still be
  // applied.
  config_.maximumBody = 10;
  struct Case {
    const char* name;
    std::string request;
    int posted;
  } cases[] = {
      {"the maximum body", FormPost("/17tel_01m.html", "t101_980n1"), 1},
      {"a charset parameter", "POST /17tel_01m.html HTTP/1.0\r\n" + std::string(kEditorOrigin) +
                              "Content-Type: application/x-www-form-urlencoded; charset=Shift_JIS\r\n"
                              "Content-Length: 10\r\n\r\nt101_980n1",
       0},
      {"another type", "POST /17tel_01m.html HTTP/1.0\r\nContent-Type: text/plain\r\n" + std::string(kEditorOrigin) +
                       "Content-Length: 10\r\n\r\nt101_980n1",
       0},
      {"no length", "POST /17tel_01m.html HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag stays set on the server after a post, so a case must not inherit it from the one
    // before.
    server_.SetDataPosted(0);
    const Response response = Split(Serve(c.request));
    EXPECT_EQ(server_.GetDataPosted(), c.posted);
    EXPECT_EQ(response.body.substr(0, 4), "page");
    // The page itself comes back in all cases and is 4 bytes long; anything beyond that is the
    // trailer. The case without a length gets its page although it names no Origin.
    EXPECT_EQ(response.body.size() > 4, c.posted == 1) << "the refresh trailer follows a post";
  }
}

TEST_F(RequestWorkerTest, DuplicatesOfAPostAreReportedOnThePostedPagesWindow) {
  // The first form gives entries 050 and 075 the same number, the second does so with 980 and 985
  // of position 101, and the message must name that pair. The window is the one whose title
  // belongs to the posted page, for example PAGE2 with 050 to 099 for 16tansyuku_02m.
  struct Case {
    const char* path;
    const char* body;
    const char* window;
    const char* message;
  } cases[] = {
      {"/16tansyuku_02m.html", "s050n1=0311112222&s050n2=&s050n3=&s050n4=00&s075n1=0311112222",
       "共通電話帳[PAGE2(短縮番号050～099)] - Microsoft Internet Explorer",
       "短縮番号050番と075番が重複して登録されています。"},
      {"/17tel_01m.html", "t101_980n1=55&t101_980n2=&t101_980n3=&t101_985n1=55",
       "マイ電話帳[PAGE1(収容位置101,102)] - Microsoft Internet Explorer",
       "収容位置101の短縮番号980番と985番が重複して登録されています。"},
  };
  // With the check on, posted entries go to the edit copy, and duplicates are looked for there.
  g_DuplicateCheck = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WriteFile(std::string(c.path).substr(1), "page");
    ui::TestUi ui;
    // The message box must get this window as its owner, so it has to exist before the post is
    // served.
    ui.AddOtherProgramWindow(c.window);
    ui.ExpectMessageBox({.text = c.message, .caption = "エラー", .icon = ui::Icon::Warning,
                         .owner = c.window, .topmost = true},
                        ui::Answer::Ok);
    Serve(FormPost(c.path, c.body));
  }
}

TEST_F(RequestWorkerTest, TheScriptAfterAPostCommitsThePostedPage) {
  g_DuplicateCheck = 1;
  WriteFile("16tansyuku_02m.html", "page");
  // The first of two steps: the post only fills the edit copy and sets the flag. Asking for the
  // script of the page then commits the copy to the live entries and clears the flag, so the order
  // of the two requests matters.
  Serve(FormPost("/16tansyuku_02m.html", "s050n1=0311112222&s050n2=&s050n3=&s050n4=00"));
  EXPECT_EQ(server_.GetDataPosted(), 1);
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[50]), "");  // in the edit copy only
  const Response script = Split(Serve("GET /16tansyuku_02m.js HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(server_.GetDataPosted(), 0);
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[50]), "0311112222");
  // The script is built after the commit, so it already shows the new number.
  EXPECT_TRUE(script.body.starts_with("InitElements(\"0311112222,")) << script.body;
}

TEST_F(RequestWorkerTest, AFormPostedToARefusedPathIsNotApplied) {
  WriteFile("17tel_01m.html", "page");
  g_PhoneBookDataLoaded = 0;
  // Resolved, this path would lead to the file written above. It is refused for its "..", and the
  // form must then be dropped along with the page, leaving both flags at 0.
  const std::string written = Serve(FormPost("/sub/../17tel_01m.html", "t101_980n1"));
  EXPECT_EQ(written.substr(0, written.find("\r\n")), "HTTP/1.0 404 Not Found");
  EXPECT_EQ(server_.GetDataPosted(), 0);
  EXPECT_EQ(g_PhoneBookDataLoaded, 0);
}

TEST_F(RequestWorkerTest, AFormOfAnotherPageLeavesTheDataPostedFlag) {
  WriteFile("01hosyu_01m.html", "page");
  // The form is served, but this page is not one of the phone book, so the flag that announces
  // posted entries stays at 0.
  Serve(FormPost("/01hosyu_01m.html", "h000"));
  EXPECT_EQ(server_.GetDataPosted(), 0);
}

TEST_F(RequestWorkerTest, ABodyCutShortIsRefusedAndChangesNothing) {
  g_DuplicateCheck = 1;
  speed_dial_test::SetEntry(0, "0311111111");
  speed_dial_test::SetEntry(1, "0322222222");
  // After this call the edit copy holds the two numbers as well, which the comparison in the loop
  // needs.
  CommitSpeedDialEdits(0, 0, 2);
  WriteFile("16tansyuku_01m.html", "page");
  const std::string body = "s000n1=0399999999&s000n2=&s000n3=&s000n4=00&s001n1=0388888888&s001n2=&s001n3=&s001n4=00";
  const std::string request = FormPost("/16tansyuku_01m.html", body);
  // The body has 87 bytes and loses 43. The 44 that arrive hold all four fields of entry 0 and the
  // "&" behind them, so a form applied piece by piece would already have changed that entry.
  const std::string cut = request.substr(0, request.size() - body.size() / 2);
  struct Case {
    const char* name;
    MemoryStream* stream;
  } cases[] = {
      {"the client closes", &(new MemoryStream)->Arrive(cut)},
      {"the wait runs out", &(new MemoryStream)->Arrive(cut).WaitRunsOut()},
      {"a read fails", &(new MemoryStream)->Arrive(cut).ReadFails()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_PhoneBookDataLoaded = 0;
    const Response response = Split(Serve(c.stream));
    // Once the headers are read, a missing rest of the body is answered with 400, even when the
    // wait runs out. A stall before that point gets no answer.
    EXPECT_EQ(StatusLine(response.head), "HTTP/1.0 400 Bad Request");
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(refusal_, RequestRefusal::BodyCutShort);
    // Both copies must keep the old numbers: the edit copy, where the post would be written, and
    // the live entries.
    for (const auto& [entry, number] : {std::pair{0, "0311111111"}, std::pair{1, "0322222222"}}) {
      SpeedDialTextRecord record{};
      GetSystemSpeedDialEdit(entry, record);
      EXPECT_STREQ(record.number, number) << "edit copy, entry " << entry;
      EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[entry]), number) << "live, entry " << entry;
    }
    EXPECT_EQ(server_.GetDataPosted(), 0);
    EXPECT_EQ(g_PhoneBookDataLoaded, 0);
  }
}

TEST_F(RequestWorkerTest, TheRequestMustArriveWithinItsTime) {
  WriteFile("16tansyuku.html", "x");
  config_.requestTimeout = 3s;
  {
    SCOPED_TRACE("every read waits at most what is left of the request's time");
    EXPECT_EQ(StatusLine(Serve(FormPost("/", "h000"))), "HTTP/1.0 200 OK");
    // Fatal, because front and back may not be called on an empty list.
    ASSERT_FALSE(waits_.empty());
    // The line and headers byte by byte, then the body after its pause.
    EXPECT_EQ(waits_.front(), 3s);
    // The manual clock moves only when something sleeps, so reading the lines costs no time and
    // the pause before the body is all that is missing from the 3 seconds.
    EXPECT_EQ(waits_.back(), 3s - CByteStream::kBodyPause);
  }
  struct Case {
    const char* name;
    MemoryStream* stream;
  } stalls[] = {
      {"no request line", &(new MemoryStream)->WaitRunsOut()},
      {"half a request line", &(new MemoryStream)->Arrive("GET / HT").WaitRunsOut()},
      {"headers without their end", &(new MemoryStream)->Arrive("GET / HTTP/1.0\r\nPragma: x\r\n").WaitRunsOut()},
  };
  for (const Case& c : stalls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Serve(c.stream), "");
    EXPECT_EQ(refusal_, RequestRefusal::TimedOut);
  }
  {
    SCOPED_TRACE("the time has run out before the read");
    auto* stream = new MemoryStream;
    stream->Arrive("GET / HTTP/1.0\r\n\r\n");
    // The whole request is already waiting in the stream, yet with no time left it must not be
    // served.
    config_.requestTimeout = 0s;
    EXPECT_EQ(Serve(stream), "");
    EXPECT_EQ(refusal_, RequestRefusal::TimedOut);
  }
}

TEST_F(RequestWorkerTest, OnlyPagesOfTheEditorReadAndWrite) {
  WriteFile("a.txt", "text");
  WriteFile("16tansyuku_01m.html", "page");
  server_.RegisterPage("16tansyuku_01m.html");
  // A complete entry 0, so a post that was let through by mistake would leave a number to find.
  const std::string post = "s000n1=0399999999&s000n2=&s000n3=&s000n4=00";
  struct Case {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      // Host: this PC or localhost, with the server's port
      {"a file for this PC", "GET /a.txt HTTP/1.0\r\nHost: 127.0.0.1:8080\r\n\r\n", 200},
      {"a file for localhost", "GET /a.txt HTTP/1.0\r\nHost: LocalHost:8080\r\n\r\n", 200},
      {"a file without Host", "GET /a.txt HTTP/1.0\r\n\r\n", 200},
      {"another name for this PC", "GET /a.txt HTTP/1.0\r\nHost: rebound.example:8080\r\n\r\n", 403},
      {"a Host in small letters", "GET /a.txt HTTP/1.0\r\nhost: rebound.example:8080\r\n\r\n", 403},
      {"another address", "GET /a.txt HTTP/1.0\r\nHost: 192.0.2.1:8080\r\n\r\n", 403},
      {"no port", "GET /a.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 403},
      {"another port", "GET /a.txt HTTP/1.0\r\nHost: 127.0.0.1:80\r\n\r\n", 403},
      {"a broken port", "GET /a.txt HTTP/1.0\r\nHost: 127.0.0.1:8080x\r\n\r\n", 403},
      {"an empty port", "GET /a.txt HTTP/1.0\r\nHost: 127.0.0.1:\r\n\r\n", 403},
      {"an empty Host", "GET /a.txt HTTP/1.0\r\nHost: \r\n\r\n", 403},
      // value scripts and template pages: not for another site
      {"a script of the page", "GET /16tansyuku_01m.js HTTP/1.0\r\nSec-Fetch-Site: same-origin\r\n"
                               "Referer: http://127.0.0.1:8080/16tansyuku_01m.html\r\n\r\n", 200},
      {"a script typed in", "GET /16tansyuku_01m.js HTTP/1.0\r\nSec-Fetch-Site: none\r\n\r\n", 200},
      {"a script of a localhost page", "GET /16tansyuku_01m.js HTTP/1.0\r\n"
                                       "Referer: http://localhost:8080/x?y\r\n\r\n", 200},
      {"a script for another site", "GET /16tansyuku_01m.js HTTP/1.0\r\nSec-Fetch-Site: cross-site\r\n\r\n",
       403},
      {"a script for another port", "GET /16tansyuku_01m.js HTTP/1.0\r\nSec-Fetch-Site: same-site\r\n\r\n",
       403},
      {"a script for another page", "GET /16tansyuku_01m.js HTTP/1.0\r\n"
                                    "Referer: http://other.example/16tansyuku_01m.html\r\n\r\n", 403},
      {"a script for a page of another port", "GET /16tansyuku_01m.js HTTP/1.0\r\n"
                                              "Referer: http://127.0.0.1:8081/\r\n\r\n", 403},
      {"a page framed by another site", "GET /16tansyuku_01m.html HTTP/1.0\r\n"
                                        "Sec-Fetch-Site: cross-site\r\n\r\n", 403},
      {"a plain file for another site", "GET /a.txt HTTP/1.0\r\nSec-Fetch-Site: cross-site\r\n\r\n", 200},
      // a body only from a page of the editor
      {"a post of the page", FormPost("/16tansyuku_01m.html", post), 200},
      {"a post of a localhost page", FormPost("/16tansyuku_01m.html", post, "Origin: http://localhost:8080\r\n"),
       200},
      {"a post with the page as Referer", FormPost("/16tansyuku_01m.html", post,
                                                   "Referer: http://127.0.0.1:8080/16tansyuku_01m.html\r\n"),
       200},
      {"a post of another site", FormPost("/16tansyuku_01m.html", post, "Origin: http://other.example\r\n"), 403},
      {"a post of another port", FormPost("/16tansyuku_01m.html", post, "Origin: http://127.0.0.1:8081\r\n"), 403},
      {"a post over https", FormPost("/16tansyuku_01m.html", post, "Origin: https://127.0.0.1:8080\r\n"), 403},
      {"a post of an opaque origin", FormPost("/16tansyuku_01m.html", post, "Origin: null\r\n"), 403},
      {"an Origin before its Referer", FormPost("/16tansyuku_01m.html", post,
                                                "Origin: http://other.example\r\n"
                                                "Referer: http://127.0.0.1:8080/16tansyuku_01m.html\r\n"),
       403},
      {"a post of nobody", FormPost("/16tansyuku_01m.html", post, ""), 403},
      {"a post with another Referer", FormPost("/16tansyuku_01m.html", post, "Referer: http://other.example/\r\n"),
       403},
      {"an empty post of another site", FormPost("/16tansyuku_01m.html", "", "Origin: http://other.example\r\n"),
       403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted posts change the entries and the flag, so both are reset before the next case.
    speed_dial_test::ResetPool();
    server_.SetDataPosted(0);
    const Response response = Split(Serve(c.request));
    EXPECT_EQ(StatusLine(response.head), "HTTP/1.0 " + std::string(HttpStatusText(c.status)));
    // A refusal must come before the form is applied: no body goes out, entry 0 stays empty and
    // the flag stays at 0.
    if (c.status == 403) {
      EXPECT_EQ(response.body, "");
      EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[0]), "");
      EXPECT_EQ(server_.GetDataPosted(), 0);
    }
  }
}

// A file that goes away once it has been found is sent whole all the same:
// it is open before its status goes out.
TEST_F(RequestWorkerTest, TheStatusFollowsTheOpenedFile) {
  WriteFile("a.txt", "text");
  // Runs at the first write, so the name is gone before any of the content is sent. The test
  // relies on a system that lets an open file be removed and still be read through its handle.
  auto* stream = new FirstWriteStream([&] { std::filesystem::remove(root_ / "a.txt"); });
  EXPECT_EQ(Serve(&stream->Arrive("GET /a.txt HTTP/1.0\r\n\r\n")), Head("200 OK", "text/plain", 4) + "text");
  // Shows that the action did run; otherwise the comparison above would prove nothing.
  EXPECT_FALSE(std::filesystem::exists(root_ / "a.txt"));
}

TEST(RequestWorkerHead, TheTablesOfStatusAndContentType) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{200, "200 OK"},    {404, "404 Not Found"}, {500, "500 Internal Server Error"},
               {503, "503 Service Unavailable"}, {408, "200 OK"}, {418, "200 OK"}, {5000, "200 OK"}};
  // Codes without an entry of their own, here 408, 418 and 5000, give the text of 200.
  for (const Case& c : cases) EXPECT_STREQ(HttpStatusText(c.code), c.text) << c.code;
  EXPECT_STREQ(ContentTypeText(7), "application/x-www-form-urlencoded");
  EXPECT_STREQ(ContentTypeText(0), "application/octet-stream");
  EXPECT_STREQ(ContentTypeText(8), "text/css");
  // Numbers without a type of their own, such as 0 and 9, give application/octet-stream.
  EXPECT_STREQ(ContentTypeText(9), "application/octet-stream");
  // The count is in seconds since 1970 in UTC. It is one second short of 59 full days (31 + 28)
  // after the start of 2026, so an error of one second would change the day, the month and the
  // weekday.
  EXPECT_EQ(HttpDate(std::chrono::system_clock::time_point(std::chrono::seconds(1772323199))),
            "Sat, 28 Feb 2026 23:59:59 GMT");
}

}  // namespace
