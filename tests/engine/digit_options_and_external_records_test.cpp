/*
 * Runs typed key sequences against small option fields, a lookup of who holds a number, entry
 * flags and external records. RunKeyCases starts each case from a reset image, applies the
 * optional setup, types the keys, and compares the line and the changed bytes. Changes are counted
 * after the setup, and an empty list means that none may show up in the watched areas. Setups
 * often fill bytes with ones, so that a write to a neighbouring bit is noticed.
 */
#include "engine/handlers/digit_options_and_external_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::Type;

// Areas to compare around each case. Cases also expect changes in g_SystemOptions and
// g_MiscOptionBytes, so the helper watches further areas itself.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_DigitOptionBytes", g_DigitOptionBytes, sizeof g_DigitOptionBytes},
    {"g_ChoiceByte186", &g_ChoiceByte186, sizeof g_ChoiceByte186},
    {"g_SystemValues", g_SystemValues, sizeof g_SystemValues},
    {"g_NumberOptionBytes", g_NumberOptionBytes, sizeof g_NumberOptionBytes},
    {"g_ValueOrNumber034", g_ValueOrNumber034, sizeof g_ValueOrNumber034},
    {"g_ExternalRecords", g_ExternalRecords, sizeof g_ExternalRecords},
};

// 505, 507 and 181 use the low nibble of bytes 0, 8 and 10, and the high nibble keeps its 0xF. "0"
// is stored as 10 and "00" as 0, which keeps the two apart. "05" and "10" are refused.
TEST(DigitOption, Writes) {
  RunKeyCases(
      {
          {"*5051#", "505=1P", {"g_DigitOptionBytes+0=0xF1"}},
          {"*5050#", "505=0P", {"g_DigitOptionBytes+0=0xFA"}},  // "0" is 10
          {"*50500#", "505=00P", {"g_DigitOptionBytes+0=0xF0"}},
          {"*5079#", "507=9P", {"g_DigitOptionBytes+8=0xF9"}},
          {"*1813#", "181=3P", {"g_DigitOptionBytes+10=0xF3"}},
          {"*50505#", "--P", {}},
          {"*50510#", "--P", {}},
      },
      kAreas, [] { std::memset(g_DigitOptionBytes, 0xF7, sizeof g_DigitOptionBytes); });
}

// Nibble 0 reads as "00" and 0xA as "0", the reverse of the writes above.
TEST(DigitOption, Reads) {
  RunKeyCases({{"*505#", "505=00c", {}}, {"*507#", "507=0c", {}}, {"*181#", "181=7c", {}}}, kAreas,
              [] {
                g_DigitOptionBytes[0] = 0xF0;
                g_DigitOptionBytes[8] = 0x0A;
                g_DigitOptionBytes[10] = 0x07;
              });
}

// 115 and 186 store the choice less one, 607 the choice itself. For 186, 3 puts 2 in bits 2 to 0,
// so 0xFF becomes 0xFA; for 607, 4 goes into bits 6 to 4 and gives 0xCF.
TEST(SmallChoice, Writes) {
  RunKeyCases(
      {
          {"*1156#", "115=6P", {"g_SystemOptions+6=0xBF"}},  // 5 in bits 7-5
          {"*1151#", "115=1P", {"g_SystemOptions+6=0x1F"}},
          {"*1863#", "186=3P", {"g_ChoiceByte186+0=0xFA"}},
          {"*6074#", "607=4P", {"g_MiscOptionBytes+4=0xCF"}},  // stored as is
          {"*1157#", "--P", {}},
          {"*1150#", "--P", {}},
          {"*6075#", "--P", {}},
      },
      kAreas, [] {
        g_SystemOptions[6] = 0xFF;
        g_ChoiceByte186 = 0xFF;
        g_MiscOptionBytes[4] = 0xFF;
      });
  // 0xA0 has 5 in its top three bits and reads as 6. The byte of 186 stays 0 and reads as choice
  // 1.
  RunKeyCases({{"*115#", "115=6c", {}}, {"*186#", "186=1c", {}}, {"*607#", "607=2c", {}}}, kAreas,
              [] {
                g_SystemOptions[6] = 0xA0;
                g_MiscOptionBytes[4] = 0x22;
              });
}

