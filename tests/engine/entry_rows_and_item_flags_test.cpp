/*
 * Types keypad entries into the engine and checks the line they leave and, for writes, the bytes
 * they change in the memory image. Tables hold the plain cases, while separate tests cover clears,
 * moves and neighbouring bits. All tests work on one global image: those that need factory values
 * load them with InitMemoryImage, and the write table counts on zeros at the start of each case.
 * In the expected lines an accepted write ends in P and a read in c.
 */
#include "engine/handlers/entry_rows_and_item_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using namespace engine_test;

// Reports what changed since the snapshot in the same strings that Entry, Grid, LineByte and Item
// build, so expected and actual sets compare directly. An area that a new case writes has to be
// listed here before its changes can be expected.
Changes AreaChanges(const std::vector<std::uint8_t>& before) {
  return ChangesIn(before, {{"g_EntryRows64", g_EntryRows64, sizeof g_EntryRows64},
                            {"g_ThreeDigitGrid", g_ThreeDigitGrid, sizeof g_ThreeDigitGrid},
                            {"g_LineRecords16", g_LineRecords16, sizeof g_LineRecords16},
                            {"g_ItemRecords", g_ItemRecords, sizeof g_ItemRecords}});
}

// Byte b of entry n's row (n 1..64, 20 bytes a row).
std::string Entry(unsigned n, unsigned b, unsigned value) {
  // Entries count from 1, so n must not be 0. Byte 12 of entry 64 is offset 20 x 63 + 12 = 1272.
  return Change("g_EntryRows64", 20 * (n - 1) + b, value);
}
// Byte b of row r of group g of the grid (192 bytes a group, 12 a row).
std::string Grid(unsigned g, unsigned r, unsigned b, unsigned value) {
  // Groups count from 0 here but from 1 on the keypad: the entry 4,01,1 reaches Grid(3, 1, 0),
  // offset 192 x 3 + 12 x 1 = 588.
  return Change("g_ThreeDigitGrid", 192 * g + 12 * r + b, value);
}
std::string LineByte(unsigned n, unsigned b, unsigned value) {
  return Change("g_LineRecords16", 16 * (n - 1) + b, value);
}
// Byte b of item n's 12-byte row, n from 1: byte 7 of item 48 is offset 12 x 47 + 7 = 571.
std::string Item(unsigned n, unsigned b, unsigned value) {
  return Change("g_ItemRecords", 12 * (n - 1) + b, value);
}

using EntryRowsTest = FreshImageTest;

// The expected bytes assume zeros before each case, which is why storing 000 lists no change.
// Words go low byte first: 998 is 0x03E6, so 0xE6 precedes 0x03. Dial digits pack two to a byte,
// high nibble first, with the digit 0 kept as 0xA and zero nibbles after the last digit: 123 gives
// 0x12 0x30, a lone 0 gives 0xA0. Circuit ports are stored as codes: 105 as 5, but 113 as 33 and
// 128 as 48.
const KeysCase kWrites[] = {
    // 9317: entry, column, a word at byte 6 + 2 x column
    {"*9317011123#", "9317=01,1-123P", {Entry(1, 8, 0x7B)}},
    {"*9317643998#", "9317=64,3-998P", {Entry(64, 12, 0xE6), Entry(64, 13, 0x03)}},
    {"*9317012002#", "9317=01,2-002P", {Entry(1, 10, 0x02)}},
    {"*9317012000#", "9317=01,2-000P", {}},
    // 9315: a, b, c, a word at byte 2(c - 1) of row b of group a - 1
    {"*93151133002#", "9315=1,13,3-002P", {Grid(0, 13, 4, 0x02)}},
    {"*93154011998#", "9315=4,01,1-998P", {Grid(3, 1, 0, 0xE6), Grid(3, 1, 1, 0x03)}},
    {"*93152072500#", "9315=2,07,2-500P", {Grid(1, 7, 2, 0xF4), Grid(1, 7, 3, 0x01)}},
    // 9316: the value in byte 0, twelve dial digits in bytes 1-6
    {"*931601005123#",
     "9316=01-005,123P",
     {Entry(1, 0, 0x05), Entry(1, 1, 0x12), Entry(1, 2, 0x30)}},
    {"*931664000123456789012#",
     "9316=64-000,123456789012P",
     {Entry(64, 1, 0x12), Entry(64, 2, 0x34), Entry(64, 3, 0x56), Entry(64, 4, 0x78),
      Entry(64, 5, 0x9A), Entry(64, 6, 0x12)}},
    {"*9316022540#", "9316=02-254,0P", {Entry(2, 0, 0xFE), Entry(2, 1, 0xA0)}},
    {"*931602255123#",
     "9316=02-255,123P",
     {Entry(2, 0, 0xFF), Entry(2, 1, 0x12), Entry(2, 2, 0x30)}},
    {"*931600000#", "9316=00-000,P", {}},
    // 042, 043, 678: a nibble of line n
    {"*04203#8#", "042=03,-8P", {LineByte(3, 10, 0x08)}},
    {"*04303#5#", "043=03,-5P", {LineByte(3, 10, 0x50)}},
    {"*67812#3#", "678=12,-3P", {LineByte(12, 9, 0x30)}},
    {"*04201038#",
     "042=01,03-8P",
     {LineByte(1, 10, 0x08), LineByte(2, 10, 0x08), LineByte(3, 10, 0x08)}},
    // 090: the port code of a circuit port
    {"*09003105#", "090=03-105P", {LineByte(3, 1, 0x05)}},
    {"*09001128#", "090=01-128P", {LineByte(1, 1, 0x30)}},
    {"*09012113#", "090=12-113P", {LineByte(12, 1, 0x21)}},
    {"*09003000#", "090=03-000P", {}},
    {"*09000000#", "090=00-000P", {}},
    // item flags: the mask bits of byte 7 or 11
    {"*32101#1#", "321=01,-1P", {Item(1, 7, 0x80)}},
    {"*35948#1#", "359=48,-1P", {Item(48, 7, 0x01)}},
    {"*929105#1#", "9291=05,-1P", {Item(5, 7, 0x02)}},
    {"*66210#1#", "662=10,-1P", {Item(10, 11, 0x01)}},
    {"*32101031#", "321=01,03-1P", {Item(1, 7, 0x80), Item(2, 7, 0x80), Item(3, 7, 0x80)}},
    {"*929101481#", "9291=01,48-1P", {}},  // filled in below
};

