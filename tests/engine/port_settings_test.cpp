/*
 * Drives the port setting handlers with typed keys and compares the line shown and the changed
 * bytes with the expected ones. The keys are a command number, one port or a first and last port,
 * and then an item, a value or both; leaving the value out makes the entry a read. The setup runs
 * again for each case, so a write in one case does not reach the next. A byte is listed only when
 * its value changes, so tests that must show what is cleared or kept start from non-zero bytes. A
 * refusal must leave the areas untouched.
 */
#include "engine/handlers/port_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::RunKeyCases;
using engine_test::Settings;
using engine_test::Rows8;
using engine_test::Rows120;
using engine_test::Rows4A;

// PortRowAreas builds its list on first use, so this reference can be bound during static
// initialisation whatever the order of the files.
const std::vector<engine_test::NamedArea>& kAreas = engine_test::PortRowAreas();

class PortSettingsTest : public ::testing::Test {
 protected:
  // The last case's bytes are still in the global image when a test ends, and tests without a
  // setup of their own count on zeros.
  void TearDown() override { ResetMemoryImage(); }
};

// ---- ports and ranges ------------------------------------------------------------

TEST_F(PortSettingsTest, PortsAndRanges) {
  // The two ends of a range are typed with no key between them, while a single port is closed with
  // #. A range follows the printed numbers: 112 and 113 are neighbours although their codes are 12
  // and 33, so each port has to be mapped to its row and codes cannot simply be counted up. Equal
  // ends are accepted and write one port.
  RunKeyCases(
      {
          // 140 maps both sets, the positions 33-36 give no code
          {"*14013013712#",
           "140=130,137-1,2P",
           {Settings(22, 20, 1), Settings(22, 28, 2), Settings(23, 20, 1), Settings(23, 28, 2),
            Settings(24, 20, 1), Settings(24, 28, 2), Settings(65, 20, 1), Settings(65, 28, 2)}},
          // 710 passes the gap
          {"*71013013707#",
           "710=130,137-07P",
           {Settings(22, 2, 7), Settings(23, 2, 7), Settings(24, 2, 7), Settings(65, 2, 7)}},
          {"*71011211301#", "710=112,113-01P", {Settings(12, 2, 1), Settings(33, 2, 1)}},
          {"*71010110101#", "710=101,101-01P", {Settings(1, 2, 1)}},
          // entry goes on at the first port after a write
          {"*710101#07#102#03#", "710=102,-03P", {Settings(1, 2, 7), Settings(2, 2, 3)}},
          // a reversed range, "000", a partly typed last port, invalid ports
          {"*71010310101#", "--P", {}},
          {"*710000#01#", "--P", {}},
          {"*71010100001#", "--P", {}},
          {"*71010110#01#", "--P", {}},
          {"*710133#01#", "--P", {}},
          {"*710169#01#", "--P", {}},
          // 325 and 701 take first-set ports only, 140 and 113 no groups
          {"*325137#01#", "--P", {}},
          {"*32510113701#", "--P", {}},
          {"*701137#1#", "--P", {}},
          {"*140800#1#", "--P", {}},
          {"*113800#11#", "--P", {}},
      },
      kAreas);
}

// ---- 140 ---------------------------------------------------------------------------

TEST_F(PortSettingsTest, ValuePair) {
  // Each value sits in the low three bits of its own byte, x in byte 20 and y in byte 28: 3 over
  // 0xFF gives 0xF8 | 3 = 0xFB. A 7 in either place refuses the whole entry, so x must not be
  // written before y is checked. For 168, whose bytes are zero, y = 0 changes nothing and only
  // byte 20 is listed.
  RunKeyCases(
      {
          {"*140101#35#", "140=101,-3,5P", {Settings(1, 20, 0xFB), Settings(1, 28, 0xFD)}},
          // y left empty takes x
          {"*140101#3#", "140=101,-3,P", {Settings(1, 20, 0xFB), Settings(1, 28, 0xFB)}},
          {"*140168#60#", "140=168,-6,0P", {Settings(88, 20, 6)}},
          {"*14010110200#",
           "140=101,102-0,0P",
           {Settings(1, 20, 0xF8), Settings(1, 28, 0xF8), Settings(2, 20, 0xF8),
            Settings(2, 28, 0xF8)}},
          {"*140101#7#", "--P", {}},
          {"*140101#37#", "--P", {}},
      },
      kAreas, [] {
        // Starting from all ones shows that bits 7-3 survive a write.
        for (unsigned code : {1, 2}) {
          g_PortSettings[code - 1][20] = 0xFF;
          g_PortSettings[code - 1][28] = 0xFF;
        }
      });
}