// The value is stored in binary, low byte first: 1234 is 0x04D2, so 0xD2 comes before 0x04.
TEST(FourDigitValue, WritesAndReads) {
  RunKeyCases({{"*93141234#", "9314=1234P", {"g_SystemValues+6=0xD2", "g_SystemValues+7=0x04"}},
               {"*93149999#", "9314=9999P", {"g_SystemValues+6=0x0F", "g_SystemValues+7=0x27"}},
               {"*9314#", "9314=0000c", {}}},
              kAreas);
  RunKeyCases({{"*9314#", "9314=1234c", {}}}, kAreas, [] {
    g_SystemValues[6] = 0xD2;
    g_SystemValues[7] = 0x04;
  });
}

// Mode 1 stores two digits in binary in byte 0, so "12" is 0x0C. Mode 2 stores a dial number with
// zero as 0xA, from byte 1 for 086 and from byte 2 for 034. For 086, mode 1 accepts 12 and refuses
// 13.
TEST(ValueOrNumber, Writes) {
  RunKeyCases(
      {
          {"*086112#", "086=1-12P", {"g_NumberOptionBytes+0=0x0C"}},
          {"*0862123#", "086=2-123P", {"g_NumberOptionBytes+1=0x12", "g_NumberOptionBytes+2=0x30"}},
          {"*03420#", "034=2-0P", {"g_ValueOrNumber034+2=0xA0"}},
          {"*086113#", "--P", {}},
          {"*08611#", "--P", {}},     // one digit in mode 1
          {"*0861012#", "--P", {}},   // three digits in mode 1
          {"*086312#", "--P", {}},
          {"*086012#", "--P", {}},
      },
      kAreas);
}

// Writing the number zeroes the value, and writing the value zeroes the number. The setup fills
// both, so the clearing is visible and each mode can be read alone.
TEST(ValueOrNumber, OneClearsTheOther) {
  auto set = [] {
    const std::uint8_t bytes086[3] = {0x05, 0x12, 0x34};
    const std::uint8_t bytes034[4] = {0x07, 0x00, 0x56, 0x78};
    std::memcpy(g_NumberOptionBytes, bytes086, 3);
    std::memcpy(g_ValueOrNumber034, bytes034, 4);
    g_NumberOptionBytes[3] = 0x09;  // 087's byte stays
  };
  RunKeyCases({{"*08621#",
                "086=2-1P",
                {"g_NumberOptionBytes+0=0x00", "g_NumberOptionBytes+1=0x10", "g_NumberOptionBytes+2=0x00"}},
               {"*034105#",
                "034=1-05P",
                {"g_ValueOrNumber034+0=0x05", "g_ValueOrNumber034+2=0x00", "g_ValueOrNumber034+3=0x00"}},
               {"*0861#", "086=1-05c", {}},
               {"*0862#", "086=2-1234c", {}},
               {"*0342#", "034=2-5678c", {}},
               {"*0863#", "--P", {}}},
              kAreas, set);
}

