/*
 * Covers the commands that clear and read port counters, show slot cards, set record flags and
 * report the status of units. The tests type keys, compare the answer line and look at the bytes
 * in the memory image, where a setting may sit under a port code rather than the port number that
 * was typed. Changes limits the comparison to the counters and the flag records; the status tests
 * read the record bytes directly. State carries over from one command to the next unless a test
 * resets it.
 */
#include "engine/handlers/counters_and_unit_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/keypad.h"
#include "handler_cases.h"

namespace {

using engine_test::Change;
using engine_test::Line;
using engine_test::Snapshot;
using engine_test::Type;

// Each entry is the area's name with a byte offset and the new value, listed by rising offset
// within an area. Callers have to build their expected lists in that order.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::ChangesNamed(
      before, {{"g_PortCounters", g_PortCounters, sizeof g_PortCounters},
               {"g_FlagRecords16", g_FlagRecords16, sizeof g_FlagRecords16}});
}

class CountersAndUnitStatusTest : public engine_test::FreshImageTest {};

// ---- 009 ---------------------------------------------------------------------------

// Port codes 1-12, 33-48 and 21-24 in the order of the port numbers 101-132.
std::vector<unsigned> CodesOfPorts(unsigned first, unsigned last) {
  std::vector<unsigned> codes;
  for (unsigned port = first; port <= last; ++port) {
    // The code jumps twice: port 112 is code 12, 113 is 33, 128 is 48 and 129 falls back to 21. A
    // range of ports is therefore not a range of codes.
    codes.push_back(port <= 112 ? port - 100 : port <= 128 ? port - 80 : port - 108);
  }
  return codes;
}