TEST_F(PortSettingsTest, ValuePairReads) {
  RunKeyCases({{"*140101##", "140=101,-4,6c", {}},
               {"*140102##", "140=102,-0,0c", {}},
               {"*140101102#", "--P", {}},
               {"*140000##", "--P", {}}},
              kAreas, [] {
                // Only the low three bits count, so 0xFC reads as 4.
                g_PortSettings[0][20] = 0xFC;
                g_PortSettings[0][28] = 0x06;
              });
}

// ---- item bits ---------------------------------------------------------------------

TEST_F(PortSettingsTest, ItemBitWrites) {
  // Item n is bit n - 1, except for 642, where it is bit n. Item 48 of 366 is bit 47: byte 1 + 47
  // / 8 = 6, bit 7, so 0x80. Item 11 of 642 is byte 5 + 1, bit 3, so 0x08. Item 0 can reach bits
  // that have no item number: 642 refuses 12, yet its 00 sets everything up to bit 15, and 113
  // refuses 7 but its 0 sets all eight bits.
  RunKeyCases(
      {
          // 113: item n is bit n - 1 of byte 4; item 0 all eight bits
          {"*113101#31#", "113=101,,3-1P", {Settings(1, 4, 0x04)}},
          {"*113101#61#", "113=101,,6-1P", {Settings(1, 4, 0x20)}},
          {"*11310110201#", "113=101,102,0-1P", {Settings(1, 4, 0xFF), Settings(2, 4, 0xFF)}},
          {"*113101#71#", "--P", {}},
          {"*113101#32#", "--P", {}},
          // 642: item n is bit n of the array at byte 5; item 00 bits 1-15
          {"*642101#051#", "642=101,,05-1P", {Settings(1, 5, 0x20)}},
          {"*642101#111#", "642=101,,11-1P", {Settings(1, 6, 0x08)}},
          {"*642101#001#", "642=101,,00-1P", {Settings(1, 5, 0xFE), Settings(1, 6, 0xFF)}},
          {"*642101#121#", "--P", {}},
          // 366: item n is bit n - 1 of the array at byte 1 of the 120-byte row
          {"*366101#011#", "366=101,,01-1P", {Rows120(1, 1, 0x01)}},
          {"*366137#481#", "366=137,,48-1P", {Rows120(65, 6, 0x80)}},
          {"*366101#491#", "--P", {}},
          // 180: item n is bit n - 1 of bytes 7-8; item 00 bits 0-11
          {"*180101#121#", "180=101,,12-1P", {Settings(1, 8, 0x08)}},
          {"*180101#001#", "180=101,,00-1P", {Settings(1, 7, 0xFF), Settings(1, 8, 0x0F)}},
          {"*180101#131#", "--P", {}},
      },
      kAreas);
}

TEST_F(PortSettingsTest, ItemZeroClearsTheWholeSet) {
  std::vector<std::string> cleared;
  for (unsigned code : {1, 2}) {
    for (unsigned byte = 1; byte <= 6; ++byte) cleared.push_back(Rows120(code, byte, 0));
  }
  RunKeyCases({{"*366101102000#", "366=101,102,00-0P", cleared},
               // 642's bit 0 is not an item
               {"*642101#000#", "642=101,,00-0P", {Settings(1, 5, 0x01), Settings(1, 6, 0x00)}},
               {"*113101#00#", "113=101,,0-0P", {Settings(1, 4, 0x00)}}},
              kAreas, [] {
                // The 48 items of 366 end at byte 6. Bytes 0 and 7 on either side are filled too,
                // and since neither is listed as changed, the clear must stop short of them.
                for (unsigned code : {1, 2}) {
                  for (unsigned byte = 0; byte <= 7; ++byte) g_PortRows120[code - 1][byte] = 0xFF;
                }
                g_PortSettings[0][4] = 0xFF;
                g_PortSettings[0][5] = 0xFF;
                g_PortSettings[0][6] = 0xFF;
              });
}

