/*
 * Types key strings for line values, line ports and odd-line codes, and checks the shown line
 * together with the changed bytes. RunKeyCases takes a table of keys, display line and changes,
 * the arrays to watch, and an optional function that puts the starting bytes in place before a
 * case. An empty change list means that nothing may change, which covers reads and refusals alike.
 * Where settings share a byte, it starts non-zero, so that a write disturbing its neighbours is
 * noticed.
 */
#include "engine/handlers/line_values_ports_and_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::Change;
using engine_test::RunKeyCases;

// Offsets: line n's row at (n - 1) x the row size; odd line l's row at
// 16((l + 1) / 2 - 1).
const std::vector<engine_test::NamedArea> kAreas = {
    {"Rec20", g_LineRecords20, sizeof g_LineRecords20},
    {"Rec16", g_LineRecords16, sizeof g_LineRecords16},
    {"OddRows", g_OddLineRows, sizeof g_OddLineRows},
    {"Settings", g_PortSettings, sizeof g_PortSettings},
};

std::string Rec20(unsigned line, unsigned byte, unsigned value) {
  return Change("Rec20", 20 * (line - 1) + byte, value);
}
std::string Rec16(unsigned line, unsigned byte, unsigned value) {
  return Change("Rec16", 16 * (line - 1) + byte, value);
}
std::string OddRows(unsigned line, unsigned byte, unsigned value) {
  return Change("OddRows", 16 * ((line + 1) / 2 - 1) + byte, value);
}

class LineValuesPortsAndCodesTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetMemoryImage(); }
};

// ---- lines and ranges --------------------------------------------------------------

TEST_F(LineValuesPortsAndCodesTest, LinesAndRanges) {
  // The choice is stored one lower than typed, 6 as 0x05. A last line needs both digits, so
  // "*112010#6#" fails although its first line is valid.
  RunKeyCases(
      {
          {"*11201#6#", "112=01,-6P", {Rec20(1, 2, 0x05)}},
          {"*11212#6#", "112=12,-6P", {Rec20(12, 2, 0x05)}},
          {"*11201036#", "112=01,03-6P", {Rec20(1, 2, 0x05), Rec20(2, 2, 0x05), Rec20(3, 2, 0x05)}},
          {"*11205056#", "112=05,05-6P", {Rec20(5, 2, 0x05)}},
          // entry goes on at the first line after a write
          {"*11201#6#02#2#", "112=02,-2P", {Rec20(1, 2, 0x05), Rec20(2, 2, 0x01)}},
          {"*11203016#", "--P", {}},
          {"*11200#6#", "--P", {}},
          {"*11213#6#", "--P", {}},
          {"*112010#6#", "--P", {}},
          {"*112013#6#", "--P", {}},
          {"*11201136#", "--P", {}},
          // a one-digit last line
          {"*110015#31#", "--P", {}},
          {"*641015#01#", "--P", {}},
      },
      kAreas);
}

// ---- 110, 117 ----------------------------------------------------------------------

TEST_F(LineValuesPortsAndCodesTest, ItemBits) {
  RunKeyCases(
      {
          // item i is bit i + 1; 110 writes both arrays, 117 the one at byte 12
          {"*11001#31#", "110=01,,3-1P", {Rec20(1, 4, 0x10), Rec20(1, 12, 0x10)}},
          {"*11001#61#", "110=01,,6-1P", {Rec20(1, 4, 0x80), Rec20(1, 12, 0x80)}},
          {"*11701#11#", "117=01,,1-1P", {Rec20(1, 12, 0x04)}},
          {"*110010201#",
           "110=01,02,0-1P",
           {Rec20(1, 4, 0xFC), Rec20(1, 12, 0xFC), Rec20(2, 4, 0xFC), Rec20(2, 12, 0xFC)}},
          {"*11001#71#", "--P", {}},
          {"*11001#32#", "--P", {}},
      },
      kAreas);
  // 117 item 0 flag 0 clears bits 2-7 of byte 12 only
  RunKeyCases({{"*11701#00#", "117=01,,0-0P", {Rec20(1, 12, 0x03)}},
               {"*11001#40#", "110=01,,4-0P", {Rec20(1, 4, 0xDF), Rec20(1, 12, 0xDF)}}},
              kAreas, [] {
                // Full bytes make a clear visible: item 4 owns 0x20, so 0xFF becomes 0xDF, and
                // item 0 must leave the low two bits, 0x03.
                g_LineRecords20[0][4] = 0xFF;
                g_LineRecords20[0][12] = 0xFF;
              });
}

