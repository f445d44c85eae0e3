/*
 * Checks settings that are chosen by an index typed after the setting number, many of them packed
 * as a few bits into a shared byte. The tests type whole key sequences and compare the line shown
 * and the bytes that changed, first on a zero image and then on one filled with ones, which shows
 * the bits a write must leave alone. Refused input shows "--P" and changes nothing. Setting 615,
 * which keeps numbers of up to 16 digits in banks, has its own tests for storing, reading and
 * clearing.
 */
#include "engine/handlers/indexed_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::ExpectLines;
using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::ShownLine;
using engine_test::Type;

// Item i at 16(i - 1) of g_ItemQuadRecords; key k at 4(k - 1) of g_Rows694;
// record n at 39n of g_ExternalRecords; bank b at 262b of g_BankRecords262.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_Nibbles314", g_Nibbles314, sizeof g_Nibbles314},
    {"g_ItemQuadRecords", g_ItemQuadRecords, sizeof g_ItemQuadRecords},
    {"g_Rows694", g_Rows694, sizeof g_Rows694},
    {"g_ExternalRecords", g_ExternalRecords, sizeof g_ExternalRecords},
    {"g_Nibbles820", g_Nibbles820, sizeof g_Nibbles820},
    {"g_BankRecords262", g_BankRecords262, sizeof g_BankRecords262},
};

class IndexedSettingsTest : public engine_test::FreshImageTest {};

// Each case lists the keys, the line shown and the bytes expected to change, as area, decimal
// offset and new value. Cases do not build on each other: 682 expects 0x06 in byte 33 although the
// 691 case before it put 0x60 there.
TEST_F(IndexedSettingsTest, Writes) {
  // Settings 691 and 682 share byte 1 of an item, 691 in the high half and 682 in the low half.
  // Item 3 starts at 32, so 6 and then 5 give byte 33 = 0x65. For 684, two keys share an item:
  // keys 5 and 6 both lead to byte 11 of item 3, offset 43. With 683 = 2 in the lowest bits, that
  // makes 4 + 8 + 2 = 0x0E.
  RunKeyCases(
      {
          {"*314110#", "314=1-10P", {"g_Nibbles314+0=0x0A"}},
          {"*314311#", "314=3-11P", {"g_Nibbles314+2=0x0B"}},
          {"*69136#", "691=3-6P", {"g_ItemQuadRecords+33=0x60"}},
          {"*68236#", "682=3-6P", {"g_ItemQuadRecords+33=0x06"}},
          {"*69136#*68235#", "682=3-5P", {"g_ItemQuadRecords+33=0x65"}},
          {"*685290#", "685=2-90P", {"g_ItemQuadRecords+26=0x5A"}},
          {"*685499#", "685=4-99P", {"g_ItemQuadRecords+58=0x63"}},
          {"*694407#", "694=4-07P", {"g_Rows694+12=0x07"}},
          {"*695448#", "695=4-48P", {"g_Rows694+13=0x30"}},
          {"*68343#", "683=4-3P", {"g_ItemQuadRecords+59=0x03"}},
          // 684: key 5 is bit 2, key 6 bit 3 of item 3; 683 keeps both
          {"*68451#", "684=5-1P", {"g_ItemQuadRecords+43=0x04"}},
          {"*68461#", "684=6-1P", {"g_ItemQuadRecords+43=0x08"}},
          {"*68451#*68461#*68332#", "683=3-2P", {"g_ItemQuadRecords+43=0x0E"}},
          {"*68411#", "684=1-1P", {"g_ItemQuadRecords+11=0x04"}},
          {"*68481#", "684=8-1P", {"g_ItemQuadRecords+59=0x08"}},
          // 9227 and 9229 share byte 4 of an external record
          {"*922736#", "9227=3-6P", {"g_ExternalRecords+121=0x06"}},
          {"*922736#*922937#", "9229=3-7P", {"g_ExternalRecords+121=0x76"}},
          {"*692107#", "692=1-07P", {"g_ItemQuadRecords+12=0x07"}},
          {"*82097#", "820=9-7P", {"g_Nibbles820+8=0x07"}},
          {"*82107#", "821=0-7P", {"g_ExternalRecords+37=0x07"}},
          {"*927234#", "9272=3,4P", {"g_MiscOptionBytes+9=0x43"}},
          {"*9307215#", "9307=2,15P", {"g_SystemOptions+10=0x0F", "g_MiscOptionBytes+0=0x80"}},
      },
      kAreas);
}

