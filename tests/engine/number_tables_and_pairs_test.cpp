/*
 * Types key sequences into the handlers for several number tables and a day-and-time setting, then
 * compares the display line and the changed bytes. RunKeyCases resets the image, runs the optional
 * set-up, takes the snapshot and only then types, so preset bytes do not count as changes. An
 * accepted write ends its line in P and a read in c; a refused sequence shows --P and must leave
 * the tables as they were. Clears of whole tables are checked byte by byte in loops.
 */
#include "engine/handlers/number_tables_and_pairs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::Type;

// Offsets in the expected changes count bytes from the start of the array, across its rows: entry
// 32 of a table with 8-byte rows begins at 31 x 8 = 248.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_TenDigitNumbers", g_TenDigitNumbers, sizeof g_TenDigitNumbers},
    {"g_SixteenDigitNumbers", g_SixteenDigitNumbers, sizeof g_SixteenDigitNumbers},
    {"g_FiveDigitNumbers", g_FiveDigitNumbers, sizeof g_FiveDigitNumbers},
    {"g_CodedEntryTables", g_CodedEntryTables, sizeof g_CodedEntryTables},
    {"g_ItemCodeRows", g_ItemCodeRows, sizeof g_ItemCodeRows},
    {"g_PairValuesA", g_PairValuesA, sizeof g_PairValuesA},
    {"g_PairValuesB", g_PairValuesB, sizeof g_PairValuesB},
    {"g_SystemValues", g_SystemValues, sizeof g_SystemValues},
};

TEST(DigitTableEntry, Writes) {
  // Digits are packed two to a byte, high nibble first, with zero stored as 0xA: 123 becomes 0x12,
  // 0x30 and 05 becomes 0xA5. Only bytes that differ are listed, so a digit byte that was 0 and
  // stays 0 does not appear.
  RunKeyCases(
      {
          {"*14101123#", "141=01-123P", {"g_TenDigitNumbers+0=0x12", "g_TenDigitNumbers+1=0x30"}},
          {"*141321234567890#",
           "141=32-1234567890P",
           {"g_TenDigitNumbers+248=0x12", "g_TenDigitNumbers+249=0x34", "g_TenDigitNumbers+250=0x56",
            "g_TenDigitNumbers+251=0x78", "g_TenDigitNumbers+252=0x9A"}},
          // 103 takes a leading "0"; 141 and 162 do not
          {"*1032005#", "103=20-05P", {"g_SixteenDigitNumbers+152=0xA5"}},
          {"*103011234567890123456#",
           "103=01-1234567890123456P",
           {"g_SixteenDigitNumbers+0=0x12", "g_SixteenDigitNumbers+1=0x34",
            "g_SixteenDigitNumbers+2=0x56", "g_SixteenDigitNumbers+3=0x78",
            "g_SixteenDigitNumbers+4=0x9A", "g_SixteenDigitNumbers+5=0x12",
            "g_SixteenDigitNumbers+6=0x34", "g_SixteenDigitNumbers+7=0x56"}},
          {"*1620212345#",
           "162=02-12345P",
           {"g_FiveDigitNumbers+4=0x12", "g_FiveDigitNumbers+5=0x34", "g_FiveDigitNumbers+6=0x50"}},
          {"*1410105#", "--P", {}},
          {"*1620105#", "--P", {}},
          // entries out of range, and entry 00 with anything but "0"
          {"*141331#", "--P", {}},
          {"*103211#", "--P", {}},
          {"*162331#", "--P", {}},
          {"*141001#", "--P", {}},
      },
      kAreas);
}

TEST(DigitTableEntry, FiveDigitsKeepTheLastLowNibble) {
  // The fifth digit shares its byte with a low nibble outside the number: over 0x0F, the last
  // digit 1 gives 0x1F. Clearing the entry, in contrast, zeroes the whole byte.
  RunKeyCases({{"*1620154321#",
                "162=01-54321P",
                {"g_FiveDigitNumbers+0=0x54", "g_FiveDigitNumbers+1=0x32", "g_FiveDigitNumbers+2=0x1F"}}},
              kAreas, [] { g_FiveDigitNumbers[0][2] = 0x0F; });
}