// Checks both the bytes cleared and the state left in the keypad. The codes of a case stand in
// port order because the first one is compared with g_PendingPort; a refused case has no codes and
// expects no pending port.
TEST_F(CountersAndUnitStatusTest, ClearingCounters) {
  struct Case {
    const char* keys;  // without the final "#"
    const char* line;
    std::vector<unsigned> codes;  // the port codes cleared, the pending one first
  };
  const Case cases[] = {
      {"*009101#00", "009=101,-00P", {1}},
      {"*009128#00", "009=128,-00P", {48}},
      {"*009129#00", "009=129,-00P", {21}},
      {"*00910110200", "009=101,102-00P", {1, 2}},
      {"*00910110100", "009=101,101-00P", {1}},
      // ranges walk the ports named, not the codes between theirs
      {"*00911211300", "009=112,113-00P", {12, 33}},
      {"*00910113200", "009=101,132-00P", CodesOfPorts(101, 132)},
      {"*00912713000", "009=127,130-00P", {47, 48, 21, 22}},
      {"*009101#01", "--P", {}},
      {"*00910110201", "--P", {}},
      {"*009000#00", "--P", {}},
      {"*009133#00", "--P", {}},
      {"*009137#00", "--P", {}},
      {"*00910100000", "--P", {}},
      {"*00910113300", "--P", {}},
      // reversed ranges, whichever way their codes run
      {"*00911311200", "--P", {}},
      {"*00913012700", "--P", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    // With a non-zero fill a cleared counter counts as a change; in a freshly reset image it could
    // not be told from an untouched one.
    std::memset(g_PortCounters, 0x11, sizeof g_PortCounters);
    const auto before = Snapshot();
    Type(c.keys);
    // The last key is fed separately because its return value is checked: 1 for a completed clear,
    // 0 for a refusal.
    const std::uint8_t outcome = FeedKey('#');
    EXPECT_EQ(Line(), c.line);
    std::vector<unsigned> codes = c.codes;
    // The copy is sorted, not the case itself. Ports 127 to 130 give 47, 48, 21, 22, while the
    // changes come by offset, with codes 21 and 22 first.
    std::sort(codes.begin(), codes.end());
    std::vector<std::string> cleared;
    for (unsigned code : codes) {
      // A port has four counters of one byte, so code 33 owns bytes 132 to 135.
      for (unsigned i = 0; i < 4; ++i) cleared.push_back(Change("g_PortCounters", 4 * code + i, 0));
    }
    EXPECT_EQ(Changes(before), cleared);
    // A clear leaves key result 5 and the first port's code pending.
    EXPECT_EQ(outcome, codes.empty() ? 0 : 1);
    EXPECT_EQ(g_KeyResult, codes.empty() ? 1 : 5);
    EXPECT_EQ(g_PendingPort, codes.empty() ? 0 : c.codes.front());
  }
}

// Port 113 reads the row of code 33. The four counters are shown as three decimal digits each, up
// to 255. A second port, port 000 and a number beyond the ports are refused.
TEST_F(CountersAndUnitStatusTest, ReadingCounters) {
  const std::uint8_t counters[] = {1, 22, 255, 0};
  std::memcpy(g_PortCounters[33], counters, 4);
  Type("*009113##");
  EXPECT_EQ(Line(), "009=113,-001,022,255,000c");
  Type("*009101##");
  EXPECT_EQ(Line(), "009=101,-000,000,000,000c");
  for (const char* keys : {"*009113114#", "*009000##", "*009169##"}) {
    Type(keys);
    EXPECT_EQ(Line(), "--P") << keys;
  }
}

// ---- 011 ---------------------------------------------------------------------------

TEST_F(CountersAndUnitStatusTest, SlotCardInfo) {
  // Each slot gets its own index as card type, so the number on the line tells which slot was
  // read: 11 shows 007 and therefore stands for slot 7.
  for (unsigned slot = 0; slot < 27; ++slot) g_SlotCardTypesCopy[slot] = static_cast<std::uint8_t>(slot);
  struct Case {
    const char* keys;
    const char* line;
  };
  const Case byType[] = {
      {"*01111#", "011=11-007c"}, {"*01112#", "011=12-006c"}, {"*01113#", "011=13-005c"},
      {"*01114#", "011=14-008c"}, {"*01115#", "011=15-010c"}, {"*01116#", "011=16-012c"},
      {"*01117#", "--P"},         {"*01118#", "--P"},         {"*01119#", "--P"},
      {"*01110#", "--P"},         {"*01139#", "--P"},         {"*01140#", "--P"},
  };
  for (const Case& c : byType) {
    Type(c.keys);
    EXPECT_EQ(Line(), c.line) << c.keys;
  }
  // Card type 31: the kinds of the slot's four ports.
  g_SlotCardTypesCopy[6] = 31;
  const std::uint8_t kinds[] = {1, 22, 3, 255};
  // The kinds lie four to a slot, so slot 6, typed as 12, starts at index 24. Just card type 31
  // shows them; other types, 0xFF included, show the type itself.
  std::memcpy(&g_PortKinds[6 * 4], kinds, 4);
  Type("*01112#");
  EXPECT_EQ(Line(), "011=12-001,022,003,255c");
  g_SlotCardTypesCopy[6] = 0xFF;
  Type("*01112#");
  EXPECT_EQ(Line(), "011=12-255c");
  // Read only: entry goes on at the slot number.
  Type("13#");
  EXPECT_EQ(Line(), "011=13-005c");
}

// ---- 016 ---------------------------------------------------------------------------

TEST_F(CountersAndUnitStatusTest, RecordFlags) {
  struct Case {
    const char* keys;
    const char* line;
    unsigned first;  // records set, 0 for none
    unsigned last;
  };
  const Case cases[] = {
      {"*01603051#", "016=03,05-1P", 3, 5},
      {"*01607#1#", "016=07,-1P", 7, 7},
      {"*01601161#", "016=01,16-1P", 1, 16},
      {"*01616161#", "016=16,16-1P", 16, 16},
      {"*016035#1#", "--P", 0, 0},  // a second number of one digit
      {"*01605031#", "--P", 0, 0},
      {"*01617#1#", "--P", 0, 0},
      {"*01600#1#", "--P", 0, 0},
      {"*01601171#", "--P", 0, 0},
      {"*01603#2#", "--P", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    const auto before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    std::vector<std::string> set;
    // The test for 0 keeps refused cases out of the loop; with first and last both 0 it would
    // otherwise run once and compute an offset from n - 1.
    for (unsigned n = c.first; c.first != 0 && n <= c.last; ++n) {
      set.push_back(Change("g_FlagRecords16", 52 * (n - 1), 0x80));
    }
    EXPECT_EQ(Changes(before), set);
  }

  ResetMemoryImage();
  // Starting from set bits shows that clearing the flag leaves the other seven alone, 0xFF
  // becoming 0x7F. Records 3 and 5 then read as 0 and 1, one inside the cleared range and one
  // beyond it.
  std::memset(g_FlagRecords16, 0xFF, sizeof g_FlagRecords16);
  const auto ones = Snapshot();
  Type("*01602040#");
  EXPECT_EQ(Line(), "016=02,04-0P");
  EXPECT_EQ(Changes(ones), (std::vector<std::string>{Change("g_FlagRecords16", 52, 0x7F),
                                                     Change("g_FlagRecords16", 104, 0x7F),
                                                     Change("g_FlagRecords16", 156, 0x7F)}));
  Type("*01603##");
  EXPECT_EQ(Line(), "016=03,-0c");
  Type("*01605##");
  EXPECT_EQ(Line(), "016=05,-1c");
  Type("*0160305#");
  EXPECT_EQ(Line(), "--P");
}

// ---- 017, 018 ----------------------------------------------------------------------

std::uint8_t& StatusByte(unsigned code) { return g_PortRecords[code - 1].statusBits; }

// Unit 0 uses port code 132, while units 1 and 2 take their codes from g_UnitPortCodes[0] and [1].
// The flag is bit 7, so 0x03 becomes 0x83 and returns to 0x03 with the low bits kept. Unit 3 and
// value 2 are refused.
TEST_F(CountersAndUnitStatusTest, UnitStatusFlag) {
  StatusByte(132) = 0x03;
  Type("*017001#");
  EXPECT_EQ(Line(), "017=00-1P");
  EXPECT_EQ(StatusByte(132), 0x83);
  Type("*01700#");
  EXPECT_EQ(Line(), "017=00-1c");
  Type("*017000#");
  EXPECT_EQ(StatusByte(132), 0x03);
  Type("*01700#");
  EXPECT_EQ(Line(), "017=00-0c");

  // Units 1 and 2 are refused while their port codes are 0.
  for (const char* keys : {"*017011#", "*017021#", "*01701#", "*017031#", "*017002#"}) {
    Type(keys);
    EXPECT_EQ(Line(), "--P") << keys;
  }
  g_UnitPortCodes[0] = 5;
  g_UnitPortCodes[1] = 200;  // no port record
  Type("*017011#");
  EXPECT_EQ(Line(), "017=01-1P");
  EXPECT_EQ(StatusByte(5), 0x80);
  Type("*017021#");
  EXPECT_EQ(Line(), "--P");
}

// The first digit shows bit 1 and the second bit 0, so 0x02 reads as 10 for unit 0. For unit 1 the
// first digit stays 0 even with the byte at 0xFF.
TEST_F(CountersAndUnitStatusTest, UnitStatusBits) {
  struct Case {
    std::uint8_t byte;
    const char* unit0;  // 018 of unit 0 (port code 132)
    const char* unit1;  // of unit 1 (port code 5)
  };
  const Case cases[] = {
      {0x00, "018=00-00c", "018=01-00c"},
      {0x01, "018=00-01c", "018=01-01c"},
      {0x02, "018=00-10c", "018=01-00c"},  // bit 1 only for unit 0
      {0xFF, "018=00-11c", "018=01-01c"},
  };
  Type("*01801#");
  EXPECT_EQ(Line(), "--P");
  g_UnitPortCodes[0] = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    StatusByte(132) = c.byte;
    StatusByte(5) = c.byte;
    Type("*01800#");
    EXPECT_EQ(Line(), c.unit0);
    Type("*01801#");
    EXPECT_EQ(Line(), c.unit1);
  }
  Type("*01803#");
  EXPECT_EQ(Line(), "--P");
}

}  // namespace
