#pragma once
// Blocking IPv4 stream sockets. CTcpSocket carries the browser editor's
// connections and is the base of CTransferSocket, which adds what the transfer
// with the main unit needs: an accept that gives up after kAcceptTimeout and
// admits only the main unit, and TCP keep-alive. Line and body input and
// output come from CByteStream, which the socket implements.
//
// A socket object is used by one thread at a time, with one exception: Close
// from another thread makes an Accept blocked on the listening socket return
// 0 (the browser editor's accept loop ends that way).

#include <netinet/in.h>

#include <chrono>
#include <mutex>
#include <string>

#include "transfer/byte_stream.h"
#include "ui/dialog.h"

// The address (dotted IPv4 text) that a listening CTransferSocket with a peer
// filter admits; SetPeerFilter sets it.
inline std::string g_AllowedPeerAddress;

// The admission test of a filtered accept: the caller's address, as dotted
// text, equals g_AllowedPeerAddress.
bool AcceptConditionProc(const sockaddr_in& caller);

class CTcpSocket : public CByteStream {
 public:
  // The one socket type that Create takes: a stream socket.
  static constexpr int kStream = 1;

  // The socket library needs no start or stop here; both answer 0.
  static int Startup();
  static int Cleanup();

  CTcpSocket() = default;
  ~CTcpSocket() override;
  CTcpSocket(const CTcpSocket&) = delete;
  CTcpSocket& operator=(const CTcpSocket&) = delete;

  // 1 when a socket of the type was opened; 0 when one is open already or the
  // type is not kStream.
  int Create(int type = kStream);
  // Address reuse, bind to any local address at the port (0: any free port),
  // listen. A failed bind or listen shows its message box, owned by the owner
  // window. 1 listening, 0 not.
  int Listen(int port, int backlog);
  // Blocks until a connection arrives; client (without a handle of its own)
  // takes the new handle, the peer address and this socket's type. 1 / 0.
  int Accept(CTcpSocket& client);
  // host: a dotted IPv4 address or a host name (letters, digits, "-", ".");
  // any other text answers 0 at once. A dotted address first has its ARP
  // entry removed. Connects to the first IPv4 address of the host, waiting at
  // most timeout for the connection to stand (zero: the system's own limit).
  // 1 / 0.
  int Connect(const std::string& host, int port, std::chrono::milliseconds timeout = {});
  // One receive of at most size bytes: the count, 0 when the peer closed, -1.
  int Receive(char* buffer, int size);
  // One send: the count sent, -1 on error.
  int Send(const char* bytes, int length);
  // Shuts both directions down and closes; 1 always.
  int Close();

  // This end's address (dotted) and port; empty text and 0 when unknown.
  std::string GetLocalAddress() const;
  int GetLocalPort() const;
  // The address (dotted) and port of the peer of Accept or Connect.
  std::string GetPeerAddress() const;
  int GetPeerPort() const;
  void SetOwnerWindow(ui::Window owner) { owner_ = owner; }
  // The system socket, -1 when there is none.
  int Handle() const;

  int Read(char* buffer, int size, std::chrono::milliseconds timeout) override;
  int Write(const char* bytes, int length) override;

 protected:
  // Accept, waiting at most timeout (zero: without limit); with filter, a peer
  // that AcceptConditionProc refuses is closed at once and the answer is 0.
  int AcceptWaiting(CTcpSocket& client, std::chrono::milliseconds timeout, bool filter);

 private:
  void ShowError(const std::string& text) const;

  mutable std::mutex mutex_;  // handle_ against a Close from another thread
  int handle_ = -1;
  int type_ = 0;
  sockaddr_in peer_{};
  ui::Window owner_{};
  int accepting_ = 0;       // Accept calls inside the system's accept
  int deferredClose_ = -1;  // handle closed by the last of them to return
};

class CTransferSocket : public CTcpSocket {
 public:
  static constexpr std::chrono::seconds kAcceptTimeout{10};

  // Waits up to kAcceptTimeout for a connection; with a peer filter set, only
  // the address of g_AllowedPeerAddress is admitted, any other connection is
  // closed at once. Fills client as Accept does. 1 / 0.
  int AcceptWithTimeout(CTransferSocket& client);
  // g_AllowedPeerAddress := address; from now on this socket admits only that
  // peer. Answers 0 when the text is not a dotted IPv4 address: the filter is
  // set all the same and then admits nobody.
  int SetPeerFilter(const std::string& address);
  // SO_KEEPALIVE on (on != 0) or off; 1 set, 0 not.
  int SetKeepAlive(int on);
  // Every later send waits at most timeout for room in the system's buffer
  // (SO_SNDTIMEO; zero: without limit); one that runs out answers the bytes it
  // got out, or -1. 1 set, 0 not.
  int SetSendTimeout(std::chrono::milliseconds timeout);

 private:
  bool peerFilter_ = false;
};