TEST_F(IndexedSettingsTest, WritesKeepTheOtherBits) {
  // Starting from 0xFF, the result shows how wide each field is. 691 = 0 gives 0x8F, so only bits
  // 4-6 are written and bit 7 stays. 9272 = 0,1 gives 0x9C: the first value goes to bits 0-1, the
  // second to bits 4-6, and bits 2, 3 and 7 stay.
  RunKeyCases(
      {
          {"*314105#", "314=1-05P", {"g_Nibbles314+0=0xF5"}},
          {"*69130#", "691=3-0P", {"g_ItemQuadRecords+33=0x8F"}},
          {"*68231#", "682=3-1P", {"g_ItemQuadRecords+33=0xF9"}},
          {"*68330#", "683=3-0P", {"g_ItemQuadRecords+43=0xFC"}},
          {"*68450#", "684=5-0P", {"g_ItemQuadRecords+43=0xFB"}},
          {"*68460#", "684=6-0P", {"g_ItemQuadRecords+43=0xF7"}},
          {"*692101#", "692=1-01P", {"g_ItemQuadRecords+12=0xF1"}},
          {"*694100#", "694=1-00P", {"g_Rows694+0=0xF0"}},
          {"*922730#", "9227=3-0P", {"g_ExternalRecords+121=0xF8"}},
          {"*922930#", "9229=3-0P", {"g_ExternalRecords+121=0x8F"}},
          {"*82010#", "820=1-0P", {"g_Nibbles820+0=0xF8"}},
          {"*927201#", "9272=0,1P", {"g_MiscOptionBytes+9=0x9C"}},
          {"*9307000#", "9307=0,00P", {"g_SystemOptions+10=0xF0", "g_MiscOptionBytes+0=0x3F"}},
      },
      kAreas, [] {
        // Runs anew for each case, since both 691 and 682 expect to find byte 33 at 0xFF.
        std::memset(g_Nibbles314, 0xFF, sizeof g_Nibbles314);
        std::memset(g_ItemQuadRecords, 0xFF, sizeof g_ItemQuadRecords);
        std::memset(g_Rows694, 0xFF, sizeof g_Rows694);
        std::memset(g_ExternalRecords, 0xFF, sizeof g_ExternalRecords);
        std::memset(g_Nibbles820, 0xFF, sizeof g_Nibbles820);
        // Setting 9307 is split over two areas: the first value goes to the top two bits of byte 0
        // here, the second to the low half of g_SystemOptions[10].
        g_MiscOptionBytes[0] = g_MiscOptionBytes[9] = 0xFF;
        g_SystemOptions[10] = 0xFF;
      });
}

TEST_F(IndexedSettingsTest, Refusals) {
  // The limits can depend on the index: 11 is refused for keys 1 and 2 of 314 but accepted for key
  // 3. They can also have gaps: 685 takes 90 and 99 but none of the values tried in between.
  RunKeyCases(
      {
          {"*314111#", "--P", {}},   // keys 1, 2: 01..10
          {"*314211#", "--P", {}},
          {"*314312#", "--P", {}},
          {"*314100#", "--P", {}},
          {"*314501#", "--P", {}},
          {"*314001#", "--P", {}},
          {"*69117#", "--P", {}},
          {"*69151#", "--P", {}},
          {"*68210#", "--P", {}},    // 1..6
          {"*68217#", "--P", {}},
          {"*685195#", "--P", {}},   // 91..98
          {"*685191#", "--P", {}},
          {"*685198#", "--P", {}},
          {"*685100#", "--P", {}},
          {"*694108#", "--P", {}},
          {"*695100#", "--P", {}},
          {"*695149#", "--P", {}},
          {"*68314#", "--P", {}},
          {"*68491#", "--P", {}},    // keys 1..8
          {"*68401#", "--P", {}},
          {"*68412#", "--P", {}},
          {"*922747#", "--P", {}},   // records 0..3
          {"*922707#", "--P", {}},
          {"*922938#", "--P", {}},
          {"*692100#", "--P", {}},
          {"*692108#", "--P", {}},
          {"*82007#", "--P", {}},    // keys 1..9
          {"*82018#", "--P", {}},
          {"*82148#", "--P", {}},
          {"*927240#", "--P", {}},   // a 0..3, b 1..4
          {"*927200#", "--P", {}},
          {"*927215#", "--P", {}},
          {"*9307300#", "--P", {}},  // a 0..2, b 00..15
          {"*9307016#", "--P", {}},
      },
      kAreas);
}

TEST_F(IndexedSettingsTest, Reads) {
  // Leaving out the value turns the same keys into a read, and the line then ends in "c" instead
  // of "P". Reading 684 key 5 right after key 6 was set must show 0, although both keys use the
  // same byte.
  const ShownLine reads[] = {
      {"*314311#*3143#", "314=3-11c"},   {"*69136#*6913#", "691=3-6c"},
      {"*68235#*6823#", "682=3-5c"},     {"*685290#*6852#", "685=2-90c"},
      {"*694407#*6944#", "694=4-07c"},   {"*695448#*6954#", "695=4-48c"},
      {"*68343#*6834#", "683=4-3c"},     {"*68461#*6846#", "684=6-1c"},
      {"*6845#", "684=5-0c"},            {"*922736#*92273#", "9227=3-6c"},
      {"*692107#*6921#", "692=1-07c"},   {"*927234#*9272#", "9272=3,4c"},
      {"*9307215#*9307#", "9307=2,15c"}, {"*82097#*8209#", "820=9-7c"},
      {"*82107#*8210#", "821=0-7c"},     {"*922937#*92293#", "9229=3-7c"},
      {"*6910#", "--P"},                 {"*9227" "4#", "--P"},
      {"*8200#", "--P"},                 {"*6849#", "--P"},
  };
  ExpectLines(reads);
}