// The two bytes hold different items, which shows that 110 reads byte 4 although it writes both,
// while 117 reads byte 12. Item 0 and a range cover several bits and are refused for reading.
TEST_F(LineValuesPortsAndCodesTest, ItemBitReads) {
  RunKeyCases({{"*11001#3#", "110=01,,3-1c", {}},
               {"*11001#4#", "110=01,,4-0c", {}},
               {"*11701#4#", "117=01,,4-1c", {}},
               {"*11701#3#", "117=01,,3-0c", {}},
               {"*11001#0#", "--P", {}},
               {"*110010203#", "--P", {}}},
              kAreas, [] {
                g_LineRecords20[0][4] = 0x10;   // item 3
                g_LineRecords20[0][12] = 0x20;  // item 4
              });
}

// ---- 112, 641, 651 -----------------------------------------------------------------

TEST_F(LineValuesPortsAndCodesTest, ChoiceAndValues) {
  RunKeyCases(
      {
          // 112 and 641 share byte 2: bits 2-0 and bits 7-4
          {"*11201#6#", "112=01,-6P", {Rec20(1, 2, 0xA5)}},
          {"*11201#1#", "112=01,-1P", {Rec20(1, 2, 0xA0)}},
          {"*11201#7#", "--P", {}},
          {"*11201#0#", "--P", {}},
          {"*64101#11#", "641=01,-11P", {Rec20(1, 2, 0xB3)}},
          {"*64101#01#", "641=01,-01P", {Rec20(1, 2, 0x13)}},
          {"*64101#00#", "--P", {}},
          {"*64101#12#", "--P", {}},
          {"*651010207#", "651=01,02-07P", {Rec16(1, 13, 0xF7), Rec16(2, 13, 0x07)}},
          {"*65101#00#", "651=01,-00P", {Rec16(1, 13, 0xF0)}},
          {"*65101#08#", "--P", {}},
      },
      kAreas, [] {
        // The high half, 0xA, belongs to 641 and the low bits, 3, to 112, so writing 11 with 641
        // gives 0xB3 and writing 6 with 112 gives 0xA5. Likewise 651 has to keep the 0xF0 of its
        // byte.
        g_LineRecords20[0][2] = 0xA3;
        g_LineRecords16[0][13] = 0xF3;
      });
  RunKeyCases({{"*11201##", "112=01,-4c", {}},
               {"*11202##", "112=02,-1c", {}},
               {"*64101##", "641=01,-10c", {}},
               {"*65101##", "651=01,-03c", {}},
               {"*6410102#", "--P", {}}},
              kAreas, [] {
                g_LineRecords20[0][2] = 0xA3;
                g_LineRecords16[0][13] = 0xF3;
              });
}

// ---- 323, 333 ----------------------------------------------------------------------

TEST_F(LineValuesPortsAndCodesTest, LinePorts) {
  // A typed port is stored as a code: 103 becomes 0x03, but 113 becomes 0x21 and 137 becomes 0x41.
  // Reads turn the code back into the typed form. A refused second port, as in "*33301#101165#",
  // must keep the first from being stored.
  RunKeyCases(
      {
          {"*33301#103104#", "333=01,-103,104P", {Rec20(1, 9, 0x03), Rec20(1, 17, 0x04)}},
          // only the first port typed: both bytes
          {"*33301#113#", "333=01,-113,P", {Rec20(1, 9, 0x21), Rec20(1, 17, 0x21)}},
          {"*3330102137164#",
           "333=01,02-137,164P",
           {Rec20(1, 9, 0x41), Rec20(1, 17, 0x70), Rec20(2, 9, 0x41), Rec20(2, 17, 0x70)}},
          {"*33303#000#", "333=03,-000,P", {Rec20(3, 9, 0x00), Rec20(3, 17, 0x00)}},
          {"*32301#101102#", "323=01,-101,102P", {Rec20(1, 8, 0x01), Rec20(1, 16, 0x02)}},
          {"*33301#129#", "--P", {}},
          {"*33301#132#", "--P", {}},
          {"*33301#101165#", "--P", {}},
          {"*33301#101168#", "--P", {}},
          {"*33301#133#", "--P", {}},
          {"*33301#800#", "--P", {}},
          {"*33301#10110#", "--P", {}},
          {"*33301##", "333=01,-101,102c", {}},
          {"*32303##", "323=03,-000,000c", {}},
          {"*3330102#", "--P", {}},
      },
      kAreas, [] {
        g_LineRecords20[0][9] = 1;
        g_LineRecords20[0][17] = 2;
        g_LineRecords20[2][9] = 5;
        g_LineRecords20[2][17] = 6;
      });
}