// For 113 and 642, item 0 can be written but not read, and a range is refused when one item is
// read. The setup sets one bit per command: item 3 of 113, 5 of 642, 48 of 366 and 12 of 180.
TEST_F(PortSettingsTest, ItemBitReads) {
  RunKeyCases({{"*113101#3#", "113=101,,3-1c", {}},
               {"*113101#4#", "113=101,,4-0c", {}},
               {"*113101#0#", "--P", {}},
               {"*1131011023#", "--P", {}},
               {"*642101#05#", "642=101,,05-1c", {}},
               {"*642101#00#", "--P", {}},
               {"*366101#48#", "366=101,,48-1c", {}},
               {"*366101#47#", "366=101,,47-0c", {}},
               {"*180101#12#", "180=101,,12-1c", {}},
               {"*180102#01#", "180=102,,01-0c", {}}},
              kAreas, [] {
                g_PortSettings[0][4] = 0x04;
                g_PortSettings[0][5] = 0x20;
                g_PortRows120[0][6] = 0x80;
                g_PortSettings[0][8] = 0x08;
              });
}

// Item 00 reads the whole set of every port of the range.
TEST_F(PortSettingsTest, WholeSetReads) {
  // The helper fills the six bytes of 366 and the two of 180 together, so one table of cases
  // serves both commands.
  auto fill = [](unsigned code, std::uint8_t value) {
    for (unsigned byte = 1; byte <= 6; ++byte) g_PortRows120[code - 1][byte] = value;
    g_PortSettings[code - 1][7] = value;
    g_PortSettings[code - 1][8] = value;
  };
  struct Case {
    const char* keys;
    const char* line;
    std::uint8_t first, second, third;  // ports 101-103
  };
  // A set has an answer only if all its bits agree in all ports of the range. Mixed ports are
  // refused, yet 366101#00# still reads 1, because the zeros of 102 and 103 lie outside its range.
  // A reversed range is refused even when all the bits agree.
  const Case cases[] = {
      {"*36610110300#", "366=101,103,00-1c", 0xFF, 0xFF, 0xFF},
      {"*36610110300#", "366=101,103,00-0c", 0x00, 0x00, 0x00},
      {"*36610110300#", "--P", 0x00, 0xFF, 0x00},
      {"*366101#00#", "366=101,,00-1c", 0xFF, 0x00, 0x00},
      {"*18010110300#", "180=101,103,00-1c", 0xFF, 0xFF, 0xFF},
      {"*18010110300#", "180=101,103,00-0c", 0x00, 0x00, 0x00},
      {"*18010110300#", "--P", 0xFF, 0xFF, 0x00},
      {"*18010310100#", "--P", 0xFF, 0xFF, 0xFF},
  };
  // The fill values belong to the row, so each row runs with a setup of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " " << c.line);
    RunKeyCases({{c.keys, c.line, {}}}, kAreas, [&] {
      fill(1, c.first);
      fill(2, c.second);
      fill(3, c.third);
    });
  }
  // One bit of one port breaks the set; the high nibble of 180's byte 8
  // lies outside its set.
  RunKeyCases({{"*36610110300#", "--P", {}}}, kAreas, [&] {
    for (unsigned code : {1, 2, 3}) fill(code, 0xFF);
    // 0x7F drops item 48 of port 102, one bit out of the 144 in three ports, and that is enough
    // for a refusal.
    g_PortRows120[1][6] = 0x7F;
  });
  RunKeyCases({{"*18010110300#", "180=101,103,00-1c", {}}}, kAreas, [&] {
    for (unsigned code : {1, 2, 3}) fill(code, 0xFF);
    // 180 uses bits 0-11, so only the low nibble of byte 8 counts. Port 102 differs from its
    // neighbours in the high nibble alone and must still read as 1.
    g_PortSettings[1][8] = 0x0F;
  });
}

// ---- one value ---------------------------------------------------------------------

TEST_F(PortSettingsTest, ValueWrites) {
  // Several fields share a byte, so the other bits of the setup have to come through. 520 puts 2
  // in bits 5-4, turning 0xBA into 0xAA. 701 and 9140 both use byte 1 of the 8-byte row: 701 puts
  // 4 in bits 2-0, from 0xAA to 0xAC, and 9140 puts 1 in bits 6-4, from 0xAA to 0x9A. The lower
  // limits differ too, as 710 and 9140 refuse 0.
  RunKeyCases(
      {
          // nibbles keep the other half of the byte
          {"*325101#08#", "325=101,-08P", {Settings(1, 3, 0xA8)}},
          {"*325101#09#", "--P", {}},
          {"*710101#07#", "710=101,-07P", {Settings(1, 2, 0xA7)}},
          {"*710101#00#", "--P", {}},
          {"*710101#08#", "--P", {}},
          {"*718168#07#", "718=168,-07P", {Rows4A(88, 0, 0xA7)}},
          {"*718101#08#", "--P", {}},
          // small values of the 8-byte row
          {"*520101#2#", "520=101,-2P", {Rows8(1, 0, 0xAA)}},
          {"*520101#3#", "--P", {}},
          {"*701101#4#", "701=101,-4P", {Rows8(1, 1, 0xAC)}},
          {"*701101#5#", "--P", {}},
          {"*9140137#4#", "9140=137,-4P", {Rows8(65, 1, 0x40)}},
          {"*9140101#1#", "9140=101,-1P", {Rows8(1, 1, 0x9A)}},
          {"*9140101#0#", "--P", {}},
          {"*9140101#5#", "--P", {}},
      },
      kAreas, [] {
        g_PortSettings[0][2] = 0xAF;
        g_PortSettings[0][3] = 0xAF;
        // Index 87 is code 88, the row of port 168.
        g_PortRows4A[87][0] = 0xA0;
        g_PortRows8[0][0] = 0xBA;
        g_PortRows8[0][1] = 0xAA;
      });
}