TEST_F(EntryRowsTest, Writes) {
  // Works on a copy because the table is const and its last case still lacks its changes.
  std::vector<KeysCase> cases(std::begin(kWrites), std::end(kWrites));
  // The range 01 to 48 sets bit 0x02 in byte 7 of all 48 items. back() relies on that case staying
  // last in kWrites; a case added after it would receive these changes instead.
  for (unsigned n = 1; n <= 48; ++n) cases.back().changes.insert(Item(n, 7, 0x02));
  ExpectCases(cases, AreaChanges);
}

const char* const kRefused[] = {
    // 9317: 001 and 999, entry 65, columns 0 and 4, entry 00 with a value
    "*9317011001#", "*9317011999#", "*9317651123#", "*9317010123#", "*9317014123#",
    "*9317001123#", "*9317002002#",
    // 9315: 000, 001, 999, a 0/5, b 00/14, c 0/4
    "*93151011000#", "*93151011001#", "*93151011999#", "*93150011123#", "*93155011123#",
    "*93151001123#", "*93151141123#", "*93151010123#", "*93151014123#",
    // 9316: a value without digits, entry 00 with data, entry 65, values above 255
    "*931601005#", "*931600000123#", "*931600005#", "*931665000#", "*931665000123#",
    "*931601256123#", "*931601999123#",
    // 042, 043, 678: lines 00 and 13, values 9, a one-digit last line, reversed
    "*04200#1#", "*04213#1#", "*04203#9#", "*043031#2#", "*67805038#", "*6780113" "1#",
    // 090: line 13, ports that carry no circuit, line 00 with a port
    "*09013105#", "*09003111#", "*09003112#", "*09003129#", "*09003137#", "*09003100#",
    "*09003800#", "*09000105#",
    // item flags: items 00 and 49, flag 2, a one-digit last item, reversed
    "*32100#1#", "*32149#1#", "*32101#2#", "*321031#1#", "*66205031#", "*92910149" "1#",
};

TEST_F(EntryRowsTest, RefusedEntriesStoreNothing) { ExpectRefused(kRefused); }

const char* const kRefusedReads[] = {
    "*9317001#",     // entry 00 names no row
    "*9317651#", "*9317010#", "*93150011#", "*93151141#", "*93151014#",
    "*931600#", "*931665#",
    "*04200##", "*04213##", "*0420103#",  // reads take the single form
    "*09000#", "*09013#",
    "*32100##", "*32149##", "*3210103#",
};

TEST_F(EntryRowsTest, RefusedReads) { ExpectRefused(kRefusedReads); }