// A numbering plan of one-digit "0", two-digit 1-7, three-digit 8 and
// four-digit 9, and one holder of each kind.
void NumberOwners() {
  // The table holds the number length less one for each first digit. Digit 0 stays at 0 after the
  // reset, so its numbers have one digit.
  for (unsigned d = 1; d <= 7; ++d) g_NumberingPlanLengths[d] = 1;
  g_NumberingPlanLengths[8] = 2;
  g_NumberingPlanLengths[9] = 3;
  g_FeatureCodes[0] = 0xA0;       // "0"
  g_FeatureCodes[20] = 0x15;      // "15", ahead of the feature number below
  g_FeatureCodes[1] = 0x91;       // long numbers do not look here
  // Has the same digits as feature code 20, which is found first, so "15" answers 20.
  g_FeatureNumbers[3] = 0x15;
  g_FeatureNumbers[4] = 0x16;     // 704
  // The two-byte numbers start at offset 104 and show as 601 plus their index: index 2 is 603 and
  // index 47 is 648.
  g_FeatureNumbers[104 + 2 * 2] = 0x17;  // 603, second byte not compared for "17"
  g_FeatureNumbers[105 + 2 * 2] = 0x99;
  g_FeatureNumbers[104 + 2 * 47] = 0x91;  // 648: "9123"
  g_FeatureNumbers[105 + 2 * 47] = 0x23;
  g_PortDialNumbers[0][0] = 0x1A;   // port 101: "10"
  g_PortDialNumbers[32][0] = 0x18;  // port code 33 (113): "18"
  g_PortDialNumbers[1][0] = 0x91;   // port 102: "9124"
  g_PortDialNumbers[1][1] = 0x24;
  g_PortDialNumbers[2][0] = 0x81;   // port 103: "812"
  g_PortDialNumbers[2][1] = 0x20;
  // Row 129 shows as 801, so row 143 is 801 + 14 = 815.
  g_PortGroupRows[129][0] = 0x19;   // group 801: "19"
  g_PortGroupRows[143][0] = 0x91;   // group 815: "9125"
  g_PortGroupRows[143][1] = 0x25;
}

// The answer is the holder of the number, or 99 if there is none. A number of fewer than four
// digits needs one "#" to end it and a second to read; four digits need only one. "*01081##" is
// refused because 8 wants three digits here.
TEST(NumberOwner, Reads) {
  RunKeyCases(
      {
          {"*0100##", "010=0-00c", {}},
          {"*01015##", "010=15-20c", {}},
          {"*01016##", "010=16-704c", {}},
          {"*01017##", "010=17-603c", {}},
          {"*01010##", "010=10-101c", {}},
          {"*01018##", "010=18-113c", {}},
          {"*01019##", "010=19-801c", {}},
          {"*01011##", "010=11-99c", {}},
          {"*010812##", "010=812-103c", {}},
          {"*0109123#", "010=9123-648c", {}},
          {"*0109124#", "010=9124-102c", {}},
          {"*0109125#", "010=9125-815c", {}},
          {"*0109199#", "010=9199-99c", {}},
          // the length must be the numbering plan's
          {"*0101##", "--P", {}},
          {"*010123##", "--P", {}},
          {"*01081##", "--P", {}},
          {"*010912##", "--P", {}},
          {"*01000##", "--P", {}},
      },
      kAreas, NumberOwners);
}

// The factory plan gives 8 one digit, unlike the setup above. "50" has an allowed length but no
// holder, hence 99.
TEST(NumberOwner, FromTheFactoryState) {
  RunKeyCases({{"*0108##", "010=8-13c", {}},
               {"*01070##", "010=70-700c", {}},
               {"*01012##", "010=12-103c", {}},
               {"*01022##", "010=22-113c", {}},
               {"*01050##", "010=50-99c", {}}},
              kAreas, InitMemoryImage);
}

// The flag is bit 0x04 of a record's first byte. Records are 39 bytes apart, so record 3 starts at
// 117, and clearing the flag in 0xFF leaves 0xFB.
TEST(EntryFlag, RecordFlag) {
  RunKeyCases({{"*923211#", "9232=1-1P", {"g_ExternalRecords+39=0x04"}},
               {"*923230#", "9232=3-0P", {"g_ExternalRecords+117=0xFB"}},
               {"*92323#", "9232=3-1c", {}},
               {"*92320#", "9232=0-0c", {}},
               {"*923241#", "--P", {}},
               {"*923212#", "--P", {}},
               {"*92324#", "--P", {}}},
              kAreas, [] { g_ExternalRecords[3][0] = 0xFF; });
}

