// The sockets on the loopback interface: connect, accept with and without the
// peer filter, line and body input with time-outs, and Close waking an accept.

#include "transfer/tcp_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/arp.h"
#include "platform/clock.h"
#include "tests/transfer/full_listener.h"
#include "ui/progress_messages.h"
#include "ui/scripted/gtest_ui.h"

namespace {

using namespace std::chrono_literals;

// Records the removals asked for instead of touching the system's table.
class RecordingArpTable : public platform::ArpTable {
 public:
  // Answers false, as if no entry had been removed; the tests below still expect Connect to answer
  // 1 after it.
  bool RemoveEntry(const std::string& dottedAddress) override {
    removed.push_back(dottedAddress);
    return false;
  }
  std::vector<std::string> removed;
};

// True when a connection waits on the listening socket.
bool ConnectionWaits(const CTcpSocket& listener) {
  // Polling a listening socket for input reports a connection that could be accepted without
  // taking it off the queue. The wait lasts at most 100 ms; a run-out (0) and an error (-1) both
  // count as no connection.
  pollfd entry{listener.Handle(), POLLIN, 0};
  return poll(&entry, 1, 100) == 1;
}

int SocketOption(const CTcpSocket& socket, int option) {
  // The result of getsockopt is not checked, so the value starts at -1: a failed call then matches
  // neither 0 nor 1 in the expectations.
  int value = -1;
  socklen_t length = sizeof value;
  getsockopt(socket.Handle(), SOL_SOCKET, option, &value, &length);
  return value;
}

class LoopbackTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so the number can be read only after Listen. The
  // assertions keep a test body from running without a listener.
  void SetUp() override {
    ASSERT_EQ(listener_.Create(), 1);
    ASSERT_EQ(listener_.Listen(0, 2), 1);
    port_ = listener_.GetLocalPort();
    ASSERT_GT(port_, 0);
  }

  // A client connected to the listener, and the listener's end of it.
  void Connect(CTransferSocket& client, CTransferSocket& server) {
    // One thread is enough, because the system completes the connection in the listener's queue
    // before Accept is called. A failed assertion returns from this helper only, and the calling
    // test goes on.
    ASSERT_EQ(client.Create(), 1);
    ASSERT_EQ(client.Connect("127.0.0.1", port_), 1);
    ASSERT_EQ(listener_.Accept(server), 1);
  }

  // Declared before scopedArp_, which is built from it; members are destroyed in reverse order, so
  // the table outlives its scope.
  RecordingArpTable arp_;
  platform::ScopedArpTable scopedArp_{arp_};
  CTransferSocket listener_;
  int port_ = 0;
};

TEST_F(LoopbackTest, ConnectAndAcceptFillBothEnds) {
  CTransferSocket client, server;
  Connect(client, server);
  EXPECT_EQ(client.GetPeerAddress(), "127.0.0.1");
  EXPECT_EQ(client.GetPeerPort(), port_);
  EXPECT_EQ(client.GetLocalAddress(), "127.0.0.1");
  EXPECT_EQ(server.GetPeerAddress(), "127.0.0.1");
  EXPECT_EQ(server.GetPeerPort(), client.GetLocalPort());
  EXPECT_EQ(server.GetLocalPort(), port_);

  // SendLine counts the CR LF it adds, 28 + 2 = 30, while ReadLine strips it and answers 28.
  EXPECT_EQ(client.SendLine("GET /connection.xml HTTP/1.1"), 30);
  char line[1024];
  EXPECT_EQ(server.ReadLine(line, sizeof line), 28);
  EXPECT_STREQ(line, "GET /connection.xml HTTP/1.1");
  EXPECT_EQ(server.Send("ok\r\n", 4), 4);
  // The limit is passed by reference. It keeps its value when a line arrives, and ALineWaitRunsOut
  // shows it changed to -1 when none does.
  int seconds = 3;
  EXPECT_EQ(client.ReadLineWithTimeout(line, sizeof line, seconds), 2);
  EXPECT_STREQ(line, "ok");
  EXPECT_EQ(seconds, 3);
}