// The factory state seen through the handlers.
TEST_F(EntryRowsTest, StartUpValues) {
  InitMemoryImage();
  const ShownLine kShown[] = {
      {"*93151011#", "9315=1,01,1-360c"}, {"*93153122#", "9315=3,12,2-060c"},
      {"*93151122#", "9315=1,12,2-052c"}, {"*93154133#", "9315=4,13,3-090c"},
      {"*9317011#", "9317=01,1-360c"},    {"*9317023#", "9317=02,3-480c"},
      {"*9317033#", "9317=03,3-000c"},    {"*931601#", "9316=01-000,177c"},
      {"*931603#", "9316=03-000,0120c"},  {"*931605#", "9316=05-000,c"},
      {"*04201##", "042=01,-2c"},         {"*04312##", "043=12,-2c"},
      {"*67801##", "678=01,-0c"},         {"*09001#", "090=01-000c"},
      {"*929101##", "9291=01,-1c"},       {"*32101##", "321=01,-0c"},
      {"*35948##", "359=48,-0c"},         {"*66201##", "662=01,-0c"},
  };
  ExpectLines(kShown);
}

// A write, then the read of what it stored.
const ShownLine kReads[] = {
    {"*9317643998#*9317643#", "9317=64,3-998c"},
    {"*93154011998#*93154011#", "9315=4,01,1-998c"},
    {"*931664254123456789012#*931664#", "9316=64-254,123456789012c"},
    {"*9316020000#*931602#", "9316=02-000,0c"},
    {"*931602255123#*931602#", "9316=02-255,123c"},
    {"*67812#8#*67812##", "678=12,-8c"},
    {"*09003128#*09003#", "090=03-128c"},
    {"*929148#1#*929148##", "9291=48,-1c"},
    {"*66248#1#*66248##", "662=48,-1c"},
};

TEST_F(EntryRowsTest, ReadsShowTheStoredValues) { ExpectLines(kReads); }

TEST_F(EntryRowsTest, EntryZeroWithZeroClearsOneColumnOfEveryRow) {
  for (unsigned n = 1; n <= 64; ++n) {
    for (unsigned c = 1; c <= 3; ++c) {
      // Gives every word its own value, 101 to 164, 201 to 264 and 301 to 364, so a clear that
      // hits the wrong row or column can't go unnoticed.
      SetWordValue(static_cast<std::uint16_t>(100 * c + n), &g_EntryRows64[n - 1][6 + 2 * c]);
    }
  }
  Type("*9317002000#");
  EXPECT_EQ(Line(), "9317=00,2-000P");
  for (unsigned n = 1; n <= 64; ++n) {
    SCOPED_TRACE(n);
    // Columns 1 and 3 sit on both sides of the cleared word at bytes 10-11 and must keep their
    // values.
    EXPECT_EQ(unsigned{GetWordValue(&g_EntryRows64[n - 1][8])}, 100 + n);
    EXPECT_EQ(unsigned{GetWordValue(&g_EntryRows64[n - 1][10])}, 0u);
    EXPECT_EQ(unsigned{GetWordValue(&g_EntryRows64[n - 1][12])}, 300 + n);
  }
}

TEST_F(EntryRowsTest, ValueZeroWithoutDigitsClearsTheValueAndDigits) {
  InitMemoryImage();
  // Taken after the factory values are loaded, so that only the typed entry counts as a change.
  std::vector<std::uint8_t> before = Snapshot();
  Type("*931601000#");
  EXPECT_EQ(Line(), "9316=01-000,P");
  // Entry 01 starts with value 0 and the digits 177 in bytes 1 and 2, so just those two bytes
  // change.
  EXPECT_EQ(AreaChanges(before), (Changes{Entry(1, 1, 0x00), Entry(1, 2, 0x00)}));

  // Entry 00: bytes 0-6 of every row; the words and the 9318 value stay.
  for (auto& row : g_EntryRows64) row[0] = 7;
  Type("*931600000#");
  EXPECT_EQ(Line(), "9316=00-000,P");
  for (unsigned n = 1; n <= 64; ++n) {
    SCOPED_TRACE(n);
    for (unsigned b = 0; b < 7; ++b) EXPECT_EQ(g_EntryRows64[n - 1][b], 0) << b;
  }
  EXPECT_EQ(GetWordValue(&g_EntryRows64[1][8]), 360);
  EXPECT_EQ(g_EntryRows64[1][14], 0x09);
  // Entry 03 held the factory digits 0120; nothing may be left between the comma and the c.
  Type("*931603#");
  EXPECT_EQ(Line(), "9316=03-000,c");
}

