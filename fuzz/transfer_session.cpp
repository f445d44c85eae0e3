// A whole transfer with a main unit on the loopback interface whose every
// byte comes from the input: its answer to connection.xml (status line,
// header lines, Content-Length and body, the document checked), then on its
// connection back to the PC the requests for file_list.xml and the files, and
// in a read its answers with the documents. The unit sends its bytes at once
// and then half-closes, so that the session never waits for more; it reads
// what the PC sends until the PC closes.
//
// Input: byte 0 bit 0 picks the read (else the write); bytes 1-2 the length
// of the answer to connection.xml (low byte first); that answer; the rest is
// what the unit sends on its connection back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "platform/arp.h"
#include "platform/clock.h"
#include "transfer/device_session.h"
#include "ui/scripted/scripted_ui.h"

namespace {

constexpr int kWaitMs = 5000;

class NoArpTable : public platform::ArpTable {
 public:
  bool RemoveEntry(const std::string&) override { return false; }
};

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, kWaitMs) > 0;
}

// Reads until the peer closes (or nothing comes for kWaitMs); with untilHead
// only up to the end of the first head.
void Drain(int fd, bool untilHead) {
  std::string got;
  char buffer[4096];
  while (Readable(fd)) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    got.append(buffer, static_cast<std::size_t>(n));
    if (untilHead && got.find("\r\n\r\n") != std::string::npos) return;
  }
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The unit's listening socket on a free loopback port.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = 0;
  Listener() {
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 2) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }
};

void RunUnit(const Listener& listener, const CDeviceSession& session, std::string_view deviceInfo,
             std::string_view back) {
  if (!Readable(listener.fd)) return;
  const int pc = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (pc < 0) return;
  Drain(pc, true);  // the request for connection.xml
  SendAll(pc, deviceInfo);
  shutdown(pc, SHUT_WR);
  // The session listens before it asks for connection.xml.
  const int port = session.ListeningPortInUse();
  const int unit = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in target = Loopback(port);
  if (port != 0 && connect(unit, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
    SendAll(unit, back);
    shutdown(unit, SHUT_WR);
    Drain(unit, false);
  }
  close(unit);
  Drain(pc, false);
  close(pc);
}

// The data folder with the files that a write sends, written anew for every
// input (a read replaces them).
const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = fuzz::ScratchFolder() / "data";
  std::filesystem::create_directories(folder);
  for (const char* name : {"ThreeEntrySysTan.txt", "PhoneBookTelTan.txt"}) {
    std::filesystem::copy_file(std::filesystem::path(VX_DIRECTORY_DATA) / name,
                               folder / (name[0] == 'T' ? "sys-tan.txt" : "tel-tan.txt"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool read = (data[0] & 1) != 0;
  const std::size_t infoLength = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string_view deviceInfo = fuzz::Bytes(data + 3, infoLength);
  const std::string_view back = fuzz::Bytes(data + 3 + infoLength, size - 3 - infoLength);

  platform::ManualClock clock;
  platform::ScopedClock scopedClock(clock);
  NoArpTable arp;
  platform::ScopedArpTable scopedArp(arp);
  ui::ScriptedUi ui;  // answers every box by dismissing it

  Listener listener;
  CDeviceSession session({}, 0);
  session.SetDataFolder(DataFolder().string());
  session.SetMainUnitAddress("127.0.0.1", listener.port);
  session.SetPassword("1234");
  std::thread unit([&] { RunUnit(listener, session, deviceInfo, back); });
  if (read) {
    session.Download(0);
  } else {
    session.Upload(0);
  }
  unit.join();
  return 0;
}
