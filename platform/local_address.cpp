/*
 * Gives this PC's IPv4 addresses as dotted text, from the system's interface list or from the
 * lookup of its own host name. Both ways walk a list that the system allocates, copy out what they
 * need as text and free the list once before returning.
 */
#include "platform/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

std::string Dotted(const sockaddr* address) {
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) return {};
  return text;
}

}  // namespace

std::vector<std::string> LocalIpv4Addresses() {
  std::vector<std::string> addresses;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if ((i->ifa_flags & IFF_UP) == 0) continue;
    std::string text = Dotted(i->ifa_addr);
    // An address set on two interfaces would come twice; empty text means inet_ntop failed.
    if (!text.empty() && std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
      addresses.push_back(text);
    }
  }
  freeifaddrs(list);
  return addresses;
}

std::string HostNameIpv4Address() {
  // Zeroed, with the last byte kept from gethostname, so the name ends in NUL even when it is cut.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return {};
  std::string text;
  for (const addrinfo* a = found; a != nullptr && text.empty(); a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != nullptr) text = Dotted(a->ai_addr);
  }
  freeaddrinfo(found);
  return text;
}

}  // namespace platform
