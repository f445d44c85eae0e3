/*
 * Types keypad commands for the stored-number settings and checks three things: the reply line,
 * the exact bytes that change, and what a later read shows. Replies to writes end in P and replies
 * to reads in c. The settings pack their digits and types differently, so the expected bytes are
 * written out for every write in the table. Further tests cover the inputs that clear an entry,
 * bits that must survive a write, and commands that have to be refused. The image is global, so
 * the fixture resets it after each test.
 */
#include "engine/handlers/stored_numbers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::ExpectRefused;
using engine_test::ExpectWritesAndReads;
using engine_test::Line;
using engine_test::RowChange;
using engine_test::Rows;
using engine_test::Snapshot;
using engine_test::Type;

// Limits the comparison to the six tables listed here and reports differences by table, row and
// byte. A change anywhere else in the image is not seen by the tests that use this function.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::RowChangesSince(
      before, {Rows("g_StoredNumbers185", g_StoredNumbers185),
               Rows("g_LineTexts9284", g_LineTexts9284),
               Rows("g_TypedNumbers161", g_TypedNumbers161),
               Rows("g_TypedNumbers165", g_TypedNumbers165),
               Rows("g_TypedNumbers166", g_TypedNumbers166),
               Rows("g_ExternalRecords", g_ExternalRecords)});
}

// Types each command in turn on the image as it is.
void TypeAll(std::initializer_list<const char*> commands) {
  for (const char* command : commands) Type(command);
}

class StoredNumbersTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetMemoryImage(); }
};