TEST(DigitTableEntry, ZeroAloneClears) {
  // Non-zero everywhere, so that each byte a clear writes shows as a change and each one it skips
  // still reads 0x11.
  auto fill = [] {
    std::memset(g_TenDigitNumbers, 0x11, sizeof g_TenDigitNumbers);
    std::memset(g_SixteenDigitNumbers, 0x11, sizeof g_SixteenDigitNumbers);
    std::memset(g_FiveDigitNumbers, 0x11, sizeof g_FiveDigitNumbers);
  };
  // one entry: only its digit bytes
  RunKeyCases({{"*141020#",
                "141=02-0P",
                {"g_TenDigitNumbers+8=0x00", "g_TenDigitNumbers+9=0x00", "g_TenDigitNumbers+10=0x00",
                 "g_TenDigitNumbers+11=0x00", "g_TenDigitNumbers+12=0x00"}},
               {"*162320#",
                "162=32-0P",
                {"g_FiveDigitNumbers+124=0x00", "g_FiveDigitNumbers+125=0x00",
                 "g_FiveDigitNumbers+126=0x00"}}},
              kAreas, fill);

  // entry 00: every entry of the list, the others stay
  struct ClearAll {
    const char* keys;
    const char* line;
    const std::uint8_t* area;
    // rowBytes is the step from entry to entry and digitBytes the part of it that a clear may
    // touch: ten digits fill 5 of 8 bytes, five digits 3 of 4.
    unsigned entries, rowBytes, digitBytes;
  };
  const ClearAll lists[] = {
      {"*141000#", "141=00-0P", g_TenDigitNumbers[0], 32, 8, 5},
      {"*103000#", "103=00-0P", g_SixteenDigitNumbers[0], 20, 8, 8},
      {"*162000#", "162=00-0P", g_FiveDigitNumbers[0], 32, 4, 3},
  };
  for (const ClearAll& list : lists) {
    SCOPED_TRACE(list.keys);
    ResetMemoryImage();
    fill();
    Type(list.keys);
    EXPECT_EQ(Line(), list.line);
    for (unsigned e = 0; e < list.entries; ++e) {
      for (unsigned b = 0; b < list.rowBytes; ++b) {
        EXPECT_EQ(list.area[e * list.rowBytes + b], b < list.digitBytes ? 0x00 : 0x11)
            << "entry " << e + 1 << " byte " << b;
      }
    }
  }
}

TEST(DigitTableEntry, Reads) {
  // Entry 02 is empty and reads as no digits, while entry 00, which a write accepts for clearing,
  // is refused here.
  RunKeyCases({{"*14101#", "141=01-123c", {}},
               {"*10320#", "103=20-1234567890123456c", {}},
               {"*16232#", "162=32-05c", {}},
               {"*14102#", "141=02-c", {}},
               {"*14100#", "--P", {}},
               {"*10321#", "--P", {}}},
              kAreas, [] {
                g_TenDigitNumbers[0][0] = 0x12;
                g_TenDigitNumbers[0][1] = 0x30;
                const std::uint8_t sixteen[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56};
                // Sixteen digits fill the row with no zero nibble to end them, so the read has to
                // stop at the row's end; the 123 above ends at its first zero nibble.
                std::memcpy(g_SixteenDigitNumbers[19], sixteen, 8);
                g_FiveDigitNumbers[31][0] = 0xA5;
              });
}

TEST(CodedEntry, Writes) {
  // An entry is three bytes of digits, then the value as a plain number, so 15 is 0x0F. Commands
  // 9321, 9323, 9325 and 9327 pick tables of 96 entries, 384 bytes each: entry 96 of the third
  // starts at 2 x 384 + 95 x 4 = 1148.
  RunKeyCases(
      {
          {"*9321010512#", "9321=01-05,12P", {"g_CodedEntryTables+0=0x12", "g_CodedEntryTables+3=0x05"}},
          // table 3, entry 96, six digits
          {"*93259615123456#",
           "9325=96-15,123456P",
           {"g_CodedEntryTables+1148=0x12", "g_CodedEntryTables+1149=0x34",
            "g_CodedEntryTables+1150=0x56", "g_CodedEntryTables+1151=0x0F"}},
          {"*93210100#", "9321=01-00,P", {}},    // clearing an empty entry
          {"*9321010012#", "--P", {}},           // value 00 with digits
          {"*93210105#", "--P", {}},             // a value without digits
          {"*9321001212#", "--P", {}},           // entry 00 with a value
          {"*9321011612#", "--P", {}},
          {"*9321970112#", "--P", {}},
      },
      kAreas);
}

