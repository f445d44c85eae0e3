/*
 * Deletes one IPv4 address from the kernel's neighbour table with an ioctl on a short-lived
 * datagram socket. RemoveArpEntry goes through CurrentArpTable, which picks the table in the
 * shared g_installed pointer or, when that is null, the kernel's. ScopedArpTable swaps this
 * pointer and puts the old one back, so nested scopes must end in reverse order.
 */
#include "platform/arp.h"

#include <arpa/inet.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

namespace platform {
namespace {

class KernelArpTable : public ArpTable {
 public:
  // SIOCDARP without a device name: the kernel finds the interface by the
  // route to the address. Needs CAP_NET_ADMIN; every failure answers false.
  bool RemoveEntry(const std::string& dottedAddress) override {
    in_addr address{};
    if (!IsDottedIpv4(dottedAddress)) return false;
    inet_pton(AF_INET, dottedAddress.c_str(), &address);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    arpreq request{};
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr = address;
    // arp_pa is a generic sockaddr, so the IPv4 form is copied into it byte by byte.
    std::memcpy(&request.arp_pa, &target, sizeof target);
    const bool removed = ioctl(fd, SIOCDARP, &request) == 0;
    close(fd);
    return removed;
  }
};

std::atomic<ArpTable*> g_installed{nullptr};

}  // namespace

bool IsDottedIpv4(std::string_view text) {
  if (text.empty() || text.size() > 15 || text.find('\0') != std::string_view::npos) return false;
  in_addr address{};
  return inet_pton(AF_INET, std::string(text).c_str(), &address) == 1;
}

ArpTable& SystemArpTable() {
  static KernelArpTable table;
  return table;
}

ArpTable& CurrentArpTable() {
  ArpTable* installed = g_installed.load();
  return installed ? *installed : SystemArpTable();
}

ScopedArpTable::ScopedArpTable(ArpTable& table) : previous_(g_installed.exchange(&table)) {}

ScopedArpTable::~ScopedArpTable() { g_installed.store(previous_); }

bool RemoveArpEntry(const std::string& dottedAddress) {
  return CurrentArpTable().RemoveEntry(dottedAddress);
}

}  // namespace platform
