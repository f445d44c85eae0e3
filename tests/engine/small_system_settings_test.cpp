/*
 * Runs tables of key sequences against handlers for small system settings, comparing the display
 * line and the changed image bytes of each row. RunKeyCases does the work: it takes the rows, the
 * areas to watch and, where bytes must start out non-zero, a set-up function. The tests pair
 * writes into a clear image with writes into preset bytes, which show the bits a handler leaves
 * alone, and with reads. Refused rows end in "--P" and expect no change.
 */
#include "engine/handlers/small_system_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::KeyCase;
using engine_test::RunKeyCases;

// Areas to watch besides those RunKeyCases has to cover itself: the rows below also expect changes
// in g_MiscOptionBytesB, g_MemberGroupBlock, g_OptionBytes58 and g_OptionBytes32.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_ItemRecords", g_ItemRecords, sizeof g_ItemRecords},
    {"g_SystemValues", g_SystemValues, sizeof g_SystemValues},
    {"g_FollowUpFlags", g_FollowUpFlags, sizeof g_FollowUpFlags},
    {"g_MaintenancePorts", g_MaintenancePorts, sizeof g_MaintenancePorts},
    {"g_ExternalRecords", g_ExternalRecords, sizeof g_ExternalRecords},
    {"g_HourlyModeTable", g_HourlyModeTable, sizeof g_HourlyModeTable},
};

// Each item has a 12-byte record with x in bit 7 of byte 4 and y in bit 7 of byte 5. Item 05 is
// thus at 4 * 12 + 4 = 52 and item 48 at 568. In the single form "#" stands in for the last item,
// and in the range form both items are typed with two digits.
TEST(ItemFlagPair, Writes) {
  RunKeyCases(
      {
          // single form; y left empty takes x
          {"*33205#1#", "332=05,-1,P", {"g_ItemRecords+52=0x80", "g_ItemRecords+53=0x80"}},
          {"*33205#10#", "332=05,-1,0P", {"g_ItemRecords+52=0x80"}},
          {"*33205#01#", "332=05,-0,1P", {"g_ItemRecords+53=0x80"}},
          // range 03..05
          {"*33203051#",
           "332=03,05-1,P",
           {"g_ItemRecords+28=0x80", "g_ItemRecords+29=0x80", "g_ItemRecords+40=0x80",
            "g_ItemRecords+41=0x80", "g_ItemRecords+52=0x80", "g_ItemRecords+53=0x80"}},
          {"*33248481#", "332=48,48-1,P", {"g_ItemRecords+568=0x80", "g_ItemRecords+569=0x80"}},
          {"*33205031#", "--P", {}},   // last item below the first
          {"*332051#1#", "--P", {}},   // one-digit last item
          {"*33249#1#", "--P", {}},
          {"*33200#1#", "--P", {}},
          {"*33201491#", "--P", {}},
          {"*33205#2#", "--P", {}},
          {"*33205#12#", "--P", {}},
      },
      kAreas);
}

// Starting from 0xFF, clearing must give 0x7F in both bytes, so bits 6-0 are seen to survive.
TEST(ItemFlagPair, ClearsOnlyTheMaskBit) {
  RunKeyCases({{"*33205#00#", "332=05,-0,0P", {"g_ItemRecords+52=0x7F", "g_ItemRecords+53=0x7F"}}},
              kAreas, [] { std::memset(g_ItemRecords, 0xFF, sizeof g_ItemRecords); });
}

// With just byte 4 of item 05 set, x reads 1 and y reads 0, which shows that the two come from
// separate bytes.
TEST(ItemFlagPair, ReadsTheSingleFormOnly) {
  RunKeyCases({{"*33205##", "332=05,-1,0c", {}}, {"*3320305#", "--P", {}}}, kAreas,
              [] { g_ItemRecords[4][4] = 0x80; });
}

// The four flags go into bits 7 to 4 and the value, 0..6, into the low bits: 1,0,1,1 and 5 make
// 0xB5. An accepted write also sets g_FollowUpFlags+1 to 1, even when it stores zeros.
TEST(FlagsAndValue, Writes) {
  RunKeyCases(
      {
          {"*924110115#", "9241=1,0,1,1,5P", {"g_SystemValues+32=0xB5", "g_FollowUpFlags+1=0x01"}},
          {"*924100006#", "9241=0,0,0,0,6P", {"g_SystemValues+32=0x06", "g_FollowUpFlags+1=0x01"}},
          {"*924100007#", "--P", {}},
          {"*924120000#", "--P", {}},
          {"*924100020#", "--P", {}},
      },
      kAreas);
}

TEST(FlagsAndValue, KeepsBitThreeAndClearsTheValue) {
  RunKeyCases({{"*924100000#", "9241=0,0,0,0,0P", {"g_SystemValues+32=0x08", "g_FollowUpFlags+1=0x01"}}},
              kAreas, [] { g_SystemValues[32] = 0xFF; });
}

