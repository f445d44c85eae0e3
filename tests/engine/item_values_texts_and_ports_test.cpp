/*
 * Types key sequences into the engine and checks the line shown and the bytes that change in the
 * memory image. RunKeyCases takes a table of cases, the areas to name and, where a test needs it,
 * a function that prepares the image; an expected change reads area+offset=value. Tests that need
 * a loop or a raw display copy reset the image themselves and then type. The shown line carries P
 * after an accepted write and c after a read, and is --P when the entry is refused.
 */
#include "engine/handlers/item_values_texts_and_ports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/keypad.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::Type;

// Offsets in the expected changes count from the start of the whole array, not of a row:
// g_ItemRecords has 12-byte rows, so +52 is item 5 (row 4), byte 4.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_ItemRecords", g_ItemRecords, sizeof g_ItemRecords},
    {"g_NumberOptionBytes", g_NumberOptionBytes, sizeof g_NumberOptionBytes},
    {"g_TextRows8", g_TextRows8, sizeof g_TextRows8},
    {"g_ItemPortRows", g_ItemPortRows, sizeof g_ItemPortRows},
    {"g_LineRecords20", g_LineRecords20, sizeof g_LineRecords20},
    {"g_UniquePortList10", g_UniquePortList10, sizeof g_UniquePortList10},
};

// The two values sit in bytes 4 and 5 of the item's record, shifted up four bits, so 5 is stored
// as 0x50. With two digits each field gets its own: 05 leaves byte 52 at 0 and sets byte 53, while
// 50 for item 48 sets only 47 * 12 + 4 = 568.
TEST(ItemValue05Pair, Writes) {
  RunKeyCases(
      {
          // single form; one value typed goes into both fields
          {"*30105#5#", "301=05,-5,P", {"g_ItemRecords+52=0x50", "g_ItemRecords+53=0x50"}},
          {"*30105#05#", "301=05,-0,5P", {"g_ItemRecords+53=0x50"}},
          {"*30148#50#", "301=48,-5,0P", {"g_ItemRecords+568=0x50"}},
          // range 03..05
          {"*30103055#",
           "301=03,05-5,P",
           {"g_ItemRecords+28=0x50", "g_ItemRecords+29=0x50", "g_ItemRecords+40=0x50",
            "g_ItemRecords+41=0x50", "g_ItemRecords+52=0x50", "g_ItemRecords+53=0x50"}},
          // only 0 and 5
          {"*30105#3#", "--P", {}},
          {"*30105#1#", "--P", {}},
          {"*30105#54#", "--P", {}},
          {"*30105#6#", "--P", {}},
          // items
          {"*30105035#", "--P", {}},   // last item below the first
          {"*301051#5#", "--P", {}},   // one-digit last item
          {"*30100#5#", "--P", {}},
          {"*30149#5#", "--P", {}},
          {"*30101495#", "--P", {}},
      },
      kAreas);
}

TEST(ItemValue05Pair, WholeRangeAndOwnBitsOnly) {
  ResetMemoryImage();
  Type("*30101485#");
  EXPECT_EQ(Line(), "301=01,48-5,P");
  for (unsigned item = 0; item < 48; ++item) {
    EXPECT_EQ(g_ItemRecords[item][4], 0x50) << "item " << item + 1;
    EXPECT_EQ(g_ItemRecords[item][5], 0x50) << "item " << item + 1;
  }
  // Writing 0 over 0xFF gives 0x8F: just bits 4 to 6 belong to the value, and bit 7 and the low
  // nibble must survive the write.
  RunKeyCases({{"*30105#0#", "301=05,-0,P", {"g_ItemRecords+52=0x8F", "g_ItemRecords+53=0x8F"}}},
              kAreas, [] { std::memset(g_ItemRecords, 0xFF, sizeof g_ItemRecords); });
}

