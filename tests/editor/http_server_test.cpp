// The server on a free port of this PC: its page table and temporary page
// names, start and stop, who is admitted, and the requests served one at a
// time under the critical section.

#include "editor/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <string>

#include "platform/clock.h"
#include "platform/local_address.h"
#include "tests/editor/no_free_descriptors.h"
#include "tests/transfer/temp_folder.h"
#include "ui/scripted/gtest_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// These tests drive a real server over loopback TCP, sending raw request bytes and comparing whole
// replies. The fixture prepares a folder with one page and port 0, a test starts the server and
// asks the listening socket for the port it got, and Client objects then talk to that port. The
// server's close marks the end of a reply, so an empty string means closed without an answer,
// while nullopt means still open when the wait ran out. Limits have to be set before the start,
// and a scripted message box before the call that raises it.
constexpr int kReplyWaitMs = 10000;

// A connection to this PC's port, from source when it is given.
class Client {
 public:
  // With a source, the socket is bound first with port 0, so the system picks the local port and
  // only the address is fixed. The checks are EXPECT because gtest's fatal assertions cannot be
  // used in a constructor.
  Client(const std::string& address, int port, const char* source = nullptr) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (source != nullptr) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      inet_pton(AF_INET, source, &local.sin_addr);
      EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    // The kernel completes a connect from the listen queue, so success here does not mean that the
    // server has accepted the connection yet.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    EXPECT_TRUE(connected_) << address << ":" << port;
  }
  ~Client() { close(fd_); }

  void Send(const std::string& bytes) const {
    // MSG_NOSIGNAL turns a write to a closed peer into a failed expectation instead of a SIGPIPE
    // that would end the test program. Empty bytes pass, as send then returns 0.
    EXPECT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Everything up to the server's close; nothing when it did not close in
  // waitMs.
  std::optional<std::string> ReceiveAll(int waitMs = kReplyWaitMs) const {
    std::string received;
    // One deadline covers the whole reply: each round polls only for what is left, so a slow
    // trickle of bytes cannot extend the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd entry{fd_, POLLIN, 0};
      // A timeout drops whatever was received so far; a later call starts with an empty string.
      if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
      char buffer[4096];
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      // An orderly close (0) and a reset (-1) both count as the end of the reply.
      if (got <= 0) return received;
      received.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Without a CRLF, find gives npos and the whole text comes back, so an empty reply yields an empty
// status line.
std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

TEST(CEasyHttpServerPages, RegistersAtMostThreeHundredNamesAndLooksThemUpExactly) {
  ui::CriticalSection section;
  CEasyHttpServer server(section);
  EXPECT_EQ(server.RegisterPage("16tansyuku_01m.html"), 1);
  for (int i = 2; i <= CEasyHttpServer::kMaxPages; ++i) {
    // RegisterPage returns the number of names held, hence i after the i-th name.
    ASSERT_EQ(server.RegisterPage("page" + std::to_string(i) + ".html"), i);
  }
  // The table is full: the count stays at 300 and the new name is dropped, which the lookup below
  // confirms.
  EXPECT_EQ(server.RegisterPage("page301.html"), 300);
  EXPECT_EQ(server.LookupPage("\\page301.html"), 0);

  // Backslashes are ignored wherever they stand, even before the extension; letter case, a
  // shortened extension and a trailing space each make a name unknown.
  struct Case {
    const char* path;
    int found;
  } cases[] = {
      {"\\16tansyuku_01m.html", 1}, {"16tansyuku_01m.html", 1}, {"\\\\16tansyuku_01m\\.html", 1},
      {"\\16TANSYUKU_01M.HTML", 0}, {"\\16tansyuku_01m.htm", 0}, {"\\16tansyuku_01m.html ", 0},
      {"\\page300.html", 1},        {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server.LookupPage(c.path), c.found) << c.path;
  }
}

class CEasyHttpServerTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The temporary stream closes at the end of the statement, so the page is complete on disk
    // before a server can read it.
    std::ofstream(folder_ / "16tansyuku.html", std::ios::binary) << "<html>phone book</html>";
    server_.SetPort(0);
    server_.SetRootDir(folder_.string() + "/");
    server_.SetIndexFile("16tansyuku.html");
  }

  int StartedPort() {
    // Start gives 1 only when it really starts; a second call on a running server gives 0, so call
    // this once per test.
    EXPECT_EQ(server_.Start(), 1);
    return server_.GetListenSocket().GetLocalPort();
  }
  // The configuration with the limits of a test.
  void Limit(std::chrono::milliseconds requestTimeout, int maxConnections = kMaxConnections) {
    // Starts from the current configuration, so the port, root folder and index file from SetUp
    // survive the Reset.
    HttpServerConfig config = server_.GetConfig();
    config.requestTimeout = requestTimeout;
    config.maxConnections = maxConnections;
    server_.Reset(config);
  }

  // Declared before the server that is built on it, so it is also destroyed after it.
  ui::CriticalSection section_;
  CEasyHttpServer server_{section_};
};