// Each case gives the write command, its reply, the bytes changed on a reset image, then the read
// command and its reply. Entries are numbered from 1 and rows from 0: *1851231234567# is entry 12,
// type 3, number 1234567, and lands in row 11. The external records are the exception, since
// record 3 is row 3.
TEST_F(StoredNumbersTest, WritesStoreTheirFieldsAndReadBack) {
  // Packed numbers hold two digits a byte, the first in the high nibble. A zero nibble ends the
  // number, so the digit 0 is stored as A: 900000 becomes 9A AA AA, and 1234567 becomes 12 34 56
  // 70. Line texts are stored as characters instead, up to eleven in bytes 0-10, and keep '0' as
  // it is. In *928405#1123# the first # stands in the place of the last line of a range, 1 is the
  // flag and 123 the text.
  ExpectWritesAndReads(
      {
          // 185: type in byte 6, up to 12 digits first digit high
          {"*1851231234567#", "185=12-3,1234567P",
           {RowChange("g_StoredNumbers185", 11, 0, 0x12), RowChange("g_StoredNumbers185", 11, 1, 0x34),
            RowChange("g_StoredNumbers185", 11, 2, 0x56), RowChange("g_StoredNumbers185", 11, 3, 0x70),
            RowChange("g_StoredNumbers185", 11, 6, 0x03)},
           "*18512#", "185=12-3,1234567c"},
          {"*185806123456789012#", "185=80-6,123456789012P",
           {RowChange("g_StoredNumbers185", 79, 0, 0x12), RowChange("g_StoredNumbers185", 79, 1, 0x34),
            RowChange("g_StoredNumbers185", 79, 2, 0x56), RowChange("g_StoredNumbers185", 79, 3, 0x78),
            RowChange("g_StoredNumbers185", 79, 4, 0x9A), RowChange("g_StoredNumbers185", 79, 5, 0x12),
            RowChange("g_StoredNumbers185", 79, 6, 0x06)},
           "*18580#", "185=80-6,123456789012c"},
          // 161: type 5..8 stored as 1..4, six digits from byte 1
          {"*161057123#", "161=05-7,123P",
           {RowChange("g_TypedNumbers161", 4, 0, 0x03), RowChange("g_TypedNumbers161", 4, 1, 0x12),
            RowChange("g_TypedNumbers161", 4, 2, 0x30)},
           "*16105#", "161=05-7,123c"},
          {"*161325900000#", "161=32-5,900000P",
           {RowChange("g_TypedNumbers161", 31, 0, 0x01), RowChange("g_TypedNumbers161", 31, 1, 0x9A),
            RowChange("g_TypedNumbers161", 31, 2, 0xAA), RowChange("g_TypedNumbers161", 31, 3, 0xAA)},
           "*16132#", "161=32-5,900000c"},
          // 9284: the flag in byte 12, the characters as they are typed
          {"*928405#1123#", "9284=05,-1,123P",
           {RowChange("g_LineTexts9284", 4, 0, '1'), RowChange("g_LineTexts9284", 4, 1, '2'),
            RowChange("g_LineTexts9284", 4, 2, '3'), RowChange("g_LineTexts9284", 4, 12, 0x01)},
           "*928405##", "9284=05,-1,123c"},
          {"*928412#190000000000#", "9284=12,-1,90000000000P",
           {RowChange("g_LineTexts9284", 11, 0, '9'), RowChange("g_LineTexts9284", 11, 1, '0'),
            RowChange("g_LineTexts9284", 11, 2, '0'), RowChange("g_LineTexts9284", 11, 3, '0'),
            RowChange("g_LineTexts9284", 11, 4, '0'), RowChange("g_LineTexts9284", 11, 5, '0'),
            RowChange("g_LineTexts9284", 11, 6, '0'), RowChange("g_LineTexts9284", 11, 7, '0'),
            RowChange("g_LineTexts9284", 11, 8, '0'), RowChange("g_LineTexts9284", 11, 9, '0'),
            RowChange("g_LineTexts9284", 11, 10, '0'), RowChange("g_LineTexts9284", 11, 12, 0x01)},
           "*928412##", "9284=12,-1,90000000000c"},
          // four zeros and six zeros are texts; only five clear
          {"*928401#00000#", "9284=01,-0,0000P",
           {RowChange("g_LineTexts9284", 0, 0, '0'), RowChange("g_LineTexts9284", 0, 1, '0'),
            RowChange("g_LineTexts9284", 0, 2, '0'), RowChange("g_LineTexts9284", 0, 3, '0')},
           "*928401##", "9284=01,-0,0000c"},
          {"*928401#1000000#", "9284=01,-1,000000P",
           {RowChange("g_LineTexts9284", 0, 0, '0'), RowChange("g_LineTexts9284", 0, 1, '0'),
            RowChange("g_LineTexts9284", 0, 2, '0'), RowChange("g_LineTexts9284", 0, 3, '0'),
            RowChange("g_LineTexts9284", 0, 4, '0'), RowChange("g_LineTexts9284", 0, 5, '0'),
            RowChange("g_LineTexts9284", 0, 12, 0x01)},
           "*928401##", "9284=01,-1,000000c"},
          // the range form writes every line of the range
          {"*928402041" "77#", "9284=02,04-1,77P",
           {RowChange("g_LineTexts9284", 1, 0, '7'), RowChange("g_LineTexts9284", 1, 1, '7'),
            RowChange("g_LineTexts9284", 1, 12, 0x01), RowChange("g_LineTexts9284", 2, 0, '7'),
            RowChange("g_LineTexts9284", 2, 1, '7'), RowChange("g_LineTexts9284", 2, 12, 0x01),
            RowChange("g_LineTexts9284", 3, 0, '7'), RowChange("g_LineTexts9284", 3, 1, '7'),
            RowChange("g_LineTexts9284", 3, 12, 0x01)},
           "*928403##", "9284=03,-1,77c"},
          // 165, 166: type in bits 2-0, six digits from byte 1
          {"*165033123456#", "165=03-3,123456P",
           {RowChange("g_TypedNumbers165", 2, 0, 0x03), RowChange("g_TypedNumbers165", 2, 1, 0x12),
            RowChange("g_TypedNumbers165", 2, 2, 0x34), RowChange("g_TypedNumbers165", 2, 3, 0x56)},
           "*16503#", "165=03-3,123456c"},
          {"*166164001#", "166=16-4,001P",
           {RowChange("g_TypedNumbers166", 15, 0, 0x04), RowChange("g_TypedNumbers166", 15, 1, 0xAA),
            RowChange("g_TypedNumbers166", 15, 2, 0x10)},
           "*16616#", "166=16-4,001c"},
          // 9226: the high nibble of byte 2
          {"*9226307#", "9226=3-07P", {RowChange("g_ExternalRecords", 3, 2, 0x70)}, "*92263#",
           "9226=3-07c"},
          {"*9226011#", "9226=0-11P", {RowChange("g_ExternalRecords", 0, 2, 0xB0)}, "*92260#",
           "9226=0-11c"},
      },
      ResetMemoryImage, Changes);
}