TEST(CodedEntry, ValueZeroClears) {
  auto fill = [] { std::memset(g_CodedEntryTables, 0x11, sizeof g_CodedEntryTables); };
  RunKeyCases({{"*93270200#",
                "9327=02-00,P",
                {"g_CodedEntryTables+1156=0x00", "g_CodedEntryTables+1157=0x00",
                 "g_CodedEntryTables+1158=0x00", "g_CodedEntryTables+1159=0x00"}}},
              kAreas, fill);

  ResetMemoryImage();
  fill();
  Type("*93230000#");
  EXPECT_EQ(Line(), "9323=00-00,P");
  for (unsigned t = 0; t < 4; ++t) {
    for (unsigned b = 0; b < 384; ++b) {
      // 9323 is the second table, so only t == 1 is emptied; entry 00 does not reach into the
      // others.
      EXPECT_EQ(g_CodedEntryTables[t][b], t == 1 ? 0x00 : 0x11) << "table " << t << " byte " << b;
    }
  }
}

TEST(CodedEntry, Reads) {
  RunKeyCases({{"*932101#", "9321=01-05,12c", {}},
               {"*932196#", "9321=96-15,123456c", {}},
               {"*932102#", "9321=02-00,c", {}},
               {"*932100#", "--P", {}},
               {"*932197#", "--P", {}}},
              kAreas, [] {
                const std::uint8_t first[4] = {0x12, 0x00, 0x00, 0x05};
                const std::uint8_t last[4] = {0x12, 0x34, 0x56, 0x0F};
                std::memcpy(&g_CodedEntryTables[0][0], first, 4);
                std::memcpy(&g_CodedEntryTables[0][380], last, 4);
              });
}

TEST(ItemCodePair, Writes) {
  // A row has 6 bytes, side 1's code in bytes 0-1 and side 2's in 2-3, so item 48 starts at 47 x 6
  // = 282. No item has a side 1 before the keys, so codes for side 2 are refused.
  RunKeyCases(
      {
          {"*3610111234#", "361=01,1-1234P", {"g_ItemCodeRows+0=0x12", "g_ItemCodeRows+1=0x34"}},
          {"*36148105#", "361=48,1-05P", {"g_ItemCodeRows+282=0xA5"}},
          // side 2 needs side 1
          {"*3610121234#", "--P", {}},
          {"*36101299905#", "--P", {}},
          // five digits: only the clear and the special forms
          {"*36101112345#", "--P", {}},
          {"*36101199908#", "--P", {}},
          {"*36101199800#", "--P", {}},
          // items and sides
          {"*3614911#", "--P", {}},
          {"*3610131#", "--P", {}},
          {"*3610101#", "--P", {}},
          {"*3610011#", "--P", {}},
          {"*36100299900#", "--P", {}},
          {"*36100200000#", "--P", {}},
      },
      kAreas);
}

TEST(ItemCodePair, SecondSideAndSpecialCodes) {
  // Side 1 of item 1 is preset, which lets side 2 be written. The five digits of 99905 have to fit
  // four nibbles and are stored as three F and the last digit: 0xFF, 0xF5.
  RunKeyCases(
      {
          {"*3610121234#", "361=01,2-1234P", {"g_ItemCodeRows+2=0x12", "g_ItemCodeRows+3=0x34"}},
          {"*36101299905#", "361=01,2-99905P", {"g_ItemCodeRows+2=0xFF", "g_ItemCodeRows+3=0xF5"}},
          {"*36101199907#", "361=01,1-99907P", {"g_ItemCodeRows+0=0xFF", "g_ItemCodeRows+1=0xF7"}},
          {"*3610229#", "--P", {}},  // item 2 has no side 1
      },
      kAreas, [] { g_ItemCodeRows[0][0] = 0x12; });
}

TEST(ItemCodePair, FiveZerosClear) {
  auto fill = [] { std::memset(g_ItemCodeRows, 0x11, sizeof g_ItemCodeRows); };
  // Clearing side 1 takes side 2 with it, as side 2 needs side 1; clearing side 2 leaves side 1.
  // Item 3 starts at byte 2 x 6 = 12.
  RunKeyCases({{"*36103100000#",
                "361=03,1-00000P",
                {"g_ItemCodeRows+12=0x00", "g_ItemCodeRows+13=0x00", "g_ItemCodeRows+14=0x00",
                 "g_ItemCodeRows+15=0x00"}},
               {"*36103200000#", "361=03,2-00000P", {"g_ItemCodeRows+14=0x00", "g_ItemCodeRows+15=0x00"}}},
              kAreas, fill);

  // item 00: both sides of every item; the group masks in bytes 4-5 stay
  ResetMemoryImage();
  fill();
  Type("*36100100000#");
  EXPECT_EQ(Line(), "361=00,1-00000P");
  for (unsigned item = 0; item < 48; ++item) {
    for (unsigned b = 0; b < 6; ++b) {
      EXPECT_EQ(g_ItemCodeRows[item][b], b < 4 ? 0x00 : 0x11) << "item " << item + 1 << " byte " << b;
    }
  }
}