// 0xBD has bit 3 set as well; the value must still read as 5, not 13, so the read masks that bit
// out.
TEST(FlagsAndValue, Reads) {
  RunKeyCases({{"*9241#", "9241=1,0,1,1,5c", {}}}, kAreas, [] { g_SystemValues[32] = 0xBD; });
}

// The port is stored as a number: 101-110 become 1-10, and 113-128 become 33-48. 001 and 316 use
// neighbouring bytes for items 1 and 2, while 9228 uses byte 3 of a 39-byte record, so item 3
// lands at 3 * 39 + 3 = 120.
TEST(ItemLinePort, Writes) {
  RunKeyCases(
      {
          {"*0011105#", "001=1-105P", {"g_MaintenancePorts+0=0x05"}},
          {"*0012113#", "001=2-113P", {"g_MaintenancePorts+1=0x21"}},
          {"*3161128#", "316=1-128P", {"g_MiscOptionBytesB+6=0x30"}},
          {"*3162101#", "316=2-101P", {"g_MiscOptionBytesB+7=0x01"}},
          {"*92280110#", "9228=0-110P", {"g_ExternalRecords+3=0x0A"}},
          {"*92283101#", "9228=3-101P", {"g_ExternalRecords+120=0x01"}},
          // only the circuit ports 101-110 and 113-128
          {"*0011111#", "--P", {}},
          {"*0011112#", "--P", {}},
          {"*0011129#", "--P", {}},
          {"*0011132#", "--P", {}},
          {"*0011137#", "--P", {}},
          {"*0011800#", "--P", {}},
          {"*0013105#", "--P", {}},
          {"*0010105#", "--P", {}},
          {"*92284101#", "--P", {}},
      },
      kAreas);
}

// The second row still reads 113 although the first has just cleared that byte, so the set-up has
// to run again before each row. Port 000 is stored as 0 and is also how an empty entry reads.
TEST(ItemLinePort, ClearsAndReads) {
  RunKeyCases({{"*0011000#", "001=1-000P", {"g_MaintenancePorts+0=0x00"}},
               {"*0011#", "001=1-113c", {}},
               {"*0012#", "001=2-000c", {}},
               {"*92282#", "9228=2-101c", {}},
               {"*0013#", "--P", {}}},
              kAreas, [] {
                g_MaintenancePorts[0] = 33;
                g_ExternalRecords[2][3] = 1;
              });
}

// The first digit selects a block of 12 bytes and two hours share a byte, the even one in the high
// nibble. Half 0 takes the upper two bits of its nibble. For 2,06,1 that is byte 2 * 12 + 3 = 27,
// bits 5-4, so value 1 gives 0x10.
TEST(HourlyModeTable, Writes) {
  RunKeyCases(
      {
          // odd hour 07, half 0: bits 3-2 of byte 3
          {"*931900703#", "9319=0,07,0-3P", {"g_HourlyModeTable+3=0x0C"}},
          // even hour 06, half 1: bits 5-4
          {"*931920611#", "9319=2,06,1-1P", {"g_HourlyModeTable+27=0x10"}},
          // odd hour 23, half 1: bits 1-0 of byte 11
          {"*931912312#", "9319=1,23,1-2P", {"g_HourlyModeTable+23=0x02"}},
          {"*931900000#", "--P", {}},  // value 0
          {"*931900004#", "--P", {}},
          {"*931930001#", "--P", {}},
          {"*931902401#", "--P", {}},
          {"*931900021#", "--P", {}},
      },
      kAreas);
}

// Storing 1 in bits 7-6 of 0xFF leaves 0x7F, so the other three fields of the byte are kept.
TEST(HourlyModeTable, ChangesOnlyItsField) {
  RunKeyCases({{"*931900001#", "9319=0,00,0-1P", {"g_HourlyModeTable+0=0x7F"}},
               {"*93190000#", "9319=0,00,0-3c", {}},
               {"*93190010#", "9319=0,01,0-3c", {}}},
              kAreas, [] { std::memset(g_HourlyModeTable, 0xFF, sizeof g_HourlyModeTable); });
}

// A 9200 group takes 32 bytes from offset 8: 16 members for 9200, then 16 for 9201. Group 5,
// member 16 of 9201 is therefore at 8 + 4 * 32 + 16 + 15 = 167. 9392 has groups 00..07 of four
// members from offset 169, so group 07, member 1 is at 197.
TEST(GroupMemberPort, Writes) {
  RunKeyCases(
      {
          {"*9200101101#", "9200=1,01-101P", {"g_MemberGroupBlock+8=0x01"}},
          {"*9200216128#", "9200=2,16-128P", {"g_MemberGroupBlock+55=0x30"}},
          {"*9201516137#", "9201=5,16-137P", {"g_MemberGroupBlock+167=0x41"}},
          {"*9392071168#", "9392=07,1-168P", {"g_OptionBytes58+197=0x58"}},
          {"*9392004165#", "9392=00,4-165P", {"g_OptionBytes58+172=0x55"}},
          // 9200 and 9201 take neither 129-132 nor 165-168
          {"*9200101129#", "--P", {}},
          {"*9200101132#", "--P", {}},
          {"*9201101165#", "--P", {}},
          {"*9201101168#", "--P", {}},
          {"*9200101800#", "--P", {}},
          // 9392 takes second-set ports only
          {"*9392011101#", "--P", {}},
          {"*9392011132#", "--P", {}},
          {"*9392011169#", "--P", {}},
          // groups and members
          {"*9200001101#", "--P", {}},
          {"*9200601101#", "--P", {}},
          {"*9200117101#", "--P", {}},
          {"*9392081137#", "--P", {}},
          {"*9392015137#", "--P", {}},
          // "all" only with "000"
          {"*9200100101#", "--P", {}},
          {"*9392010137#", "--P", {}},
      },
      kAreas);
}