// 323 refuses the whole write when a port of the range lacks bit v of its 642
// array on a line whose 641 value v is set.
TEST_F(LineValuesPortsAndCodesTest, LinePortCheck) {
  auto setUp = [] {
    g_LineRecords20[0][2] = 0x50;      // line 1: 641 value 5
    g_LineRecords20[2][2] = 0xB0;      // line 3: 641 value 11
    g_PortSettings[0][5] = 0x20;       // port code 1: bit 5
    g_PortSettings[1][6] = 0x08;       // port code 2: bit 11
    g_PortSettings[32][5] = 0x20;      // port code 33: bits 5 and 11
    g_PortSettings[32][6] = 0x08;
  };
  RunKeyCases(
      {
          {"*32301#101#", "323=01,-101,P", {Rec20(1, 8, 0x01), Rec20(1, 16, 0x01)}},
          {"*32301#101113#", "323=01,-101,113P", {Rec20(1, 8, 0x01), Rec20(1, 16, 0x21)}},
          {"*32301#101000#", "323=01,-101,000P", {Rec20(1, 8, 0x01)}},
          {"*32301#101102#", "--P", {}},
          {"*32303#102#", "323=03,-102,P", {Rec20(3, 8, 0x02), Rec20(3, 16, 0x02)}},
          {"*32303#101#", "--P", {}},
          // line 2 has no 641 value: any ports
          {"*32302#103#", "323=02,-103,P", {Rec20(2, 8, 0x03), Rec20(2, 16, 0x03)}},
          {"*3230103113#",
           "323=01,03-113,P",
           {Rec20(1, 8, 0x21), Rec20(1, 16, 0x21), Rec20(2, 8, 0x21), Rec20(2, 16, 0x21),
            Rec20(3, 8, 0x21), Rec20(3, 16, 0x21)}},
          {"*3230103101#", "--P", {}},
          // 333 has no check
          {"*33301#102#", "333=01,-102,P", {Rec20(1, 9, 0x02), Rec20(1, 17, 0x02)}},
      },
      kAreas, setUp);
}

// ---- 355, 356 ----------------------------------------------------------------------

TEST_F(LineValuesPortsAndCodesTest, OddLineFlag) {
  RunKeyCases({{"*355011#", "355=01-1P", {OddRows(1, 0, 0x80)}},
               {"*355111#", "355=11-1P", {OddRows(11, 0, 0x80)}},
               {"*355030#", "355=03-0P", {OddRows(3, 0, 0x00)}},
               {"*355041#", "--P", {}},
               {"*355121#", "--P", {}},
               {"*355131#", "--P", {}},
               {"*355002#", "--P", {}},
               {"*355012#", "--P", {}},
               {"*35503#", "355=03-1c", {}},
               {"*35505#", "355=05-0c", {}},
               {"*35506#", "--P", {}}},
              kAreas, [] { g_OddLineRows[1][0] = 0x80; });
}

TEST_F(LineValuesPortsAndCodesTest, OddLineCodes) {
  // Code k takes four bytes from 4k - 3, so code 3 fills bytes 9 to 12, with its digits as
  // characters: 0 is 0x30. Two five-digit entries are special: 99999 stores 0xFF four times and
  // 00000 stores four zero bytes, while 12345 and 99990 are refused.
  RunKeyCases(
      {
          {"*3560120123#",
           "356=01,2-0123P",
           {OddRows(1, 5, 0x30), OddRows(1, 6, 0x31), OddRows(1, 7, 0x32), OddRows(1, 8, 0x33)}},
          {"*3561139876#",
           "356=11,3-9876P",
           {OddRows(11, 9, 0x39), OddRows(11, 10, 0x38), OddRows(11, 11, 0x37), OddRows(11, 12, 0x36)}},
          {"*35601199999#",
           "356=01,1-99999P",
           {OddRows(1, 1, 0xFF), OddRows(1, 2, 0xFF), OddRows(1, 3, 0xFF), OddRows(1, 4, 0xFF)}},
          {"*35603100000#",
           "356=03,1-00000P",
           {OddRows(3, 1, 0x00), OddRows(3, 2, 0x00), OddRows(3, 3, 0x00), OddRows(3, 4, 0x00)}},
          {"*35601112345#", "--P", {}},
          {"*35601199990#", "--P", {}},
          {"*3560210123#", "--P", {}},
          {"*3560140123#", "--P", {}},
          {"*3560100123#", "--P", {}},
          {"*3561310123#", "--P", {}},
      },
      kAreas, [] { std::memcpy(&g_OddLineRows[1][1], "4567", 4); });
  // Reads undo the same coding: four 0xFF bytes show as 99999, and the untouched zero bytes of
  // code 3 as 00000.
  RunKeyCases({{"*356011#", "356=01,1-0123c", {}},
               {"*356012#", "356=01,2-99999c", {}},
               {"*356013#", "356=01,3-00000c", {}},
               {"*356021#", "--P", {}},
               {"*356014#", "--P", {}}},
              kAreas, [] {
                // Four characters without a terminator, since byte 5 already belongs to code 2.
                std::memcpy(&g_OddLineRows[0][1], "0123", 4);
                std::memset(&g_OddLineRows[0][5], 0xFF, 4);
              });
}

}  // namespace