TEST(ItemCodePair, Reads) {
  // Item 48 is empty and can still be read on side 2: the rule that side 1 comes first binds
  // writes only.
  RunKeyCases({{"*361011#", "361=01,1-1234c", {}},
               {"*361012#", "361=01,2-99905c", {}},
               {"*361482#", "361=48,2-c", {}},
               {"*361001#", "--P", {}},
               {"*361013#", "--P", {}},
               {"*361491#", "--P", {}}},
              kAreas, [] {
                const std::uint8_t row[4] = {0x12, 0x34, 0xFF, 0xF5};
                std::memcpy(g_ItemCodeRows[0], row, 4);
              });
}

TEST(ValuePairTable, WritesAndReads) {
  // The first value goes to table A and the second to B at the same offset, 60 x table + 4 x (n -
  // 1) + m; 9322 with n 2, m 2 gives 60 + 4 + 2 = 66. A value fits one byte, so 256 is refused,
  // and 000 over 0 is not listed as a change.
  RunKeyCases(
      {
          {"*9320011123045#", "9320=01,1-123,045P", {"g_PairValuesA+1=0x7B", "g_PairValuesB+1=0x2D"}},
          // table 4, n 15, m 3: byte 180 + 4 x 14 + 3
          {"*9326153255000#", "9326=15,3-255,000P", {"g_PairValuesA+239=0xFF"}},
          {"*9322022000001#", "9322=02,2-000,001P", {"g_PairValuesB+66=0x01"}},
          {"*9320011256000#", "--P", {}},
          {"*9320011000256#", "--P", {}},
          {"*9320001001001#", "--P", {}},
          {"*9320161001001#", "--P", {}},
          {"*9320010001001#", "--P", {}},
          {"*9320014001001#", "--P", {}},
      },
      kAreas);
  RunKeyCases({{"*9324072#", "9324=07,2-200,009c", {}},
               {"*9324071#", "9324=07,1-000,000c", {}},
               {"*9324074#", "--P", {}},
               {"*9324002#", "--P", {}}},
              kAreas, [] {
                g_PairValuesA[2][6][2] = 200;
                g_PairValuesB[2][6][2] = 9;
              });
}

TEST(DayTime, Writes) {
  // Keys come as value, hour, minute but are stored backwards: minute in byte 19, hour in 20,
  // value in 21. The value runs from 1 to 28 and the time up to 23:59. Midnight is accepted and
  // changes byte 21 alone, as the others are 0 already.
  RunKeyCases(
      {
          {"*9311051230#",
           "9311=05,12,30P",
           {"g_SystemValues+19=0x1E", "g_SystemValues+20=0x0C", "g_SystemValues+21=0x05"}},
          {"*9311280000#", "9311=28,00,00P", {"g_SystemValues+21=0x1C"}},
          {"*9311001230#", "--P", {}},  // value 00 with a time
          {"*9311291230#", "--P", {}},
          {"*9311012400#", "--P", {}},
          {"*9311012360#", "--P", {}},
          {"*931101#", "--P", {}},      // a value without a time
      },
      kAreas);
}

TEST(DayTime, ValueZeroAloneClearsAndReads) {
  auto set = [] {
    g_SystemValues[19] = 30;
    g_SystemValues[20] = 12;
    g_SystemValues[21] = 5;
  };
  RunKeyCases({{"*931100#",
                "9311=00,P",
                {"g_SystemValues+19=0x00", "g_SystemValues+20=0x00", "g_SystemValues+21=0x00"}},
               {"*9311#", "9311=05,12,30c", {}}},
              kAreas, set);
  // On an image without a stored value the read shows 00 and no comma, unlike the clear above,
  // which shows 00 with one.
  RunKeyCases({{"*9311#", "9311=00c", {}}}, kAreas);
}

}  // namespace