// Member 00, or 0 for 9392, with port 000 empties one list of one group. The bytes just behind it
// are filled too, so running on into list B or into 9392 group 1 would add changes.
TEST(GroupMemberPort, ClearsWholeLists) {
  RunKeyCases(
      {
          {"*9200100000#",
           "9200=1,00-000P",
           {"g_MemberGroupBlock+8=0x00", "g_MemberGroupBlock+9=0x00", "g_MemberGroupBlock+10=0x00",
            "g_MemberGroupBlock+11=0x00", "g_MemberGroupBlock+12=0x00", "g_MemberGroupBlock+13=0x00",
            "g_MemberGroupBlock+14=0x00", "g_MemberGroupBlock+15=0x00", "g_MemberGroupBlock+16=0x00",
            "g_MemberGroupBlock+17=0x00", "g_MemberGroupBlock+18=0x00", "g_MemberGroupBlock+19=0x00",
            "g_MemberGroupBlock+20=0x00", "g_MemberGroupBlock+21=0x00", "g_MemberGroupBlock+22=0x00",
            "g_MemberGroupBlock+23=0x00"}},
          {"*9392000000#",
           "9392=00,0-000P",
           {"g_OptionBytes58+169=0x00", "g_OptionBytes58+170=0x00", "g_OptionBytes58+171=0x00",
            "g_OptionBytes58+172=0x00"}},
          {"*9200101000#", "9200=1,01-000P", {"g_MemberGroupBlock+8=0x00"}},
      },
      kAreas, [] {
        std::memset(&g_MemberGroupBlock[8], 0x05, 16);   // group 1, list A
        std::memset(&g_MemberGroupBlock[24], 0x06, 16);  // group 1, list B
        std::memset(&g_OptionBytes58[169], 0x41, 8);     // 9392 groups 0 and 1
      });
}

// Writing port 137 to group 01 also zeroes its two other places in the 9392 area, bytes 169 and
// 200, the first and last slot. The copy in g_MemberGroupBlock+8 must stay, as the 9392 search
// does not extend to that block.
TEST(GroupMemberPort, SecondSetPortStandsInOneListOnly) {
  RunKeyCases({{"*9392011137#",
                "9392=01,1-137P",
                {"g_OptionBytes58+169=0x00", "g_OptionBytes58+173=0x41", "g_OptionBytes58+200=0x00"}},
               // 9200 keeps no such uniqueness
               {"*9200201137#", "9200=2,01-137P", {"g_MemberGroupBlock+40=0x41"}}},
              kAreas, [] {
                g_OptionBytes58[169] = 0x41;
                g_OptionBytes58[173] = 0x05;
                g_OptionBytes58[200] = 0x41;
                g_MemberGroupBlock[8] = 0x41;
              });
}

// The member number for "all" works with a clear but cannot be read, and a slot holding 0 reads as
// port 000.
TEST(GroupMemberPort, Reads) {
  RunKeyCases({{"*9200101#", "9200=1,01-137c", {}},
               {"*9201101#", "9201=1,01-000c", {}},
               {"*9392011#", "9392=01,1-168c", {}},
               {"*9200100#", "--P", {}},
               {"*9392010#", "--P", {}},
               {"*9200601#", "--P", {}}},
              kAreas, [] {
                g_MemberGroupBlock[8] = 0x41;
                g_OptionBytes58[173] = 0x58;
              });
}

// x is bit 3 and y bit 2 of one byte, so "1" alone sets both and gives 0x0C.
TEST(TwoFlags, WritesAndReads) {
  RunKeyCases(
      {
          {"*3601#", "360=1,P", {"g_OptionBytes32+0=0x0C"}},  // y left empty takes x
          {"*36010#", "360=1,0P", {"g_OptionBytes32+0=0x08"}},
          {"*36001#", "360=0,1P", {"g_OptionBytes32+0=0x04"}},
          {"*3602#", "--P", {}},
          {"*36012#", "--P", {}},
      },
      kAreas);
  // From 0xFF, clearing both flags must leave 0xF3; the read that follows finds 1,1 because the
  // byte is preset again for it.
  RunKeyCases({{"*36000#", "360=0,0P", {"g_OptionBytes32+0=0xF3"}}, {"*360#", "360=1,1c", {}}},
              kAreas, [] { g_OptionBytes32[0] = 0xFF; });
}

}  // namespace