TEST_F(IndexedSettingsTest, FactoryValuesRead) {
  // The other tests count on zeros in these areas. Here the start-up values are put in first.
  InitMemoryImage();
  const ShownLine reads[] = {
      {"*9272#", "9272=1,1c"}, {"*6851#", "685=1-90c"}, {"*6824#", "682=4-2c"},
      {"*6923#", "692=3-01c"}, {"*3144#", "314=4-10c"}, {"*6952#", "695=2-01c"},
  };
  ExpectLines(reads);
}

// ---- 615 -------------------------------------------------------------------------

TEST_F(IndexedSettingsTest, BankEntryNumbers) {
  // Two digits go into a byte, the first in the high half, and the digit 0 is stored as A, so "90"
  // becomes 0x9A and "00" becomes 0xAA. A zero half means no digit, which is why an entry never
  // written reads back as an empty number.
  RunKeyCases(
      {
          // bank 3, entry 7 at 262 x 3 + 22 + 12 x 6
          {"*61503071234567890123456#", "615=03,07-1234567890123456P",
           {"g_BankRecords262+880=0x12", "g_BankRecords262+881=0x34", "g_BankRecords262+882=0x56",
            "g_BankRecords262+883=0x78", "g_BankRecords262+884=0x9A", "g_BankRecords262+885=0x12",
            "g_BankRecords262+886=0x34", "g_BankRecords262+887=0x56"}},
          {"*615110112#", "615=11,01-12P", {"g_BankRecords262+2904=0x12"}},
          {"*615032000#", "615=03,20-00P", {"g_BankRecords262+1036=0xAA"}},
          {"*615030012#", "--P", {}},  // entry 00 only clears
          {"*615030010#", "--P", {}},
          {"*615120112#", "--P", {}},
          {"*615000112#", "--P", {}},
          {"*615032112#", "--P", {}},
      },
      kAreas);
  // 16 digits and the "c" fill the line's 27 cells.
  const ShownLine reads[] = {
      {"*61503071234567890123456#*6150307#", "615=03,07-1234567890123456c"},
      {"*61503081#*6150308#", "615=03,08-1c"},
      {"*6150309#", "615=03,09-c"},
      {"*6150300#", "--P"},
      {"*6151201#", "--P"},
  };
  ExpectLines(reads);
}

// Bank b's entry numbers, then its entry bytes 8-9, as 0 / non-0 per byte.
std::string BankBytes(unsigned b) {
  // The result has 10 characters per entry, 200 in all, so entry e starts at position 10(e - 1).
  // The 22 bytes before the first entry and the last 2 bytes of each entry are not looked at.
  std::string bytes;
  for (unsigned e = 1; e <= 20; ++e) {
    const std::uint8_t* entry = &g_BankRecords262[b][22 + 12 * (e - 1)];
    for (unsigned i = 0; i < 10; ++i) bytes += entry[i] != 0 ? '1' : '0';
  }
  return bytes;
}

TEST_F(IndexedSettingsTest, BankEntryNumberClears) {
  // A non-zero filler, so that each cleared byte turns its '1' into a '0'.
  const auto filled = [] { std::memset(g_BankRecords262, 0x11, sizeof g_BankRecords262); };
  std::string all(200, '1'), numbersCleared, entry7Cleared = all;
  // Clearing a number empties its 8 bytes and leaves bytes 8-9 of the entry alone.
  for (unsigned e = 0; e < 20; ++e) numbersCleared += "0000000011";
  // Entry 7 begins at character 10 x 6 = 60, and its number takes 8 characters.
  entry7Cleared.replace(60, 8, "00000000");

  filled();
  // A single 0 as the number means clear, whereas "00" stores two zero digits. With entry 00 it
  // clears the numbers of the whole bank.
  Type("*61503000#");
  EXPECT_EQ(Line(), "615=03,00-0P");
  EXPECT_EQ(BankBytes(3), numbersCleared);
  // The neighbouring banks show that the clearing stops at both ends of bank 3.
  EXPECT_EQ(BankBytes(2), all);
  EXPECT_EQ(BankBytes(4), all);

  // Filled again because the first clear emptied the numbers of bank 3, entry 7 included.
  filled();
  Type("*61503070#");
  EXPECT_EQ(Line(), "615=03,07-0P");
  EXPECT_EQ(BankBytes(3), entry7Cleared);
}

}  // namespace
