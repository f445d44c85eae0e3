#pragma once
// The system's neighbour (ARP) table: the entry of one IPv4 address is
// removed before each connection to the main unit, so that a unit that has
// changed its hardware address is reached at once. Tests install a table of
// their own to see which removals were asked for.

#include <string>
#include <string_view>

namespace platform {

// Exactly four decimal numbers 0-255 separated by dots, without leading zeros.
bool IsDottedIpv4(std::string_view text);

class ArpTable {
 public:
  virtual ~ArpTable() = default;
  // Removes the entry of the dotted IPv4 address; false when none was removed
  // (no such entry, no permission, not a dotted address).
  virtual bool RemoveEntry(const std::string& dottedAddress) = 0;
};

// The kernel's table, through its own interface (no command line).
ArpTable& SystemArpTable();

// The table that the program uses: SystemArpTable() unless a ScopedArpTable
// is alive.
ArpTable& CurrentArpTable();

// Installs a table for its lifetime (tests); restores the previous one after.
class ScopedArpTable {
 public:
  explicit ScopedArpTable(ArpTable& table);
  ~ScopedArpTable();
  ScopedArpTable(const ScopedArpTable&) = delete;
  ScopedArpTable& operator=(const ScopedArpTable&) = delete;

 private:
  ArpTable* previous_;
};

// CurrentArpTable().RemoveEntry(dottedAddress).
bool RemoveArpEntry(const std::string& dottedAddress);

}  // namespace platform