TEST_F(StoredNumbersTest, EmptyEntriesReadAsTypeZero) {
  ResetMemoryImage();
  // A stored type of 0 in 161 reads as 0, although the stored values 1-4 read as 5-8. An empty
  // number leaves nothing between the comma and the closing c.
  for (const auto& [keys, line] : std::vector<std::pair<const char*, const char*>>{
           {"*18501#", "185=01-0,c"}, {"*16132#", "161=32-0,c"}, {"*16501#", "165=01-0,c"},
           {"*928401##", "9284=01,-0,c"}, {"*92260#", "9226=0-0c"}}) {
    Type(keys);
    EXPECT_EQ(Line(), line) << keys;
  }
}

TEST_F(StoredNumbersTest, FactoryDefaultsReadBack) {
  InitMemoryImage();
  for (const auto& [keys, line] : std::vector<std::pair<const char*, const char*>>{
           {"*16101#", "161=01-5,080c"}, {"*16102#", "161=02-5,090c"},
           {"*16501#", "165=01-1,0036c"}, {"*16602#", "166=02-2,001c"},
           {"*928407##", "9284=07,-1,c"}}) {
    Type(keys);
    EXPECT_EQ(Line(), line) << keys;
  }
}

// 185 and 161: type 0 without a number clears one entry (entry 00: all of
// them); byte 7 of a 185 entry, which is not cleared, keeps its marker.
TEST_F(StoredNumbersTest, TypeZeroWithoutNumberClears) {
  // Two entries are filled before each clearing command, so a case shows both that the named entry
  // goes and whether the other one stays.
  struct ClearCase {
    const char* fill[2];
    const char* clear;
    const char* cleared;
    std::vector<std::string> left;  // the bytes that differ from a zero image afterwards
  };
  // Row 11 is entry 12, the same entry the 185 cases fill and clear. Bytes 0-5 hold its digits and
  // byte 6 its type, so byte 7 lies outside what a write touches.
  const std::string marker = RowChange("g_StoredNumbers185", 11, 7, 0x55);
  const ClearCase cases[] = {
      {{"*1851231234567#", "*185806123#"}, "*185120#", "185=12-0,P",
       {marker, RowChange("g_StoredNumbers185", 79, 0, 0x12),
        RowChange("g_StoredNumbers185", 79, 1, 0x30), RowChange("g_StoredNumbers185", 79, 6, 0x06)}},
      {{"*1851231234567#", "*185806123#"}, "*185000#", "185=00-0,P", {marker}},
      {{"*161057123#", "*161328456#"}, "*161050#", "161=05-0,P",
       {RowChange("g_TypedNumbers161", 31, 0, 0x04), RowChange("g_TypedNumbers161", 31, 1, 0x45),
        RowChange("g_TypedNumbers161", 31, 2, 0x60), marker}},
      {{"*161057123#", "*161328456#"}, "*161000#", "161=00-0,P", {marker}},
  };
  for (const ClearCase& c : cases) {
    ResetMemoryImage();
    const auto zero = Snapshot();
    // The marker is set after the zero snapshot, so it counts as a difference in every case, the
    // 161 ones included.
    g_StoredNumbers185[11][7] = 0x55;
    TypeAll({c.fill[0], c.fill[1]});
    Type(c.clear);
    EXPECT_EQ(Line(), c.cleared) << c.clear;
    // The vectors are compared in order, so the expected bytes must be listed in the order in
    // which the changes are reported.
    EXPECT_EQ(Changes(zero), c.left) << c.clear;
  }
}

TEST_F(StoredNumbersTest, FiveZerosClearTheLineTextAndStoreTheFlag) {
  InitMemoryImage();
  TypeAll({"*928405#0123456#", "*928406#0123456#"});
  const auto before = Snapshot();
  Type("*928405#000000#");
  // The reply repeats the five zeros as typed, while the read further down shows that no text was
  // stored.
  EXPECT_EQ(Line(), "9284=05,-0,00000P");
  std::vector<std::string> cleared;
  // Only the six text bytes differ. The flag byte was already 0 before the clearing command, so
  // storing flag 0 again adds no change.
  for (unsigned i = 0; i < 6; ++i) cleared.push_back(RowChange("g_LineTexts9284", 4, i, 0));
  EXPECT_EQ(Changes(before), cleared);
  Type("*928405##");
  EXPECT_EQ(Line(), "9284=05,-0,c");
  Type("*928406##");
  EXPECT_EQ(Line(), "9284=06,-0,123456c");
}

