#include "engine/handlers/extended_settings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"
#include "record_line.h"

namespace {

using namespace engine_test;

Changes AreaChanges(const std::vector<std::uint8_t>& before) {
  return ChangesIn(before, {{"g_ExtendedSettings", g_ExtendedSettings, sizeof g_ExtendedSettings},
                            {"g_ExtendedRows", g_ExtendedRows, sizeof g_ExtendedRows},
                            {"g_SecondPortRows", g_SecondPortRows, sizeof g_SecondPortRows}});
}

std::string Settings(unsigned byte, unsigned value) {
  return Change("g_ExtendedSettings", byte, value);
}
// Byte b of row r (16 bytes a row).
std::string Row(unsigned r, unsigned b, unsigned value) {
  return Change("g_ExtendedRows", 16 * r + b, value);
}
// Byte 13 of the second-set row of port code c.
std::string PortFlag(unsigned code, unsigned value) {
  return Change("g_SecondPortRows", 16 * (code - 65) + 13, value);
}

// The codes of the second-set positions 37..68 in position order.
std::vector<unsigned> SecondSetCodes() {
  std::vector<unsigned> codes;
  for (unsigned c = 65; c <= 76; ++c) codes.push_back(c);
  for (unsigned c = 97; c <= 112; ++c) codes.push_back(c);
  for (unsigned c = 85; c <= 88; ++c) codes.push_back(c);
  return codes;
}

using ExtendedSettingsTest = FreshImageTest;

const KeysCase kWrites[] = {
    // 9524: port byte c - 39 = value + 16 flag 1 + 32 flag 2, other bits cleared
    {"*9524137#501#", "9524=137,-5,0,1P", {Settings(26, 0x25)}},
    {"*9524168#011#", "9524=168,-0,1,1P", {Settings(49, 0x30)}},  // code 88
    {"*9524149#300#", "9524=149,-3,0,0P", {Settings(58, 0x03)}},  // code 97
    {"*9524147150210#",
     "9524=147,150-2,1,0P",
     {Settings(36, 0x12), Settings(37, 0x12), Settings(58, 0x12), Settings(59, 0x12)}},
    // 9525: row r byte 12 v, byte 13 low nibble w
    {"*9525020" "53#", "9525=02-05,3P", {Row(2, 12, 0x05), Row(2, 13, 0x03)}},
    {"*952507317#", "9525=07-31,7P", {Row(7, 12, 0x1F), Row(7, 13, 0x07)}},
    // 9526: member m at byte m - 1
    {"*9526031207#", "9526=03,12-07P", {Row(3, 11, 0x07)}},
    {"*9526070112#", "9526=07,01-12P", {Row(7, 0, 0x0C)}},
    {"*9526010100#", "9526=01,01-00P", {}},
    {"*9526010000#", "9526=01,00-00P", {}},
    // 9527: item n at bytes 2n, 2n + 1
    {"*952701700#", "9527=01-700P", {Settings(2, 0xBC), Settings(3, 0x02)}},
    {"*952712998#", "9527=12-998P", {Settings(24, 0xE6), Settings(25, 0x03)}},
    {"*952705861#", "9527=05-861P", {Settings(10, 0x5D), Settings(11, 0x03)}},
    {"*952705000#", "9527=05-000P", {}},
    // 9528: byte 14 of rows first..last
    {"*952803#05#", "9528=03,-05P", {Row(3, 14, 0x05)}},
    {"*952805" "0611#", "9528=05,06-11P", {Row(5, 14, 0x0B), Row(6, 14, 0x0B)}},
    // 9538, 9539: bits 0 and 1 of byte 91
    {"*95381#", "9538=1P", {Settings(91, 0x01)}},
    {"*95391#", "9539=1P", {Settings(91, 0x02)}},
    {"*95380#", "9538=0P", {}},
    // 9529: bit 0 of byte 13 of the second-set row
    {"*9529137#1#", "9529=137,-1P", {PortFlag(65, 0x01)}},
    {"*95291481491#", "9529=148,149-1P", {PortFlag(76, 0x01), PortFlag(97, 0x01)}},
    {"*9529165#1#", "9529=165,-1P", {PortFlag(85, 0x01)}},
    // 9534: byte 91 + n takes the port code
    {"*95341137#", "9534=1-137P", {Settings(92, 0x41)}},
    {"*95344164#", "9534=4-164P", {Settings(95, 0x70)}},
    {"*95342149#", "9534=2-149P", {Settings(93, 0x61)}},
    {"*95343000#", "9534=3-000P", {}},
};

TEST_F(ExtendedSettingsTest, Writes) { ExpectCases(kWrites, AreaChanges); }

const char* const kRefused[] = {
    // 9524: first-set ports and "000", values 6 and flags 2, reversed and short ranges
    "*9524101#000#", "*9524132#000#", "*9524000#000#", "*9524169#000#", "*9524800#000#",
    "*9524137#600#", "*9524137#020#", "*9524137#002#", "*9524140137000#", "*9524137132000#",
    "*952413714#000#",
    // 9525: rows 0 and 8, v 32, w 8
    "*952500000#", "*952508000#", "*952501320#", "*952501008#",
    // 9526: member 00 with a value, rows 0 and 8, member 13, value 13
    "*9526030005#", "*9526000101#", "*9526080101#", "*9526031301#", "*9526030113#",
    // 9527: numbers the list lacks, items 00 and 13
    "*952701701#", "*952701999#", "*952701860#", "*952701881#", "*952701001#", "*952700700#",
    "*952713700#",
    // 9528: values 00 and 12, rows 0 and 8, reversed, a one-digit last row
    "*952803#00#", "*952803#12#", "*952800#05#", "*952808#05#", "*952805" "0305#",
    "*952801" "0805#", "*9528031#05#",
    // 9538, 9539
    "*95382#", "*95399#",
    // 9529: first-set ports, flag 2, reversed, a range without "-" at 11
    "*9529101#1#", "*9529000#1#", "*9529137#2#", "*95291401371#", "*95291371011#",
    "*952913714#1#",
    // 9534: "165"-"168", first-set ports, groups, items 0 and 5
    "*95341165#", "*95341168#", "*95341101#", "*95341132#", "*95341800#", "*95341169#",
    "*95340137#", "*95345137#",
};

TEST_F(ExtendedSettingsTest, RefusedEntriesStoreNothing) { ExpectRefused(kRefused); }

const char* const kRefusedReads[] = {
    "*9524101##", "*9524000##", "*9524137140#", "*952500#", "*952508#", "*95260300#",
    "*95260313#", "*952700#", "*952713#", "*952800##", "*952808##", "*95280107#",
    "*9529101##", "*9529137140#", "*95340#", "*95345#",
};

TEST_F(ExtendedSettingsTest, RefusedReads) { ExpectRefused(kRefusedReads); }

// The factory state seen through the handlers.
TEST_F(ExtendedSettingsTest, StartUpValues) {
  InitMemoryImage();
  const ShownLine kShown[] = {
      {"*9524137##", "9524=137,-5,0,0c"}, {"*9524168##", "9524=168,-5,0,0c"},
      {"*952501#", "9525=01-00,1c"},      {"*952507#", "9525=07-00,7c"},
      {"*95260101#", "9526=01,01-01c"},   {"*95260712#", "9526=07,12-12c"},
      {"*952701#", "9527=01-969c"},       {"*952708#", "9527=08-700c"},
      {"*952709#", "9527=09-000c"},       {"*952804##", "9528=04,-01c"},
      {"*9538#", "9538=0c"},              {"*9539#", "9539=0c"},
      {"*9529137##", "9529=137,-0c"},     {"*95341#", "9534=1-000c"},
  };
  ExpectLines(kShown);
}

// A write, then the read of what it stored.
const ShownLine kReads[] = {
    {"*9524165#411#*9524165##", "9524=165,-4,1,1c"},
    {"*952503294#*952503#", "9525=03-29,4c"},
    {"*9526021209#*95260212#", "9526=02,12-09c"},
    {"*952711998#*952711#", "9527=11-998c"},
    {"*952801" "0709#*952807##", "9528=07,-09c"},
    {"*95391#*9539#", "9539=1c"},
    {"*9529164#1#*9529164##", "9529=164,-1c"},
    {"*95343164#*95343#", "9534=3-164c"},
};

TEST_F(ExtendedSettingsTest, ReadsShowTheStoredValues) { ExpectLines(kReads); }

TEST_F(ExtendedSettingsTest, PortFieldsRangeWritesEverySecondSetPort) {
  for (auto& byte : g_ExtendedSettings) byte = 0xFF;
  const std::vector<std::uint8_t> before = Snapshot();
  Type("*9524137168511#");
  EXPECT_EQ(Line(), "9524=137,168-5,1,1P");
  Changes expected;
  for (unsigned code : SecondSetCodes()) expected.insert(Settings(code - 39, 0x35));
  EXPECT_EQ(AreaChanges(before), expected);
}

TEST_F(ExtendedSettingsTest, PortFlagRangeWritesEverySecondSetPortAndKeepsTheOtherBits) {
  for (auto& row : g_SecondPortRows) row[13] = 0xFE;
  const std::vector<std::uint8_t> before = Snapshot();
  Type("*95291371681#");
  EXPECT_EQ(Line(), "9529=137,168-1P");
  Changes expected;
  for (unsigned code : SecondSetCodes()) expected.insert(PortFlag(code, 0xFF));
  EXPECT_EQ(AreaChanges(before), expected);
  Type("*95291371680#");
  EXPECT_EQ(AreaChanges(before), Changes{});
}

TEST_F(ExtendedSettingsTest, ReadsTakeNoData) {
  // Lines no keypad entry makes: data typed after a single port.
  PortRecord fields = RecordWithLine("9524=137,-5,0,1");
  EXPECT_EQ(DispatchRead(fields), 1);
  PortRecord plain = RecordWithLine("9524=137,-");
  EXPECT_EQ(DispatchRead(plain), 0);
  EXPECT_EQ(LineText(plain), "9524=137,-0,0,0");
}

TEST_F(ExtendedSettingsTest, OnlyThePortFlagTestsTheDashOfTheRange) {
  // Lines no keypad entry makes: a valid last port without "-" after it.
  PortRecord flag = RecordWithLine("9529=137,140x1");
  EXPECT_EQ(DispatchWrite(flag), 1);
  PortRecord fields = RecordWithLine("9524=137,140x5,0,1");
  EXPECT_EQ(DispatchWrite(fields), 0);
  EXPECT_EQ(g_ExtendedSettings[29], 0x25);  // code 68
}

TEST_F(ExtendedSettingsTest, ARowCodePairMovesFromTheRowThatHeldIt) {
  InitMemoryImage();  // row k holds the pair (k / 8, k mod 8)
  g_ExtendedRows[5][13] = 0xA5;
  const std::vector<std::uint8_t> before = Snapshot();
  Type("*952502005#");
  EXPECT_EQ(Line(), "9525=02-00,5P");
  EXPECT_EQ(AreaChanges(before),
            (Changes{Row(2, 13, 0x05), Row(5, 12, 0x1F), Row(5, 13, 0xA7)}));
  const ShownLine kShown[] = {{"*952505#", "9525=05-31,7c"}, {"*952502#", "9525=02-00,5c"}};
  ExpectLines(kShown);

  // Rows past 7 take part: row 12 holds (1, 4).
  Type("*952501014#");
  EXPECT_EQ(g_ExtendedRows[12][12], 31);
  EXPECT_EQ(g_ExtendedRows[12][13], 0x07);
}

TEST_F(ExtendedSettingsTest, AMemberMovesWithinItsRow) {
  InitMemoryImage();  // members 1..12 hold 01..12
  const std::vector<std::uint8_t> before = Snapshot();
  Type("*9526030105#");
  EXPECT_EQ(Line(), "9526=03,01-05P");
  EXPECT_EQ(AreaChanges(before), (Changes{Row(3, 0, 0x05), Row(3, 4, 0x00)}));
  const ShownLine kShown[] = {
      {"*95260305#", "9526=03,05-00c"}, {"*95260301#", "9526=03,01-05c"},
      {"*95260405#", "9526=04,05-05c"},  // other rows keep theirs
  };
  ExpectLines(kShown);

  Type("*9526030000#");
  EXPECT_EQ(Line(), "9526=03,00-00P");
  for (unsigned m = 0; m < 12; ++m) EXPECT_EQ(g_ExtendedRows[3][m], 0) << m;
  EXPECT_EQ(g_ExtendedRows[3][12], 0);  // the pair and the value stay
  EXPECT_EQ(g_ExtendedRows[3][14], 1);
}

TEST_F(ExtendedSettingsTest, AnItemNumberMovesFromTheItemThatHeldIt) {
  InitMemoryImage();  // item 8 holds 700
  const ShownLine kShown[] = {
      {"*952701700#", "9527=01-700P"}, {"*952708#", "9527=08-000c"}, {"*952701#", "9527=01-700c"},
      {"*952702000#", "9527=02-000P"}, {"*952703#", "9527=03-984c"},
  };
  ExpectLines(kShown);

  // An item holds a number by the twelve bits its read shows.
  SetWordValue(0x1000 | 861, &g_ExtendedSettings[2 * 3]);
  Type("*952703#");
  EXPECT_EQ(Line(), "9527=03-861c");
  Type("*952704861#");
  EXPECT_EQ(GetWordValue(&g_ExtendedSettings[2 * 3]), 0);
  EXPECT_EQ(GetWordValue(&g_ExtendedSettings[2 * 4]), 861);
}

TEST_F(ExtendedSettingsTest, FlagsKeepTheOtherBits) {
  g_ExtendedSettings[91] = 0xFF;
  Type("*95380#");
  EXPECT_EQ(g_ExtendedSettings[91], 0xFE);
  Type("*95390#");
  EXPECT_EQ(g_ExtendedSettings[91], 0xFC);
  Type("*9538#");
  EXPECT_EQ(Line(), "9538=0c");
  Type("1#");  // the next digit replaces the value
  EXPECT_EQ(Line(), "9538=1P");
  EXPECT_EQ(g_ExtendedSettings[91], 0xFD);
}

TEST_F(ExtendedSettingsTest, ItemPortZeroMeansNone) {
  Type("*95342149#");
  EXPECT_EQ(g_ExtendedSettings[93], 0x61);
  Type("*95342000#");
  EXPECT_EQ(Line(), "9534=2-000P");
  EXPECT_EQ(g_ExtendedSettings[93], 0);
}

// A made-up record of each kind outside 2..10 on slot 138.
constexpr ProgramNumberEntry kOtherKinds[] = {
    {"9524", {kRecordPlain, 0x01, {0x11}, 0, 138, 0, 0, 0}},
    {"9525", {kRecordPlain, 0x01, {0x11}, 0, 138, 1, 0, 0}},
    {"9526", {kRecordPlain, 0x01, {0x11}, 0, 138, 11, 0, 0}},
    {"9527", {kRecordPlain, 0x01, {0x11}, 0, 138, 255, 0, 0}},
};
constexpr SlotBinding kOtherKindSlots[] = {{138, WriteExtendedSetting, ReadExtendedSetting}};
const HandlerFamily kOtherKindFamily{"kinds outside 2..10", kOtherKinds, kOtherKindSlots};

class ExtendedSettingKinds : public FixtureFamilyTest<kOtherKindFamily, FreshImageTest> {};

TEST_F(ExtendedSettingKinds, AnotherKindIsRefusedBothWays) {
  for (const ProgramNumberEntry& entry : kOtherKinds) {
    const std::string number = entry.number;
    SCOPED_TRACE(number);
    ResetMemoryImage();
    const std::vector<std::uint8_t> before = Snapshot();
    Type("*" + number + "1#");
    EXPECT_EQ(Line(), "--P");
    Type("*" + number + "#");
    EXPECT_EQ(Line(), "--P");
    EXPECT_EQ(ChangesSince(before), std::vector<std::string>{});
  }
}

}  // namespace