// The flag lies in the port record that the entry refers to, as bit 0x80. References count from 1,
// with 0 for none, so reference 5 leads to g_PortRecords[4]. Its bit 0x01 must survive each write.
TEST(EntryFlag, PortFlagThroughTheEntryReference) {
  struct Case {
    const char* keys;
    const char* line;
    std::uint8_t flags;  // flag byte of the port record that entry 2 names
  };
  const Case cases[] = {
      {"*019021#", "019=02-1P", 0x81},
      {"*019020#", "019=02-0P", 0x01},
      {"*01902#", "019=02-0c", 0x01},
      // entry 1 names no record; entry 3 one past the records; 0 and 5 are no entries
      {"*019011#", "--P", 0x01},
      {"*01901#", "--P", 0x01},
      {"*019031#", "--P", 0x01},
      {"*019001#", "--P", 0x01},
      {"*019051#", "--P", 0x01},
      {"*019022#", "--P", 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The first case leaves 0x81 behind, so the image is rebuilt to start each case from 0x01.
    ResetMemoryImage();
    g_EntryPortRefs[1][0] = 5;
    g_EntryPortRefs[2][0] = 133;
    g_PortRecords[4].flagBits = 0x01;
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(g_PortRecords[4].flagBits, c.flags);
  }
  ResetMemoryImage();
  // 132 is the highest reference accepted and leads to index 131; 133 was refused above.
  g_EntryPortRefs[3][0] = 132;
  g_PortRecords[131].flagBits = 0x80;
  Type("*01904#");
  EXPECT_EQ(Line(), "019=04-1c");
}

// 9231, 9238 and 9239 share byte 0, in bits 1-0, 5-4 and 7-6, and 9236 has bits 2-0 of byte 2.
// Record 2 of 9236 is therefore at 2 * 39 + 2 = 80. 9231 refuses 3 and 9236 refuses 5, although
// their bits could hold them.
TEST(ExternalField, Writes) {
  RunKeyCases(
      {
          {"*923112#", "9231=1-2P", {"g_ExternalRecords+39=0x02"}},
          {"*923624#", "9236=2-4P", {"g_ExternalRecords+80=0x04"}},
          {"*923833#", "9238=3-3P", {"g_ExternalRecords+117=0x30"}},
          {"*923903#", "9239=0-3P", {"g_ExternalRecords+0=0xC0"}},
          {"*923113#", "--P", {}},
          {"*923625#", "--P", {}},
          {"*923834#", "--P", {}},
          {"*923943#", "--P", {}},
      },
      kAreas);
  // each changes only its own bits
  RunKeyCases({{"*923100#", "9231=0-0P", {"g_ExternalRecords+0=0xFC"}},
               {"*923600#", "9236=0-0P", {"g_ExternalRecords+2=0xF8"}},
               {"*923800#", "9238=0-0P", {"g_ExternalRecords+0=0xCF"}},
               {"*923900#", "9239=0-0P", {"g_ExternalRecords+0=0x3F"}}},
              kAreas, [] { std::memset(g_ExternalRecords, 0xFF, sizeof g_ExternalRecords); });
}

TEST(ExternalField, ReadsTheFactoryRecords) {
  RunKeyCases({{"*92310#", "9231=0-0c", {}},
               {"*92363#", "9236=3-0c", {}},
               {"*92381#", "9238=1-1c", {}},
               {"*92392#", "9239=2-1c", {}},
               {"*92394#", "--P", {}}},
              kAreas, InitMemoryImage);
}

// Destinations 1 to 3 hold numbers of up to 16 digits in eight bytes each, starting at 5 + 8 * (d
// - 1) within the record. Destination 3 of record 3 is at 3 * 39 + 21 = 138. Destination 7 and
// record 4 are refused.
TEST(ExternalDestination, Numbers) {
  RunKeyCases(
      {
          {"*923301123#", "9233=0,1-123P", {"g_ExternalRecords+5=0x12", "g_ExternalRecords+6=0x30"}},
          {"*9233331234567890123456#",
           "9233=3,3-1234567890123456P",
           {"g_ExternalRecords+138=0x12", "g_ExternalRecords+139=0x34", "g_ExternalRecords+140=0x56",
            "g_ExternalRecords+141=0x78", "g_ExternalRecords+142=0x9A", "g_ExternalRecords+143=0x12",
            "g_ExternalRecords+144=0x34", "g_ExternalRecords+145=0x56"}},
          {"*923371#", "--P", {}},
          {"*923341#", "--P", {}},
          {"*923301#", "9233=0,1-c", {}},
      },
      kAreas);
}

// Both writes must zero the unused rest of the eight bytes. Code 0 ends a number, so old digits
// left behind "0000" would be read as part of it.
TEST(ExternalDestination, ThreeZerosClearANumber) {
  RunKeyCases({{"*923302000#",
                "9233=0,2-000P",
                {"g_ExternalRecords+13=0x00", "g_ExternalRecords+14=0x00", "g_ExternalRecords+15=0x00",
                 "g_ExternalRecords+16=0x00", "g_ExternalRecords+17=0x00", "g_ExternalRecords+18=0x00",
                 "g_ExternalRecords+19=0x00", "g_ExternalRecords+20=0x00"}},
               // four zeros are a number
               {"*9233020000#",
                "9233=0,2-0000P",
                {"g_ExternalRecords+13=0xAA", "g_ExternalRecords+14=0xAA", "g_ExternalRecords+15=0x00",
                 "g_ExternalRecords+16=0x00", "g_ExternalRecords+17=0x00", "g_ExternalRecords+18=0x00",
                 "g_ExternalRecords+19=0x00", "g_ExternalRecords+20=0x00"}},
               {"*923302#", "9233=0,2-1111111111111111c", {}}},
              kAreas, [] { std::memset(&g_ExternalRecords[0][13], 0x11, 8); });
}

// Destinations 4 to 6 hold one port code each in bytes 29 to 31: 101 is 1, 128 is 48 (0x30), 700
// is 0xF0 and 000 is 0. Exactly three digits are needed. The setup puts 5 in byte 31 of record 3,
// since writing 0 over 0 would show no change.
TEST(ExternalDestination, Ports) {
  RunKeyCases(
      {
          {"*923314101#", "9233=1,4-101P", {"g_ExternalRecords+68=0x01"}},
          {"*923304128#", "9233=0,4-128P", {"g_ExternalRecords+29=0x30"}},
          {"*923325700#", "9233=2,5-700P", {"g_ExternalRecords+108=0xF0"}},
          {"*923336000#", "9233=3,6-000P", {"g_ExternalRecords+148=0x00"}},
          {"*923304129#", "--P", {}},
          {"*923304132#", "--P", {}},
          {"*923304130#", "--P", {}},
          {"*923304444#", "--P", {}},
          {"*923304137#", "--P", {}},
          {"*923304800#", "--P", {}},
          {"*92330470#", "--P", {}},
          {"*9233041011#", "--P", {}},  // four digits
      },
      kAreas, [] { g_ExternalRecords[3][31] = 0x05; });
}

// The codes turn back into port numbers: 48 reads as 128, and the untouched byte 31 reads as 000.
// Destinations 0 and 7 don't exist and are refused.
TEST(ExternalDestination, ReadsPorts) {
  RunKeyCases({{"*923304#", "9233=0,4-700c", {}},
               {"*923305#", "9233=0,5-128c", {}},
               {"*923306#", "9233=0,6-000c", {}},
               {"*923300#", "--P", {}},
               {"*923307#", "--P", {}}},
              kAreas, [] {
                g_ExternalRecords[0][29] = 0xF0;
                g_ExternalRecords[0][30] = 48;
              });
}

}  // namespace