// With only byte 4 preset, the read shows 5,0, so each field is decoded from its own byte. A range
// is accepted for writing but refused for reading.
TEST(ItemValue05Pair, ReadsTheSingleFormOnly) {
  RunKeyCases({{"*30105##", "301=05,-5,0c", {}}, {"*3010305#", "--P", {}}, {"*30149##", "--P", {}}},
              kAreas, [] { g_ItemRecords[4][4] = 0x50; });
}

// The values differ in how much of their byte they own. 374 and 088 replace the low nibble (0xF5
// becomes 0xFA for 10), 9219 replaces bits 4 to 6 (0xFF becomes 0xDF for 5), and 302, 624 and 087
// replace the whole byte. The refused entries lie just outside each range; 624 and 087 also refuse
// 00.
TEST(SmallValues, Writes) {
  RunKeyCases(
      {
          {"*37410#", "374=10P", {"g_OptionBytes40+3=0xFA"}},
          {"*08807#", "088=07P", {"g_ExtraOptionBytes+13=0xF7"}},
          {"*92195#", "9219=5P", {"g_MiscOptionBytes+3=0xDF"}},
          {"*92190#", "9219=0P", {"g_MiscOptionBytes+3=0x8F"}},
          {"*30200#", "302=00P", {"g_OptionBytes40+10=0x00"}},
          {"*30230#", "302=30P", {"g_OptionBytes40+10=0x1E"}},
          {"*62430#", "624=30P", {"g_ExtraOptionBytes+10=0x1E"}},
          {"*62401#", "624=01P", {"g_ExtraOptionBytes+10=0x01"}},
          {"*08718#", "087=18P", {"g_NumberOptionBytes+3=0x12"}},
          {"*08701#", "087=01P", {"g_NumberOptionBytes+3=0x01"}},
          {"*37411#", "--P", {}},
          {"*08811#", "--P", {}},
          {"*92196#", "--P", {}},
          {"*30231#", "--P", {}},
          {"*62400#", "--P", {}},
          {"*62431#", "--P", {}},
          {"*08700#", "--P", {}},
          {"*08719#", "--P", {}},
      },
      kAreas, [] {
        // Preset bits outside a value show whether the write keeps them. The low nibbles start at
        // 5 here so that the written 10 and 7 both appear as changes.
        g_OptionBytes40[3] = 0xF5;
        g_OptionBytes40[10] = 0xFF;
        g_ExtraOptionBytes[10] = 0xFF;
        g_ExtraOptionBytes[13] = 0xF5;
        g_MiscOptionBytes[3] = 0xFF;
        g_NumberOptionBytes[3] = 0xFF;
      });
}

TEST(SmallValues, ReadTheFactoryState) {
  RunKeyCases({{"*374#", "374=00c", {}},
               {"*088#", "088=00c", {}},
               {"*9219#", "9219=5c", {}},
               {"*302#", "302=15c", {}},
               {"*624#", "624=04c", {}},
               {"*087#", "087=09c", {}}},
              kAreas, InitMemoryImage);
}

// Text characters are two digit keys each: "20" A, "21" B, "10" a blank.
// After a write the last cell still holds the first key of the last pair.
std::string WithFirstKey(const std::string& text, char key) {
  // Pads to one cell short of the full line and puts the key in the last cell. The text must be
  // shorter than kLineCells, or the unsigned count wraps round.
  return text + std::string(PortRecord::kLineCells - 1 - text.size(), ' ') + key;
}

