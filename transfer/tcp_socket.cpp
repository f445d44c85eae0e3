#include "transfer/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/arp.h"
#include "ui/ui.h"

namespace {

using std::chrono::milliseconds;

enum class Wait { Ready, TimedOut, Failed };

// Waits until fd is ready for the events (POLLIN: readable, POLLOUT:
// writable), at most timeout (real time, restarted after a signal with what is
// left of it).
Wait WaitReady(int fd, short events, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready > 0) return (entry.revents & POLLNVAL) != 0 ? Wait::Failed : Wait::Ready;
    if (ready == 0) return Wait::TimedOut;
    if (errno != EINTR) return Wait::Failed;
  }
}

std::string Dotted(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) return {};
  return text;
}

// A dotted IPv4 address or a host name: letters, digits, "-" and ".".
bool IsHostText(const std::string& host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

bool IsPort(int port) { return port >= 0 && port <= 65535; }

// The IPv4 address and port the socket is bound to; false when it has none.
bool LocalName(int fd, sockaddr_in& local) {
  socklen_t length = sizeof local;
  return fd >= 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
         local.sin_family == AF_INET;
}

// connect(), waiting at most timeout (zero: as long as the system does) for
// the connection to stand; the socket stays blocking for every later call.
bool ConnectWaiting(int fd, const sockaddr_in& target, milliseconds timeout) {
  const auto* address = reinterpret_cast<const sockaddr*>(&target);
  if (timeout.count() <= 0) return connect(fd, address, sizeof target) == 0;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  bool connected = connect(fd, address, sizeof target) == 0;
  if (!connected && errno == EINPROGRESS && WaitReady(fd, POLLOUT, timeout) == Wait::Ready) {
    int error = 0;
    socklen_t length = sizeof error;
    connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  if (fcntl(fd, F_SETFL, flags) != 0) return false;
  return connected;
}

}  // namespace

bool AcceptConditionProc(const sockaddr_in& caller) {
  return caller.sin_family == AF_INET && Dotted(caller.sin_addr) == g_AllowedPeerAddress;
}

// ---- CTcpSocket ---------------------------------------------------------------

int CTcpSocket::Startup() { return 0; }

int CTcpSocket::Cleanup() { return 0; }

CTcpSocket::~CTcpSocket() { Close(); }

int CTcpSocket::Handle() const {
  std::lock_guard lock(mutex_);
  return handle_;
}

int CTcpSocket::Create(int type) {
  std::lock_guard lock(mutex_);
  if (handle_ >= 0) return 0;
  // chosen: only stream sockets are made; no caller asks for another type.
  if (type != kStream) return 0;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  handle_ = fd;
  type_ = type;
  peer_ = sockaddr_in{};
  return 1;
}

void CTcpSocket::ShowError(const std::string& text) const {
  ui::ShowWarning(text, owner_);
}

int CTcpSocket::Listen(int port, int backlog) {
  const int fd = Handle();
  if (fd < 0) return 0;
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return 0;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  // chosen: a port outside 0-65535 fails like a bind the system refuses.
  if (!IsPort(port) || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int error = IsPort(port) ? errno : EINVAL;
    ShowError("\nバインドに失敗しました。\nerr:" + std::to_string(error));
    return 0;
  }
  if (listen(fd, backlog) != 0) {
    ShowError("\nlisten()に失敗しました。\n");
    return 0;
  }
  return 1;
}

int CTcpSocket::Accept(CTcpSocket& client) { return AcceptWaiting(client, milliseconds(0), false); }

int CTcpSocket::AcceptWaiting(CTcpSocket& client, milliseconds timeout, bool filter) {
  // chosen: a client that holds a socket already is not filled (its handle
  // would be lost); nothing is accepted then.
  if (&client == this || client.Handle() >= 0) return 0;
  int fd = -1;
  {
    std::lock_guard lock(mutex_);
    if (handle_ < 0) return 0;
    fd = handle_;
    ++accepting_;
  }
  // The handle stays open until the last accept on it has returned, even when
  // Close runs meanwhile (it shuts the socket down, which wakes the accept).
  int accepted = -1;
  sockaddr_in peer{};
  if (timeout.count() <= 0 || WaitReady(fd, POLLIN, timeout) == Wait::Ready) {
    do {
      socklen_t length = sizeof peer;
      accepted = accept4(fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR && Handle() == fd);
  }
  bool closed = false;
  {
    std::lock_guard lock(mutex_);
    closed = handle_ != fd;
    if (--accepting_ == 0 && deferredClose_ >= 0) {
      close(deferredClose_);
      deferredClose_ = -1;
    }
  }
  if (accepted < 0) return 0;
  if (closed || peer.sin_family != AF_INET || (filter && !AcceptConditionProc(peer))) {
    close(accepted);
    return 0;
  }
  std::lock_guard lock(client.mutex_);
  client.handle_ = accepted;
  client.type_ = type_;
  client.peer_ = peer;
  return 1;
}

int CTcpSocket::Connect(const std::string& host, int port, milliseconds timeout) {
  const int fd = Handle();
  if (fd < 0 || !IsHostText(host) || !IsPort(port)) return 0;
  const bool dotted = platform::IsDottedIpv4(host);
  if (dotted) platform::RemoveArpEntry(host);  // a failure changes nothing

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = dotted ? AI_NUMERICHOST : 0;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return 0;
  sockaddr_in target{};
  bool have = false;
  for (const addrinfo* a = found; a != nullptr && !have; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != nullptr && a->ai_addrlen >= sizeof target) {
      target = *reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      have = true;
    }
  }
  freeaddrinfo(found);
  if (!have) return 0;
  target.sin_port = htons(static_cast<std::uint16_t>(port));
  if (!ConnectWaiting(fd, target, timeout)) return 0;
  std::lock_guard lock(mutex_);
  peer_ = target;
  return 1;
}

int CTcpSocket::Receive(char* buffer, int size) {
  const int fd = Handle();
  if (fd < 0 || buffer == nullptr || size <= 0) return -1;
  while (true) {
    const ssize_t got = recv(fd, buffer, static_cast<std::size_t>(size), 0);
    if (got >= 0) return static_cast<int>(got);
    if (errno != EINTR) return -1;
  }
}

int CTcpSocket::Send(const char* bytes, int length) {
  const int fd = Handle();
  if (fd < 0 || length < 0 || (bytes == nullptr && length > 0)) return -1;
  if (length == 0) return 0;
  while (true) {
    const ssize_t sent = send(fd, bytes, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    if (errno != EINTR) return -1;
  }
}

int CTcpSocket::Read(char* buffer, int size, milliseconds timeout) {
  const int fd = Handle();
  if (fd < 0 || buffer == nullptr || size <= 0) return -1;
  if (timeout.count() > 0) {
    switch (WaitReady(fd, POLLIN, timeout)) {
      case Wait::Ready: break;
      case Wait::TimedOut: return kTimedOut;
      case Wait::Failed: return -1;
    }
  }
  return Receive(buffer, size);
}

int CTcpSocket::Write(const char* bytes, int length) { return Send(bytes, length); }

int CTcpSocket::Close() {
  std::lock_guard lock(mutex_);
  if (handle_ < 0) return 1;
  if (type_ == kStream) shutdown(handle_, SHUT_RDWR);
  if (accepting_ > 0) {
    deferredClose_ = handle_;
  } else {
    close(handle_);
  }
  handle_ = -1;
  return 1;
}

std::string CTcpSocket::GetLocalAddress() const {
  sockaddr_in local{};
  return LocalName(Handle(), local) ? Dotted(local.sin_addr) : std::string();
}

int CTcpSocket::GetLocalPort() const {
  sockaddr_in local{};
  return LocalName(Handle(), local) ? ntohs(local.sin_port) : 0;
}

std::string CTcpSocket::GetPeerAddress() const {
  std::lock_guard lock(mutex_);
  return peer_.sin_family == AF_INET ? Dotted(peer_.sin_addr) : std::string();
}

int CTcpSocket::GetPeerPort() const {
  std::lock_guard lock(mutex_);
  return peer_.sin_family == AF_INET ? ntohs(peer_.sin_port) : 0;
}

// ---- CTransferSocket ------------------------------------------------------------

int CTransferSocket::AcceptWithTimeout(CTransferSocket& client) {
  return AcceptWaiting(client, kAcceptTimeout, peerFilter_);
}

// chosen: the filter is switched on per socket; a text that is not a dotted
// address still switches it on, so that the socket admits nobody.
int CTransferSocket::SetPeerFilter(const std::string& address) {
  g_AllowedPeerAddress = address;
  peerFilter_ = true;
  return platform::IsDottedIpv4(address) ? 1 : 0;
}

int CTransferSocket::SetKeepAlive(int on) {
  const int fd = Handle();
  if (fd < 0) return 0;
  const int value = on != 0 ? 1 : 0;
  return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0 ? 1 : 0;
}

int CTransferSocket::SetSendTimeout(milliseconds timeout) {
  const int fd = Handle();
  if (fd < 0) return 0;
  const long long ms = timeout.count() > 0 ? timeout.count() : 0;
  const timeval value{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
  return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0 ? 1 : 0;
}
