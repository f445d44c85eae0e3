/*
 * Checks which strings pass as dotted IPv4 addresses, what the system ARP table answers when there
 * is no entry to remove, and how a scoped table takes the place of the system one. RemoveArpEntry
 * works on the installed table, so a recording table shows what it was given without touching the
 * machine.
 */
#include "platform/arp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsDottedIpv4, TakesFourDecimalNumbersOnly) {
  struct Case {
    std::string text;
    bool dotted;
  };
  const Case cases[] = {
      {"192.168.0.1", true},   {"0.0.0.0", true},        {"255.255.255.255", true},
      {"256.1.1.1", false},    {"1.2.3", false},         {"1.2.3.4.5", false},
      {"01.2.3.4", false},     {"1.2.3.4 ", false},      {" 1.2.3.4", false},
      {"1..3.4", false},       {"a.b.c.d", false},       {"localhost", false},
      {"", false},             {"1.2.3.-4", false},
      {"0x7f.0.0.1", false},   {"1.2.3.4;x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsDottedIpv4(c.text), c.dotted) << c.text;
  }
  // The explicit length of 8 keeps the NUL after the seven visible characters; without it the
  // string would end there and be a valid address.
  EXPECT_FALSE(platform::IsDottedIpv4(std::string("1.2.3.4\0", 8)));
}

TEST(SystemArpTable, FailsSilentlyWhenThereIsNothingToRemove) {
  // The loopback interface keeps no ARP entries, so nothing real is touched.
  EXPECT_FALSE(platform::SystemArpTable().RemoveEntry("127.0.0.2"));
  EXPECT_FALSE(platform::SystemArpTable().RemoveEntry("not an address"));
  EXPECT_FALSE(platform::SystemArpTable().RemoveEntry(""));
}

class Recording : public platform::ArpTable {
 public:
  bool RemoveEntry(const std::string& dottedAddress) override {
    last = dottedAddress;
    return true;
  }
  std::string last;
};

TEST(ScopedArpTable, ReplacesTheTableForItsLifetime) {
  Recording table;
  {
    // The table is installed by address, so it has to outlive this scope.
    platform::ScopedArpTable scoped(table);
    EXPECT_EQ(&platform::CurrentArpTable(), &table);
    EXPECT_TRUE(platform::RemoveArpEntry("10.0.0.1"));
    EXPECT_EQ(table.last, "10.0.0.1");
  }
  EXPECT_EQ(&platform::CurrentArpTable(), &platform::SystemArpTable());
}

}  // namespace