TEST_F(CEasyHttpServerTest, StartsOnceAndKeepsItsConfigurationWhileRunning) {
  ui::TestUi ui;
  const int port = StartedPort();
  ASSERT_GT(port, 0);
  EXPECT_EQ(server_.IsRunning(), 1);
  EXPECT_EQ(server_.Start(), 0);

  // The setters are ignored during a run. The port reads back as the 0 that was asked for, not the
  // one the system chose.
  server_.SetPort(81);
  server_.SetRootDir("/elsewhere/");
  server_.SetIndexFile("other.html");
  server_.SetOwnerWindow(ui::Window{7});
  const HttpServerConfig config = server_.GetConfig();
  EXPECT_EQ(config.port, 0);
  EXPECT_EQ(config.rootFolder, folder_.string() + "/");
  EXPECT_EQ(config.indexFile, "16tansyuku.html");
  EXPECT_EQ(server_.GetOwnerWindow(), ui::Window{});

  server_.Stop();
  EXPECT_EQ(server_.IsRunning(), 0);
  // A server that has run and been stopped does not start again, unlike one whose start failed.
  EXPECT_EQ(server_.Start(), 0);
  EXPECT_EQ(server_.IsRunning(), 0);
}

TEST_F(CEasyHttpServerTest, ServesThisPcAndClosesOnAnyOtherAddressUnanswered) {
  const int port = StartedPort();
  std::vector<std::string> own{"127.0.0.1"};
  for (const std::string& address : platform::LocalIpv4Addresses()) {
    if (address != "127.0.0.1") own.push_back(address);  // the LAN address, when there is one
  }
  for (const std::string& address : own) {
    SCOPED_TRACE(address);
    Client client(address, port);
    client.Send("GET / HTTP/1.0\r\n\r\n");
    const auto reply = client.ReceiveAll();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(StatusLine(*reply), "HTTP/1.0 200 OK");
    EXPECT_TRUE(reply->ends_with("\r\n\r\n<html>phone book</html>")) << *reply;
  }
  // Another loopback address stands for a peer that is not this PC.
  Client stranger("127.0.0.1", port, "127.0.0.2");
  stranger.Send("GET / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(stranger.ReceiveAll(), std::optional<std::string>(""));
}

TEST_F(CEasyHttpServerTest, ABusyPortFailsTheStartWithTheSocketsMessage) {
  ui::TestUi ui;
  const int port = StartedPort();
  CEasyHttpServer second(section_);
  second.SetPort(port);
  // 98 is EADDRINUSE on Linux: the first server still holds the port.
  ui.ExpectMessageBox({.text = "\nバインドに失敗しました。\nerr:98", .caption = "エラー", .icon = ui::Icon::Warning},
                      ui::Answer::Ok);
  EXPECT_EQ(second.Start(), 0);
  EXPECT_EQ(second.IsRunning(), 0);
}

TEST_F(CEasyHttpServerTest, AStartAfterAFailedStartAndItsStopRunsNormally) {
  ui::TestUi ui;
  const int port = StartedPort();
  CEasyHttpServer second(section_);
  second.SetPort(port);
  ui.ExpectMessageBox({.text = "\nバインドに失敗しました。\nerr:98", .caption = "エラー", .icon = ui::Icon::Warning},
                      ui::Answer::Ok);
  EXPECT_EQ(second.Start(), 0);
  second.Stop();
  second.SetPort(0);
  EXPECT_EQ(second.Start(), 1);
  // The stop request made by Stop must not carry over into the new run.
  EXPECT_FALSE(second.StopRequested());
}

TEST_F(CEasyHttpServerTest, RequestsWaitForTheCriticalSection) {
  const int port = StartedPort();
  Client client("127.0.0.1", port);
  {
    ui::CriticalSectionLock held(section_);
    client.Send("GET / HTTP/1.0\r\n\r\n");
    // The request is already sent, so only the held section keeps the connection open. Had part of
    // a reply arrived here it would be lost, and the status line check below would fail.
    EXPECT_EQ(client.ReceiveAll(300), std::nullopt);
  }
  const auto reply = client.ReceiveAll();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(StatusLine(*reply), "HTTP/1.0 200 OK");
}

TEST_F(CEasyHttpServerTest, AnIdleConnectionHoldsNoRequestBackAndStopEndsIt) {
  const int port = StartedPort();
  // Connects first and stays silent, so it is ahead of the waiting client in the queue.
  Client idle("127.0.0.1", port);
  Client waiting("127.0.0.1", port);
  waiting.Send("GET / HTTP/1.0\r\n\r\n");
  const auto reply = waiting.ReceiveAll();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(StatusLine(*reply), "HTTP/1.0 200 OK");

  // Stop runs on another thread so that its duration can be checked against a limit.
  auto stopped = std::async(std::launch::async, [&] { server_.Stop(); });
  ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(idle.ReceiveAll(1000), std::optional<std::string>(""));
}

TEST_F(CEasyHttpServerTest, AStalledRequestHoldsNoOtherBackAndEndsWithinTheRequestTime) {
  Limit(500ms);
  const int port = StartedPort();
  // An answer needs complete headers: the first two cases end before the blank line and are closed
  // silently, while the third has its headers but only 6 of 100 body bytes, which earns a 400.
  struct Case {
    const char* name;
    const char* sent;
    const char* status;  // of the answer once the time is over; nothing: closed unanswered
  } cases[] = {
      {"nothing sent", "", nullptr},
      {"a request line", "GET / HTTP/1.0\r\n", nullptr},
      {"part of the body", "POST / HTTP/1.0\r\nOrigin: http://127.0.0.1\r\nContent-Length: 100\r\n\r\nh000=1",
       "HTTP/1.0 400 Bad Request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Client stalled("127.0.0.1", port);
    stalled.Send(c.sent);
    Client other("127.0.0.1", port);
    other.Send("GET / HTTP/1.0\r\n\r\n");
    // Read before the stalled client's end, so this reply does not depend on the stalled one being
    // drained.
    const auto reply = other.ReceiveAll();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(StatusLine(*reply), "HTTP/1.0 200 OK");
    const auto end = stalled.ReceiveAll();
    ASSERT_TRUE(end.has_value()) << "still open";
    EXPECT_EQ(StatusLine(*end), c.status != nullptr ? c.status : "");
  }
}

TEST_F(CEasyHttpServerTest, ServesAtMostTheConnectionLimitAtOnce) {
  Limit(kRequestTimeout, 2);
  const int port = StartedPort();
  // Optional, so that one connection can be closed in mid-test by destroying its Client.
  std::optional<Client> idle[2];
  for (auto& client : idle) client.emplace("127.0.0.1", port);
  Client waiting("127.0.0.1", port);
  waiting.Send("GET / HTTP/1.0\r\n\r\n");
  // Connected through the listen queue, but both places are taken, so no answer comes.
  EXPECT_EQ(waiting.ReceiveAll(300), std::nullopt);
  idle[0].reset();  // a connection ends: the next one is served
  const auto reply = waiting.ReceiveAll();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(StatusLine(*reply), "HTTP/1.0 200 OK");
}

// Records every pause and sleeps a millisecond for it.
class RecordingClock : public platform::Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
  std::chrono::steady_clock::time_point Monotonic() const override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds duration) override {
    {
      // The server's thread records while the test thread reads, hence the mutex. It is released
      // before the sleep so that Sleeps() need not wait for it.
      std::lock_guard lock(mutex_);
      sleeps_.push_back(duration);
    }
    // The ten pauses expected below add up to 4270 ms; a millisecond for each keeps the test short
    // and well inside its 5 s limit.
    std::this_thread::sleep_for(1ms);
  }
  std::vector<std::chrono::milliseconds> Sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

TEST_F(CEasyHttpServerTest, AFailingAcceptBacksOffAndGoesOn) {
  const int port = StartedPort();
  RecordingClock clock;
  platform::ScopedClock scoped(clock);
  // The calls that the loop makes while no descriptor is free are made once
  // before: a sanitizer needs a descriptor to check a call it has not seen.
  {
    Client first("127.0.0.1", port);
    first.Send("GET / HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(first.ReceiveAll().has_value());
  }
  platform::CurrentClock().Sleep(0ms);
  {
    // A connection, made with its socket from before, takes the accept that
    // is under way; with no descriptor free every later one fails at once.
    const int waking = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Opened while descriptors are still free; connect needs no new one.
    ASSERT_GE(waking, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<std::chrono::milliseconds> sleeps;
    {
      NoFreeDescriptors none;
      ASSERT_TRUE(none.Held());
      EXPECT_EQ(connect(waking, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
      const auto end = std::chrono::steady_clock::now() + 5s;
      while (clock.Sleeps().size() < 11 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
      // Copied while descriptors are still exhausted, after waiting for 11 entries: the 0 ms pause
      // made above and ten from the accept loop.
      sleeps = clock.Sleeps();
    }
    sleeps.erase(sleeps.begin());  // the one made above
    ASSERT_GE(sleeps.size(), 10u);
    // The pause doubles from 10 ms with each failure in a row; after 640 the next would be 1280,
    // which is capped at 1000.
    const std::vector<std::chrono::milliseconds> doubling{10ms,  20ms,  40ms,   80ms,   160ms,
                                                          320ms, 640ms, 1000ms, 1000ms, 1000ms};
    EXPECT_EQ(std::vector(sleeps.begin(), sleeps.begin() + 10), doubling);
    close(waking);
  }
  // The loop goes on.
  Client next("127.0.0.1", port);
  // Descriptors are free again, so a normal reply shows that the failures did not end the accept
  // loop.
  next.Send("GET / HTTP/1.0\r\n\r\n");
  const auto reply = next.ReceiveAll();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(StatusLine(*reply), "HTTP/1.0 200 OK");
}

}  // namespace