TEST_F(LoopbackTest, ADottedHostLosesItsArpEntryFirstAHostNameNone) {
  CTcpSocket a, b;
  ASSERT_EQ(a.Create(), 1);
  EXPECT_EQ(a.Connect("127.0.0.1", port_), 1);
  ASSERT_EQ(b.Create(), 1);
  EXPECT_EQ(b.Connect("localhost", port_), 1);
  EXPECT_EQ(b.GetPeerAddress(), "127.0.0.1");
  EXPECT_EQ(arp_.removed, std::vector<std::string>{"127.0.0.1"});
}

TEST_F(LoopbackTest, AHostTextOfOtherCharactersIsRefusedAtOnce) {
  const char* hosts[] = {
      "",
      "127.0.0.1 ",
      "127.0.0.1\"",
      "local host",
      "'localhost'",
      "localhost;true",
      "127.0.0.1&&x",
      "$(x)",
      "host\nname",
      "ホスト",
      "127.0.0.1/32",
  };
  for (const char* host : hosts) {
    SCOPED_TRACE(host);
    CTcpSocket socket;
    ASSERT_EQ(socket.Create(), 1);
    EXPECT_EQ(socket.Connect(host, port_), 0);
    EXPECT_EQ(socket.GetPeerAddress(), "");
  }
  // The refusal has to come before any side effect: no ARP entry was removed and no connection
  // reached the listener's queue.
  EXPECT_EQ(arp_.removed, std::vector<std::string>());
  EXPECT_FALSE(ConnectionWaits(listener_));
}

TEST_F(LoopbackTest, AHostThatCannotBeResolvedOrReachedAnswersZero) {
  CTcpSocket listenerGone;
  ASSERT_EQ(listenerGone.Create(), 1);
  ASSERT_EQ(listenerGone.Listen(0, 1), 1);
  // Listening and closing again yields a port on which nobody listens. The number has to be read
  // before Close, which gives up the handle.
  const int closedPort = listenerGone.GetLocalPort();
  listenerGone.Close();

  CTcpSocket a, b;
  ASSERT_EQ(a.Create(), 1);
  // The top-level domain "invalid" is reserved and does not resolve, so this case fails in name
  // resolution, while the next one fails in the connect itself.
  EXPECT_EQ(a.Connect("no-such-host.invalid", port_), 0);
  ASSERT_EQ(b.Create(), 1);
  EXPECT_EQ(b.Connect("127.0.0.1", closedPort), 0);
  EXPECT_EQ(b.GetPeerAddress(), "");
}

