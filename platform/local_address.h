#pragma once
// This PC's own IPv4 addresses.

#include <string>
#include <vector>

namespace platform {

// The dotted IPv4 address of every network interface that is up, the
// loopback interface included, each once, in the order the system lists them.
std::vector<std::string> LocalIpv4Addresses();

// The first IPv4 address that the lookup of this PC's own host name gives;
// empty when the host name or its lookup fails or gives no IPv4 address.
std::string HostNameIpv4Address();

}  // namespace platform