// Rows are 16 bytes apart, so text 8 starts at 7 * 16 = 112. The rows start out blank, which keeps
// the padding out of the expected changes; key pairs 20 to 31 become 0x41 to 0x4C.
TEST(TextEntries8, Writes) {
  auto blanks = [] { std::memset(g_TextRows8, ' ', sizeof g_TextRows8); };
  const std::string ab = WithFirstKey("679=1-AB          P", '2');
  const std::string bBlank = WithFirstKey("679=8-B           P", '1');
  const std::string full = WithFirstKey("679=3-ABCDEFGHIJKLP", '3');
  RunKeyCases({{"*67912021#", ab.c_str(), {"g_TextRows8+0=0x41", "g_TextRows8+1=0x42"}},
               {"*67982110#", bBlank.c_str(), {"g_TextRows8+112=0x42"}},
               {"*6793202122232425262728293031#",
                full.c_str(),
                {"g_TextRows8+32=0x41", "g_TextRows8+33=0x42", "g_TextRows8+34=0x43",
                 "g_TextRows8+35=0x44", "g_TextRows8+36=0x45", "g_TextRows8+37=0x46",
                 "g_TextRows8+38=0x47", "g_TextRows8+39=0x48", "g_TextRows8+40=0x49",
                 "g_TextRows8+41=0x4A", "g_TextRows8+42=0x4B", "g_TextRows8+43=0x4C"}},
               {"*67992021#", "--P", {}}},
              kAreas, blanks);

  // a shorter text leaves blanks in the rest of the row
  const std::string a = WithFirstKey("679=2-A           P", '2');
  // Starting from Z makes the ten padding blanks visible as changes. Bytes 28 to 31 are not listed
  // because a text owns just the first 12 of its 16 bytes.
  RunKeyCases({{"*679220#", a.c_str(),
                {"g_TextRows8+16=0x41", "g_TextRows8+17=0x20", "g_TextRows8+18=0x20",
                 "g_TextRows8+19=0x20", "g_TextRows8+20=0x20", "g_TextRows8+21=0x20",
                 "g_TextRows8+22=0x20", "g_TextRows8+23=0x20", "g_TextRows8+24=0x20",
                 "g_TextRows8+25=0x20", "g_TextRows8+26=0x20", "g_TextRows8+27=0x20"}}},
              kAreas, [] { std::memset(g_TextRows8, 'Z', sizeof g_TextRows8); });
}

TEST(TextEntries8, TextZeroWritesEveryRow) {
  ResetMemoryImage();
  std::memset(g_TextRows8, 'Z', sizeof g_TextRows8);
  Type("*67902021#");
  EXPECT_EQ(Line(), WithFirstKey("679=0-AB          P", '2'));
  for (unsigned row = 0; row < 8; ++row) {
    // The length is given because the row has no terminating 0; the four Z at the end prove that
    // bytes 12 to 15 were left alone.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_TextRows8[row]), 16), "AB          ZZZZ")
        << "row " << row + 1;
  }
}

TEST(TextEntries8, Reads) {
  RunKeyCases({{"*6791#", "679=1-AB          c", {}},
               {"*6798#", "679=8-ABCDEFGHIJKLc", {}},
               {"*6790#", "--P", {}},
               {"*6799#", "--P", {}}},
              kAreas, [] {
                std::memset(g_TextRows8, ' ', sizeof g_TextRows8);
                std::memcpy(g_TextRows8[0], "AB", 2);
                std::memcpy(g_TextRows8[7], "ABCDEFGHIJKL", 12);
              });
}

// What a reader of the line sees: FeedKey's copy stops at a 0 byte.
std::string FedLine(const char* keys) {
  for (const char* k = keys; *k != 0; ++k) FeedKey(static_cast<std::uint8_t>(*k));
  // Takes 27 characters whatever they hold, so a copy cut short by a 0 byte fails the comparison
  // instead of passing as a shorter string.
  return std::string(g_DisplayCopy, 27);
}

TEST(TextEntries8, TextNeverWrittenReadsAsBlanks) {
  ResetMemoryImage();
  InitMemoryImage();
  EXPECT_EQ(FedLine("*6791#"), "679=1-            c        ");
  ResetMemoryImage();
  EXPECT_EQ(FedLine("*6798#"), "679=8-            c        ");
}