TEST_F(LoopbackTest, AConnectWithATimeOutGivesUpOnAPeerThatTakesNoConnection) {
  FullListener full;
  CTcpSocket waiting;
  ASSERT_EQ(waiting.Create(), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(waiting.Connect("127.0.0.1", full.Port(), 200ms), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound allows 10 ms below the limit of 200 ms. The upper bound is wide enough for a
  // busy machine and still tells the limit from the system's own, much longer, connect time-out.
  EXPECT_GE(waited, 190ms);
  EXPECT_LT(waited, 5s);
  EXPECT_EQ(waiting.GetPeerAddress(), "");

  // A peer that takes it connects within the limit, and the socket blocks again.
  CTransferSocket client, server;
  ASSERT_EQ(client.Create(), 1);
  ASSERT_EQ(client.Connect("127.0.0.1", port_, 200ms), 1);
  ASSERT_EQ(listener_.Accept(server), 1);
  EXPECT_EQ(server.Send("late", 4), 4);
  char bytes[8] = {};
  EXPECT_EQ(client.Receive(bytes, sizeof bytes), 4);
}

TEST_F(LoopbackTest, ASendTimeOutEndsASendToAPeerThatStopsReading) {
  CTransferSocket client, server;
  // The steps of Connect are written out here because the send buffer is made small before
  // connecting and the receive buffer right after accepting.
  ASSERT_EQ(client.Create(), 1);
  const int small = 4096;
  setsockopt(client.Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ASSERT_EQ(client.Connect("127.0.0.1", port_), 1);
  ASSERT_EQ(listener_.Accept(server), 1);
  setsockopt(server.Handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ASSERT_EQ(client.SetSendTimeout(200ms), 1);

  // The 8,388,608 bytes are far more than the two reduced buffers take, and the server end never
  // reads. The send has to block, and without the time-out set above the test would hang.
  const std::string body(8 * 1024 * 1024, 'x');
  const auto start = std::chrono::steady_clock::now();
  const int sent = client.SendWithProgress(body.data(), static_cast<int>(body.size()), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // Holds both for a partial count and for a negative result.
  EXPECT_LT(sent, static_cast<int>(body.size()));
}

TEST_F(LoopbackTest, ThePeerFilterAdmitsOnlyTheMainUnit) {
  struct Case {
    const char* filter;
    int set;
    int accepted;
  };
  const Case cases[] = {
      {"127.0.0.1", 1, 1},
      {"127.0.0.2", 1, 0},
      {"", 0, 0},          // a filter without an address admits nobody
      {"localhost", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(listener_.SetPeerFilter(c.filter), c.set);
    EXPECT_EQ(g_AllowedPeerAddress, c.filter);
    CTransferSocket client, server;
    ASSERT_EQ(client.Create(), 1);
    // Connect succeeds even for a peer the filter refuses, since the system completes the
    // connection first; the refusal shows in AcceptWithTimeout and at the client's next read.
    ASSERT_EQ(client.Connect("127.0.0.1", port_), 1);
    EXPECT_EQ(listener_.AcceptWithTimeout(server), c.accepted);
    EXPECT_EQ(server.Handle() >= 0, c.accepted == 1);
    if (c.accepted == 0) {
      // Refused: closed at once, without a byte.
      char byte = 0;
      EXPECT_EQ(client.Receive(&byte, 1), 0);
    } else {
      EXPECT_EQ(server.GetPeerAddress(), "127.0.0.1");
    }
  }
}

TEST_F(LoopbackTest, WithoutAFilterAcceptWithTimeoutAdmitsAnyPeer) {
  g_AllowedPeerAddress = "192.0.2.1";
  CTransferSocket client, server;
  ASSERT_EQ(client.Create(), 1);
  ASSERT_EQ(client.Connect("127.0.0.1", port_), 1);
  EXPECT_EQ(listener_.AcceptWithTimeout(server), 1);
}

TEST(AcceptConditionProc, ComparesTheDottedAddress) {
  sockaddr_in caller{};
  caller.sin_family = AF_INET;
  caller.sin_addr.s_addr = htonl(0xC0A80014);  // 192.168.0.20
  g_AllowedPeerAddress = "192.168.0.20";
  EXPECT_TRUE(AcceptConditionProc(caller));
  for (const char* other : {"192.168.0.2", "192.168.000.020", "", "192.168.0.20 "}) {
    g_AllowedPeerAddress = other;
    EXPECT_FALSE(AcceptConditionProc(caller)) << other;
  }
}

TEST_F(LoopbackTest, ALineWaitRunsOut) {
  CTransferSocket client, server;
  Connect(client, server);
  char line[64];
  int seconds = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.ReadLineWithTimeout(line, sizeof line, seconds), -1);
  // The answer -1 alone also stands for a failure; seconds set to -1 marks a wait that ran out.
  // Without a handle the answer is -1 too, but seconds keeps its value.
  EXPECT_EQ(seconds, -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);

  // The limit applies afresh to every byte: a line that comes in parts is read.
  EXPECT_EQ(client.Send("ab", 2), 2);
  auto later = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(300ms);
    return client.Send("c\r\n", 3);
  });
  // Has to be set again, because the wait that ran out left -1 in it.
  seconds = 1;
  EXPECT_EQ(server.ReadLineWithTimeout(line, sizeof line, seconds), 3);
  EXPECT_STREQ(line, "abc");
  EXPECT_EQ(later.get(), 3);
}

TEST_F(LoopbackTest, ReceiveAllTakesTheBodyAndWhatCameBeforeTheWaitRanOut) {
  platform::ManualClock clock;
  // Installed before the ReceiveAll calls, so that their sleeps are counted on the manual clock.
  platform::ScopedClock scoped(clock);
  CTransferSocket client, server;
  Connect(client, server);
  const std::string body(3000, 'b');
  ASSERT_EQ(client.SendWithProgress(body.data(), 3000, 0), 3000);
  std::string buffer(4000, '\0');
  EXPECT_EQ(server.ReceiveAll(buffer.data(), 3000, 1), 3000);
  EXPECT_EQ(buffer.substr(0, 3000), body);
  EXPECT_EQ(client.Send("xy", 2), 2);
  // Ten bytes are asked for and two came: the short count is the answer, not an error.
  EXPECT_EQ(server.ReceiveAll(buffer.data(), 10, 1), 2);
  // Two calls with a wait of one second each: 2 x 1000 ms.
  EXPECT_EQ(clock.TotalSlept(), 2000ms);
}

TEST_F(LoopbackTest, ClosingThePeerEndsLinesAndBodies) {
  CTransferSocket client, server;
  Connect(client, server);
  EXPECT_EQ(client.Send("half", 4), 4);
  client.Close();
  char line[64];
  // The end of the stream ends a line as a line feed does, so the unfinished text is handed out
  // first; the next call answers 0.
  EXPECT_EQ(server.ReadLine(line, sizeof line), 4);
  EXPECT_STREQ(line, "half");
  EXPECT_EQ(server.ReadLine(line, sizeof line), 0);
  // Sending to a closed peer fails without a signal.
  std::string block(1 << 16, 'x');
  int result = 0;
  // The first sends after the peer has closed can still succeed, because the system takes the
  // bytes before it learns of the close. Hence up to 50 blocks of 65,536 bytes, stopping at the
  // first failure.
  for (int i = 0; i < 50 && result >= 0; ++i) result = server.Send(block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(result, -1);
}

TEST_F(LoopbackTest, CloseFromAnotherThreadWakesABlockedAccept) {
  // Declared before the future: the destructor of a future from std::async waits for its thread,
  // which uses this object.
  CTcpSocket client;
  auto accepted = std::async(std::launch::async, [&] { return listener_.Accept(client); });
  // A run-out here means that Accept has not returned while the listener is open.
  EXPECT_EQ(accepted.wait_for(200ms), std::future_status::timeout);
  EXPECT_EQ(listener_.Close(), 1);
  ASSERT_EQ(accepted.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(accepted.get(), 0);
  EXPECT_EQ(client.Handle(), -1);
  EXPECT_EQ(listener_.Handle(), -1);
  // The object can be made again.
  EXPECT_EQ(listener_.Create(), 1);
  EXPECT_EQ(listener_.Listen(0, 2), 1);
}

TEST_F(LoopbackTest, KeepAliveIsSwitchedOnAndOff) {
  CTransferSocket client, server;
  Connect(client, server);
  // The option is read back from the system, so the test sees the socket's real setting and not a
  // value the object remembers.
  EXPECT_EQ(SocketOption(client, SO_KEEPALIVE), 0);
  EXPECT_EQ(client.SetKeepAlive(1), 1);
  EXPECT_EQ(SocketOption(client, SO_KEEPALIVE), 1);
  EXPECT_EQ(client.SetKeepAlive(0), 1);
  EXPECT_EQ(SocketOption(client, SO_KEEPALIVE), 0);
}

TEST_F(LoopbackTest, AcceptFillsOnlyAClientWithoutASocket) {
  CTransferSocket client, server;
  Connect(client, server);
  CTransferSocket busy;
  ASSERT_EQ(busy.Create(), 1);
  CTcpSocket other;
  ASSERT_EQ(other.Create(), 1);
  // Leaves a connection waiting in the queue, so that Accept has something to take and its 0 comes
  // from the client object's state.
  ASSERT_EQ(other.Connect("127.0.0.1", port_), 1);
  // A client that already holds a socket is not filled.
  EXPECT_EQ(listener_.Accept(busy), 0);
  EXPECT_EQ(listener_.Accept(listener_), 0);
}

TEST(TcpSocket, WithoutAHandleEveryOperationFailsAndCloseAnswersOne) {
  // Without a handle, calls that set up or configure a socket answer 0, calls that move bytes
  // answer -1, an address is empty, and Close answers 1 however often it is called.
  CTransferSocket socket;
  CTransferSocket client;
  char buffer[8] = {};
  int seconds = 1;
  EXPECT_EQ(socket.Handle(), -1);
  EXPECT_EQ(socket.Listen(0, 2), 0);
  EXPECT_EQ(socket.Accept(client), 0);
  EXPECT_EQ(socket.AcceptWithTimeout(client), 0);
  EXPECT_EQ(socket.Connect("127.0.0.1", 9), 0);
  EXPECT_EQ(socket.Receive(buffer, 8), -1);
  EXPECT_EQ(socket.Send("a", 1), -1);
  EXPECT_EQ(socket.ReadLine(buffer, 8), -1);
  EXPECT_EQ(socket.ReadLineWithTimeout(buffer, 8, seconds), -1);
  EXPECT_EQ(seconds, 1);
  EXPECT_EQ(socket.SendLine("a"), -1);
  EXPECT_EQ(socket.SetKeepAlive(1), 0);
  EXPECT_EQ(socket.GetLocalAddress(), "");
  EXPECT_EQ(socket.Close(), 1);
  EXPECT_EQ(socket.Close(), 1);
}

TEST(TcpSocket, CreateRefusesAnOpenSocketAndOtherTypes) {
  CTcpSocket socket;
  EXPECT_EQ(socket.Create(2), 0);
  EXPECT_EQ(socket.Handle(), -1);
  EXPECT_EQ(socket.Create(CTcpSocket::kStream), 1);
  const int handle = socket.Handle();
  // A refused Create keeps the handle already held, so an open connection is neither replaced nor
  // lost.
  EXPECT_EQ(socket.Create(CTcpSocket::kStream), 0);
  EXPECT_EQ(socket.Handle(), handle);
  EXPECT_EQ(socket.Close(), 1);
  EXPECT_EQ(socket.Create(CTcpSocket::kStream), 1);
  EXPECT_EQ(CTcpSocket::Startup(), 0);
  EXPECT_EQ(CTcpSocket::Cleanup(), 0);
}

// An owner window for the socket's message boxes.
class OwnerWindow : public ui::DialogLogic {
 public:
  const ui::DialogTemplate& Template() const override {
    // The caption is what the expected message box names as its owner.
    static const ui::DialogTemplate t{.id = 339, .caption = ui::kTransferProgressCaption, .cx = 159, .cy = 75};
    return t;
  }
};

TEST(TcpSocket, AFailedBindShowsItsMessageOverTheOwnerWindow) {
  ui::TestUi ui;
  OwnerWindow owner;
  CTcpSocket first, second;
  ASSERT_EQ(first.Create(), 1);
  ASSERT_EQ(first.Listen(0, 2), 1);
  ASSERT_EQ(second.Create(), 1);
  second.SetOwnerWindow(ui.CreateModeless(owner));
  // Expected before Listen is called, because the box appears inside that call. The port is still
  // held by first, so the bind fails with EADDRINUSE.
  ui.ExpectMessageBox({.text = "\nバインドに失敗しました。\nerr:" + std::to_string(EADDRINUSE),
                       .caption = "エラー",
                       .icon = ui::Icon::Warning,
                       .owner = ui::kTransferProgressCaption},
                      ui::Answer::Ok);
  EXPECT_EQ(second.Listen(first.GetLocalPort(), 2), 0);
}

}  // namespace
