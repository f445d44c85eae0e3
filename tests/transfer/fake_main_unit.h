#pragma once
// A main unit on the loopback interface, run on a thread of its own. It
// listens on a free port for the PC's connection and answers connection.xml,
// then connects back to the session's listening port and talks HTTP there as
// the test's script says. Everything it reads from the PC is logged, one entry
// per head (with its body), for the test to compare after Join. Every read
// waits at most kWait, so a PC that stops talking ends the script instead of
// hanging the test; when the script ends, the unit closes its connections.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "transfer/tcp_socket.h"
#include "transfer/text_codecs.h"

class FakeMainUnit {
 public:
  static constexpr int kWait = 10;  // seconds

  FakeMainUnit() {
    listener_.Create();
    listener_.Listen(0, 2);
  }
  ~FakeMainUnit() { Join(); }
  FakeMainUnit(const FakeMainUnit&) = delete;
  FakeMainUnit& operator=(const FakeMainUnit&) = delete;

  // The unit's port, for CDeviceSession::SetMainUnitAddress.
  int Port() const { return listener_.GetLocalPort(); }

  void Start(std::function<void(FakeMainUnit&)> script) {
    thread_ = std::thread([this, script = std::move(script)] {
      script(*this);
      back_.Close();
      pc_.Close();
      if (raw_ >= 0) close(raw_);
    });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  // ---- the PC's connection to the unit -----------------------------------------
  // Accepts the PC, logs its request head and sends the answer.
  void AnswerDeviceInfo(std::string_view answer) {
    if (listener_.AcceptWithTimeout(pc_) == 0) {
      log.push_back("<no connection>");
      return;
    }
    log.push_back(ReadHead(pc_));
    pc_.Send(answer.data(), static_cast<int>(answer.size()));
  }
  // The unit's ends of the connections, so that a second transfer can follow.
  void ClosePc() { pc_.Close(); }
  void CloseBack() { back_.Close(); }
  // Logs what the PC still sends until it closes its connection.
  void ReadRestOfPc() { log.push_back(ReadRest(pc_)); }

  // ---- the unit's connection to the PC -------------------------------------------
  void ConnectBack(int port) {
    back_.Create();
    if (back_.Connect("localhost", port) == 0) log.push_back("<connect failed>");
  }
  // A connection from another loopback address, which the PC must refuse;
  // logs "<closed>" when the PC closed it without a byte.
  void ConnectBackFrom(const char* address, int port) {
    raw_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address, &local.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    if (bind(raw_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(raw_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
      log.push_back("<connect failed>");
      return;
    }
    timeval wait{kWait, 0};
    setsockopt(raw_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte = 0;
    log.push_back(recv(raw_, &byte, 1, 0) <= 0 ? "<closed>" : "<open>");
  }
  void Send(std::string_view bytes) { back_.Send(bytes.data(), static_cast<int>(bytes.size())); }
  // The PC's request head, logged; the time it came by the current clock is
  // kept in requestTimes.
  void ReadRequest() {
    log.push_back(ReadHead(back_));
    requestTimes.push_back(platform::CurrentClock().Monotonic());
  }
  // The PC's answer: its head and the body of its Content-Length, logged.
  void ReadAnswer() {
    std::string answer = ReadHead(back_);
    const std::size_t at = answer.find("Content-Length: ");
    if (at != std::string::npos) {
      const int length = std::atoi(answer.c_str() + at + 16);
      answer += ReadBytes(back_, length);
    }
    log.push_back(answer);
  }
  void ReadRestOfBack() { log.push_back(ReadRest(back_)); }

  std::vector<std::string> log;
  std::vector<std::chrono::steady_clock::time_point> requestTimes;

 private:
  // Lines up to and with the empty line, each with its CR LF; "<closed>" when
  // the PC closed before a line, "<timed out>" when nothing came.
  static std::string ReadHead(CTcpSocket& connection) {
    std::string head;
    char line[1024];
    for (;;) {
      int seconds = kWait;
      const int length = connection.ReadLineWithTimeout(line, sizeof line, seconds);
      if (length < 0) return head + (seconds == -1 ? "<timed out>" : "<error>");
      // No head begins with an empty line: that is the end of the stream.
      if (length == 0 && head.empty()) return "<closed>";
      head.append(line, static_cast<std::size_t>(length)).append("\r\n");
      if (length == 0) return head;
    }
  }
  static std::string ReadBytes(CTcpSocket& connection, int count) {
    std::string bytes(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    int got = 0;
    while (got < count) {
      const int n = connection.Read(bytes.data() + got, count - got, std::chrono::seconds(kWait));
      if (n <= 0) break;
      got += n;
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  }
  static std::string ReadRest(CTcpSocket& connection) {
    std::string rest;
    char buffer[1024];
    for (;;) {
      const int n = connection.Read(buffer, sizeof buffer, std::chrono::seconds(kWait));
      if (n == CByteStream::kTimedOut) return rest + "<timed out>";
      if (n <= 0) return rest;
      rest.append(buffer, static_cast<std::size_t>(n));
    }
  }

  CTransferSocket listener_;
  CTransferSocket pc_;
  CTcpSocket back_;
  int raw_ = -1;
  std::thread thread_;
};

// ---- what the unit sends ------------------------------------------------------------

// An answer with a body and its Content-Length.
inline std::string UnitAnswer(std::string_view status, std::string_view body) {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + std::string(body);
}

// connection.xml of a unit.
inline std::string ConnectionXml(std::string_view firmware, std::string_view type,
                                 std::string_view password) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<fw_ver>" + std::string(firmware) +
         "</fw_ver>\r\n<dev_type>" + std::string(type) + "</dev_type>\r\n<password>" + std::string(password) +
         "</password>\r\n</root>\r\n";
}

// A request of the unit; credentials: the decoded text of a Basic header, or
// none when empty.
inline std::string UnitRequest(std::string_view path, std::string_view credentials = {},
                               std::string_view method = "GET") {
  std::string request = std::string(method) + " " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!credentials.empty()) {
    request += "Authorization: Basic " + CTextCodec::Base64Encode(std::string(credentials)) + "\r\n";
  }
  return request + "\r\n";
}

// The PC-side server's answer heads.
inline std::string PcAnswerHead(std::string_view status, int contentLength) {
  return "HTTP/1.1 " + std::string(status) +
         "\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\nContent-Length: " +
         std::to_string(contentLength) + "\r\n\r\n";
}