// 165 and 166 keep bits 7-3 of byte 0; "0" alone clears the type and the number.
TEST_F(StoredNumbersTest, TypedDigitsKeepTheirOtherBitsAndClearWithZero) {
  ResetMemoryImage();
  // Sets bits 7-3 and leaves the type at 0; storing type 2 must then give 0xF8 + 2 = 0xFA.
  g_TypedNumbers165[0][0] = 0xF8;
  Type("*165012987#");
  EXPECT_EQ(Line(), "165=01-2,987P");
  EXPECT_EQ(g_TypedNumbers165[0][0], 0xFA);
  const auto stored = Snapshot();
  // The command names type 3 and the reply repeats it, but the lone 0 clears the type as well, so
  // byte 0 goes back to 0xF8 and a later read shows type 0.
  Type("*165013" "0#");
  EXPECT_EQ(Line(), "165=01-3,0P");
  // 987 was stored as 98 70, so just these two number bytes change; the third was zero before.
  EXPECT_EQ(Changes(stored), (std::vector<std::string>{RowChange("g_TypedNumbers165", 0, 0, 0xF8),
                                                      RowChange("g_TypedNumbers165", 0, 1, 0x00),
                                                      RowChange("g_TypedNumbers165", 0, 2, 0x00)}));
  Type("*16501#");
  EXPECT_EQ(Line(), "165=01-0,c");
}

TEST_F(StoredNumbersTest, ZeroAloneClearsTheExternalValue) {
  ResetMemoryImage();
  // The value is the high nibble, here 7. Clearing removes it and must keep the 5 in the low
  // nibble.
  g_ExternalRecords[2][2] = 0x75;
  Type("*92262" "0#");
  EXPECT_EQ(Line(), "9226=2-0P");
  EXPECT_EQ(g_ExternalRecords[2][2], 0x05);
  Type("*92262#");
  EXPECT_EQ(Line(), "9226=2-0c");
}

TEST_F(StoredNumbersTest, RefusedEntriesStoreNothing) {
  // Several commands sit right beside an accepted form. *185121# names a type without a number,
  // where *185120# would clear. *16501100# has two zeros, where a single 0 would clear. *9226312#
  // gives 12, one above the highest accepted value shown, 11.
  ExpectRefused(
      {
          // 185: entry 81; entry 00, type 0 or no number unless clearing; type 7
          "*185813123#", "*185001123#", "*185120123#", "*185121#", "*185127123#",
          // 161: types 1-4 and 9, entry 33; entry 00, type 0 with a number
          "*161054123#", "*161051123#", "*161059123#", "*161335123#", "*161005123#",
          "*161050123#", "*161055#",
          // 9284: lines 00 and 13, a reversed range, a one-digit last line, flag 2
          "*928400#11#", "*928413#11#", "*92840504111#", "*928405" "1#111#", "*928405#21#",
          // 165, 166: one or two digits other than "0" alone; entry 00 and 17; types 0 and 5
          "*16501112#", "*1650111#", "*16501100#", "*16601112#", "*165001123#", "*165171123#",
          "*165010123#", "*165015123#",
          // 9226: one digit other than 0, 00, 12, record 4
          "*922637#", "*9226300#", "*9226312#", "*9226407#",
      },
      ResetMemoryImage);
}

TEST_F(StoredNumbersTest, ReadsRefuseInvalidKeys) {
  // The entries lie just outside each setting's range, on both sides where there are two.
  // *92840203# gives a range of lines, which only a write accepts; a read takes one line followed
  // by ##.
  ExpectRefused({"*18500#", "*18581#", "*16100#", "*16133#", "*16500#", "*16617#",
                          "*928400##", "*928413##", "*92840203#", "*92264#"},
                         ResetMemoryImage);
}

}  // namespace