// The byte stored is a port code, not the port's position: 101, 110 and 111 store 1, 10 and 11,
// but 116 stores 0x24 (36) and 128 stores 0x30 (48), 20 above the position. Entry 00 stands for
// both entries in 801 alone; 378, 379 and 370 refuse it.
TEST(ItemPortAssign, Writes) {
  RunKeyCases(
      {
          // 801: circuit ports only; entry 00 writes both
          {"*80101101#", "801=01-101P", {"g_ItemPortRows+1=0x01"}},
          {"*80102128#", "801=02-128P", {"g_ItemPortRows+5=0x30"}},
          {"*80100110#", "801=00-110P", {"g_ItemPortRows+1=0x0A", "g_ItemPortRows+5=0x0A"}},
          {"*80101111#", "--P", {}},
          {"*80101129#", "--P", {}},
          {"*80103101#", "--P", {}},
          // 378, 379, 370: "000", 111-116 and 121-124
          {"*37801111#", "378=01-111P", {"g_LineRecords20+3=0x0B"}},
          {"*37812124#", "378=12-124P", {"g_LineRecords20+223=0x2C"}},
          {"*37948116#", "379=48-116P", {"g_ItemRecords+574=0x24"}},
          {"*37010121#", "370=10-121P", {"g_UniquePortList10+9=0x29"}},
          {"*37801101#", "--P", {}},
          {"*37801110#", "--P", {}},
          {"*37901117#", "--P", {}},
          {"*37901120#", "--P", {}},
          {"*37001125#", "--P", {}},
          {"*37801132#", "--P", {}},
          {"*37801137#", "--P", {}},
          {"*37801800#", "--P", {}},
          // keys
          {"*37800111#", "--P", {}},
          {"*37813111#", "--P", {}},
          {"*37949111#", "--P", {}},
          {"*37000111#", "--P", {}},
          {"*37011111#", "--P", {}},
      },
      kAreas);
}

// A port may stand once in g_UniquePortList10, so writing it to entry 2 clears entry 5. Writing it
// again to entry 5 must change nothing: the search for duplicates may not clear the entry being
// written.
TEST(ItemPortAssign, ZerosClearAndTheUniqueListMovesAPort) {
  RunKeyCases({{"*80101000#", "801=01-000P", {"g_ItemPortRows+1=0x00"}},
               {"*37801000#", "378=01-000P", {"g_LineRecords20+3=0x00"}},
               {"*37901000#", "379=01-000P", {"g_ItemRecords+10=0x00"}},
               {"*37004000#", "370=04-000P", {"g_UniquePortList10+3=0x00"}},
               // port 111 moves from entry 5 to entry 2
               {"*37002111#", "370=02-111P", {"g_UniquePortList10+1=0x0B", "g_UniquePortList10+4=0x00"}},
               {"*37005111#", "370=05-111P", {}}},
              kAreas, [] {
                g_ItemPortRows[0][1] = 0x05;
                g_LineRecords20[0][3] = 0x0B;
                g_ItemRecords[0][10] = 0x0B;
                g_UniquePortList10[3] = 0x0C;
                g_UniquePortList10[4] = 0x0B;
              });
}

// Codes are turned back into ports, 0x30 into 128, and an empty entry reads 000. Entry 00 of 801
// can be written but not read.
TEST(ItemPortAssign, Reads) {
  RunKeyCases({{"*80102#", "801=02-128c", {}},
               {"*37812#", "378=12-124c", {}},
               {"*37948#", "379=48-116c", {}},
               {"*37010#", "370=10-000c", {}},
               {"*80100#", "--P", {}},
               {"*80103#", "--P", {}},
               {"*37813#", "--P", {}},
               {"*37011#", "--P", {}}},
              kAreas, [] {
                g_ItemPortRows[1][1] = 0x30;
                g_LineRecords20[11][3] = 0x2C;
                g_ItemRecords[47][10] = 0x24;
              });
}

}  // namespace