TEST_F(EntryRowsTest, ShorterDigitsReplaceLongerOnes) {
  Type("*931607001123456789012#*931607002" "45#");
  EXPECT_EQ(Line(), "9316=07-002,45P");
  // Byte 1 takes 0x45, and the rest must be zeroed: with the old bytes left in place the read
  // would show 453456789012.
  for (unsigned b = 2; b < 7; ++b) EXPECT_EQ(g_EntryRows64[6][b], 0) << b;
  Type("*931607#");
  EXPECT_EQ(Line(), "9316=07-002,45c");
}

TEST_F(EntryRowsTest, LineNibbleRangeCoversTheTwelveLinesAndKeepsTheOtherNibble) {
  // The high nibble, which 043 reads, is preset to 7, so a write of 8 through 042 has to give 0x78
  // and not 0x08.
  for (auto& row : g_LineRecords16) row[10] = 0x70;
  Type("*04201128#");
  EXPECT_EQ(Line(), "042=01,12-8P");
  for (unsigned n = 0; n < 12; ++n) EXPECT_EQ(g_LineRecords16[n][10], 0x78) << n;
  EXPECT_EQ(g_LineRecords16[12][10], 0x70);
  Type("*04312##");
  EXPECT_EQ(Line(), "043=12,-7c");
}

TEST_F(EntryRowsTest, APortMovesFromTheLineThatHeldIt) {
  const ShownLine kShown[] = {
      {"*09003105#", "090=03-105P"}, {"*09005105#", "090=05-105P"}, {"*09003#", "090=03-000c"},
      {"*09005#", "090=05-105c"},    {"*09007128#", "090=07-128P"}, {"*09005113#", "090=05-113P"},
      {"*09007#", "090=07-128c"},
  };
  ExpectLines(kShown);
  EXPECT_EQ(g_LineRecords16[2][1], 0);
  EXPECT_EQ(g_LineRecords16[4][1], 0x21);
}

TEST_F(EntryRowsTest, LineZeroClearsThePortOfEveryLine) {
  // Puts the same port code in every row directly, a state that typed entries wouldn't leave
  // because a port moves between lines.
  for (auto& row : g_LineRecords16) row[1] = 0x05;
  Type("*09000000#");
  EXPECT_EQ(Line(), "090=00-000P");
  for (unsigned n = 0; n < 12; ++n) EXPECT_EQ(g_LineRecords16[n][1], 0) << n;
  EXPECT_EQ(g_LineRecords16[12][1], 0x05);  // rows past line 12 are no lines
}

TEST_F(EntryRowsTest, ItemFlagsChangeOnlyTheirMaskBits) {
  // With all bits set, any bit cleared beyond the mask shows up in the comparison.
  for (auto& row : g_ItemRecords) row[7] = row[11] = 0xFF;
  const std::vector<std::uint8_t> before = Snapshot();
  Type("*32101#0#");
  EXPECT_EQ(Line(), "321=01,-0P");
  Type("*92910203" "0#");
  EXPECT_EQ(Line(), "9291=02,03-0P");
  Type("*66204#0#");
  // Covers all three writes at once. Clearing the masks 0x80, 0x02 and 0x01 in 0xFF leaves 0x7F,
  // 0xFD and 0xFE.
  EXPECT_EQ(AreaChanges(before),
            (Changes{Item(1, 7, 0x7F), Item(2, 7, 0xFD), Item(3, 7, 0xFD), Item(4, 11, 0xFE)}));
  // Item 1 reads 0 through 321 but still 1 through 359: both use byte 7, with different bits.
  const ShownLine kShown[] = {
      {"*32101##", "321=01,-0c"},  {"*35901##", "359=01,-1c"},   {"*929103##", "9291=03,-0c"},
      {"*929104##", "9291=04,-1c"}, {"*66204##", "662=04,-0c"},
  };
  ExpectLines(kShown);
}

TEST_F(EntryRowsTest, TheNextDigitStartsANewFirstKey) {
  // After the first write, 02 selects the next item under the same program number, without another
  // star.
  Type("*32101#1#02#1#");
  EXPECT_EQ(Line(), "321=02,-1P");
  // The same holds for entries without an inner #: 022456 is read as entry 02, column 2, value
  // 456, and the first write stays stored.
  Type("*9317011123#022456#");
  EXPECT_EQ(Line(), "9317=02,2-456P");
  EXPECT_EQ(GetWordValue(&g_EntryRows64[0][8]), 123);
  EXPECT_EQ(GetWordValue(&g_EntryRows64[1][10]), 456);
}

}  // namespace