TEST_F(PortSettingsTest, ValueReads) {
  // Reads are not held to the write limits: 520 prints 3 and 710 prints 12, although ValueWrites
  // shows 3 refused for 520 and 8 for 710.
  RunKeyCases({{"*325101##", "325=101,-08c", {}},
               {"*710101##", "710=101,-12c", {}},
               {"*718101##", "718=101,-05c", {}},
               {"*520101##", "520=101,-3c", {}},
               {"*701101##", "701=101,-2c", {}},
               {"*9140101##", "9140=101,-6c", {}},
               {"*520101102#", "--P", {}},
               {"*9140169##", "--P", {}}},
              kAreas, [] {
                g_PortSettings[0][3] = 0xF8;
                g_PortSettings[0][2] = 0x0C;
                g_PortRows4A[0][0] = 0x35;
                g_PortRows8[0][0] = 0x30;
                // One byte answers two commands: 701 takes the low 2 and 9140 the high 6.
                g_PortRows8[0][1] = 0x62;
              });
}

// ---- 707, 711 ----------------------------------------------------------------------

TEST_F(PortSettingsTest, LinkedPort) {
  // The linked port is stored by code, so 113 becomes 0x21 (33) and 128 becomes 0x30 (48). 000 is
  // accepted and clears the link, which shows because the setup starts port 101 at 5. Both sides
  // are limited: 129, 130 and 132 are refused as the linked port, and 137 on either side.
  RunKeyCases(
      {
          {"*707101#102#", "707=101,-102P", {Settings(1, 14, 0x02)}},
          {"*707101102113#", "707=101,102-113P", {Settings(1, 14, 0x21), Settings(2, 14, 0x21)}},
          {"*707101#128#", "707=101,-128P", {Settings(1, 14, 0x30)}},
          {"*707101#000#", "707=101,-000P", {Settings(1, 14, 0x00)}},
          {"*707101#129#", "--P", {}},
          {"*707101#130#", "--P", {}},
          {"*707101#132#", "--P", {}},
          {"*707101#137#", "--P", {}},
          {"*707137#102#", "--P", {}},
          {"*707112101102#", "--P", {}},
          {"*707101##", "707=101,-105c", {}},
          {"*707102##", "707=102,-000c", {}},
          {"*707101102#", "--P", {}},
      },
      kAreas, [] { g_PortSettings[0][14] = 5; });
}

// The partner may come from the second set and is again stored as a code: 137 is 0x41 (65) and 164
// is 0x70 (112). The port itself, 129, 132, 165, 168, the gap and the groups are refused. There is
// no range here: two numbers in a row are port and partner, and one number alone is a read.
TEST_F(PortSettingsTest, PartnerPort) {
  RunKeyCases(
      {
          {"*711101102#", "711=101-102P", {Settings(1, 13, 0x02)}},
          {"*711168137#", "711=168-137P", {Settings(88, 13, 0x41)}},
          {"*711101164#", "711=101-164P", {Settings(1, 13, 0x70)}},
          {"*711101000#", "711=101-000P", {Settings(1, 13, 0x00)}},
          {"*711101101#", "--P", {}},
          {"*711000102#", "--P", {}},
          {"*711101129#", "--P", {}},
          {"*711101132#", "--P", {}},
          {"*711101165#", "--P", {}},
          {"*711101168#", "--P", {}},
          {"*711101133#", "--P", {}},
          {"*711101800#", "--P", {}},
          {"*711101#", "711=101-109c", {}},
          {"*711102#", "711=102-000c", {}},
          {"*711000#", "--P", {}},
      },
      kAreas, [] { g_PortSettings[0][13] = 9; });
}

}  // namespace
