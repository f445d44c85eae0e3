/*
 * Types key commands for 601, 616, 619, 681, 693 and 699 and checks the line then shown and the
 * image bytes that changed. Write tests give RunKeyCases a table of key strings with the expected
 * line and changed bytes, so a refusal is "--P" with an empty set. Read tests use ExpectLines,
 * where a later row can show what an earlier one stored, so row order counts. Some tests end with
 * InitMemoryImage and a look at the factory defaults, after the checks that need empty records.
 */
#include "engine/handlers/bank_and_time_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Bank b at 84b of g_BankRecords84, 262b of g_BankRecords262, 4b of
// g_LineRows4; time-band cell t, d, n at 224t + 32d + 8(n - 1).
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_BankRecords84", g_BankRecords84, sizeof g_BankRecords84},
    {"g_BankRecords262", g_BankRecords262, sizeof g_BankRecords262},
    {"g_LineRows4", g_LineRows4, sizeof g_LineRows4},
    {"g_TimeBandTable", g_TimeBandTable, sizeof g_TimeBandTable},
};

class BankAndTimeBandsTest : public engine_test::FreshImageTest {};

// ---- 601, 616 --------------------------------------------------------------------

TEST_F(BankAndTimeBandsTest, BankActions) {
  // For 601, byte 0 of the bank's record holds the type, byte 1 has p in its low and q in its high
  // nibble, and byte 76 repeats byte 1: 5,6 gives 0x65 at 253 and 328. Type 04 with p = 2 then
  // replaces the low nibble alone, giving 0x62. In a 616 entry the type is byte 8 and the
  // parameters byte 9, so the entry starting at 856 changes 864 and 865.
  RunKeyCases(
      {
          {"*60103013#", "601=03-01,3,P",
           {"g_BankRecords84+252=0x01", "g_BankRecords84+253=0x03", "g_BankRecords84+328=0x03"}},
          {"*601030256#", "601=03-02,5,6P",
           {"g_BankRecords84+252=0x02", "g_BankRecords84+253=0x65", "g_BankRecords84+328=0x65"}},
          {"*6011107#", "601=11-07,P", {"g_BankRecords84+924=0x07"}},
          // nibbles a type does not use stay
          {"*601030256#*60103042#", "601=03-04,2,P",
           {"g_BankRecords84+252=0x04", "g_BankRecords84+253=0x62", "g_BankRecords84+328=0x62"}},
          {"*601030256#*6010309#", "601=03-09,P",
           {"g_BankRecords84+252=0x09", "g_BankRecords84+253=0x65", "g_BankRecords84+328=0x65"}},
          // bank 3, entry 5 at 262 x 3 + 22 + 12 x 4
          {"*6160305013#", "616=03,05-01,3,P",
           {"g_BankRecords262+864=0x01", "g_BankRecords262+865=0x03"}},
          {"*61603050256#", "616=03,05-02,5,6P",
           {"g_BankRecords262+864=0x02", "g_BankRecords262+865=0x65"}},
          // 616 stores 0 where the type takes no parameter
          {"*61603050256#*6160305013#", "616=03,05-01,3,P",
           {"g_BankRecords262+864=0x01", "g_BankRecords262+865=0x03"}},
          {"*616112011#", "616=11,20-11,P", {"g_BankRecords262+3140=0x0B"}},
      },
      kAreas);
}

TEST_F(BankAndTimeBandsTest, BankActionRefusals) {
  // The number of digits after the type is checked as well as their range: 01 fails with none and
  // with two, 02 with just one. The empty sets show that a refused command leaves no half-written
  // action.
  RunKeyCases(
      {
          {"*60103071#", "--P", {}},     // types 7, 8, 9, 11 take none
          {"*60103111#", "--P", {}},
          {"*6010301#", "--P", {}},      // 1, 4, 10 take p
          {"*601030134#", "--P", {}},    // and no q
          {"*6010310#", "--P", {}},
          {"*60103025#", "--P", {}},     // 2, 3, 5, 6 take p and q
          {"*60103017#", "--P", {}},     // p and q 1..6
          {"*60103010#", "--P", {}},
          {"*601030267#", "--P", {}},
          {"*6010312#", "--P", {}},      // types 01..11
          {"*6010300#", "--P", {}},
          {"*60112013#", "--P", {}},     // banks 01..11
          {"*60100013#", "--P", {}},
          {"*6160305071#", "--P", {}},
          {"*6160305025#", "--P", {}},
          {"*61603050456#", "--P", {}},
          {"*6160321013#", "--P", {}},   // entries 01..20
          {"*6160300013#", "--P", {}},
          {"*6161201013#", "--P", {}},
      },
      kAreas);
}

TEST_F(BankAndTimeBandsTest, BankActionReads) {
  // A read is the same command without type and parameters. Parameters the type does not use are
  // shown blank, so 09 gives "09,,c" even though the 5 and 6 from the row before are still stored.
  // A record of type 0 is answered with "--P".
  const ShownLine reads[] = {
      {"*601030256#*60103042#*60103#", "601=03-04,2,c"},
      {"*601030256#*60103#", "601=03-02,5,6c"},
      {"*6010309#*60103#", "601=03-09,,c"},
      {"*60104#", "--P"},  // no type stored
      {"*6160305013#*6160305#", "616=03,05-01,3,c"},
      {"*61603050256#*6160305#", "616=03,05-02,5,6c"},
      {"*6160306#", "--P"},
      {"*6160300#", "--P"},
  };
  ExpectLines(reads);
  // Type 12 cannot be keyed in, so it is put straight into the image; the read must refuse it just
  // like an empty record.
  g_BankRecords84[6][0] = 0x0C;
  Type("*60106#");
  EXPECT_EQ(Line(), "--P");

  InitMemoryImage();
  const ShownLine factory[] = {{"*60105#", "601=05-07,,c"}, {"*6160120#", "616=01,20-11,,c"}};
  ExpectLines(factory);
}

// ---- 619 -------------------------------------------------------------------------

// Bank 3, slot 1 at 84 x 3 + 2: half 1 at 254-259, half 2 at 260-265.
TEST_F(BankAndTimeBandsTest, LongNumbers) {
  const char* const full = "*6190311123456789012#";
  const std::string fullAndHalf2 = std::string(full) + "*6190312345678#";
  // Digits are packed two to a byte, first digit high, with 0 stored as nibble A so that it
  // differs from an unused nibble: 9012 ends as 0x9A 0x12, and "00" is 0xAA. Slot s of bank 3
  // starts at 254 + 12(s - 1), so slot 6 is at 314. The joined strings behind c_str() are
  // temporaries that live until this whole call has ended.
  RunKeyCases(
      {
          {full, "619=03,1,1-123456789012P",
           {"g_BankRecords84+254=0x12", "g_BankRecords84+255=0x34", "g_BankRecords84+256=0x56",
            "g_BankRecords84+257=0x78", "g_BankRecords84+258=0x9A", "g_BankRecords84+259=0x12"}},
          {fullAndHalf2.c_str(), "619=03,1,2-345678P",
           {"g_BankRecords84+254=0x12", "g_BankRecords84+255=0x34", "g_BankRecords84+256=0x56",
            "g_BankRecords84+257=0x78", "g_BankRecords84+258=0x9A", "g_BankRecords84+259=0x12",
            "g_BankRecords84+260=0x34", "g_BankRecords84+261=0x56", "g_BankRecords84+262=0x78"}},
          // writing half 1 again clears half 2
          {(fullAndHalf2 + "*619031199#").c_str(), "619=03,1,1-99P", {"g_BankRecords84+254=0x99"}},
          // half 2 needs a full half 1
          {"*61903111234#*6190312345678#", "--P",
           {"g_BankRecords84+254=0x12", "g_BankRecords84+255=0x34"}},
          {"*6190312345678#", "--P", {}},
          // "0" alone clears the slot; "00" is a number
          {(fullAndHalf2 + "*61903110#").c_str(), "619=03,1,1-0P", {}},
          {"*619036100#", "619=03,6,1-00P", {"g_BankRecords84+314=0xAA"}},
          {"*61903010#", "--P", {}},    // slot 0 and half 0 only together
          {"*61903100#", "--P", {}},
          {"*619030012#", "--P", {}},
          {"*619030112#", "--P", {}},
          {"*619031012#", "--P", {}},
          {"*61903711#", "--P", {}},    // slots 0..6, halves 0..2
          {"*61903131#", "--P", {}},
          {"*61912111#", "--P", {}},
      },
      kAreas);
  // Needs a name, because the array below keeps only the pointer and is used in a later statement.
  const std::string written = fullAndHalf2 + "*6190311#";
  // The first row stores both halves and the second reads half 2 from it. An empty slot is shown
  // as a number without digits, not refused as an empty 601 record is.
  const ShownLine reads[] = {
      {written.c_str(), "619=03,1,1-123456789012c"},
      {"*6190312#", "619=03,1,2-345678c"},
      {"*6190321#", "619=03,2,1-c"},
      {"*6190301#", "--P"},
      {"*6190310#", "--P"},
      {"*6190313#", "--P"},
  };
  ExpectLines(reads);
}

TEST_F(BankAndTimeBandsTest, LongNumberClearsAllSixSlots) {
  std::memset(g_BankRecords84, 0x11, sizeof g_BankRecords84);
  Type("*61903000#");
  EXPECT_EQ(Line(), "619=03,0,0-0P");
  const std::vector<std::uint8_t> bank3(g_BankRecords84[3], g_BankRecords84[3] + 84);
  std::vector<std::uint8_t> expected(84, 0x11);
  // Six slots of 12 bytes make up bytes 2 to 73. Bytes 0, 1 and 76 belong to the 601 action, so
  // the clearing must stop short of them at both ends.
  std::fill(expected.begin() + 2, expected.begin() + 74, 0);
  EXPECT_EQ(bank3, expected);
  EXPECT_EQ(g_BankRecords84[2][2], 0x11);
  EXPECT_EQ(g_BankRecords84[4][2], 0x11);
}

// ---- 681, 693 --------------------------------------------------------------------

TEST_F(BankAndTimeBandsTest, BankFlagsAndValues) {
  // 693 keeps its flag in bit 3 of byte 0 of the bank's row, 681 its value in the high nibble of
  // byte 2. Two bank numbers form a range that includes both ends: 681 with 5 for 01 to 03 puts
  // 0x50 at 6, 10 and 14. A # in place of the second number means one bank, and a range that runs
  // backwards is refused.
  RunKeyCases(
      {
          {"*69303051#", "693=03,05-1P",
           {"g_LineRows4+12=0x08", "g_LineRows4+16=0x08", "g_LineRows4+20=0x08"}},
          {"*69311#1#", "693=11,-1P", {"g_LineRows4+44=0x08"}},
          {"*68103#8#", "681=03,-8P", {"g_LineRows4+14=0x80"}},
          {"*68101035#", "681=01,03-5P",
           {"g_LineRows4+6=0x50", "g_LineRows4+10=0x50", "g_LineRows4+14=0x50"}},
          {"*69312#1#", "--P", {}},  // banks 01..11
          {"*69301121#", "--P", {}},
          {"*69300#1#", "--P", {}},
          {"*69305031#", "--P", {}},
          {"*69303#2#", "--P", {}},
          {"*68103#9#", "--P", {}},  // 1..8
          {"*68103#0#", "--P", {}},
          {"*68101128#", "--P", {}},
      },
      kAreas);
  // The other bits stay.
  RunKeyCases({{"*69303#0#", "693=03,-0P", {"g_LineRows4+12=0xF7"}},
               {"*68103#8#", "681=03,-8P", {"g_LineRows4+14=0x8F"}}},
              kAreas, [] { std::memset(g_LineRows4, 0xFF, sizeof g_LineRows4); });

  // Starts from zeros again: with the 0xFF filling used just above, bank 06 would read as 1.
  ResetMemoryImage();
  const ShownLine reads[] = {
      {"*69303051#*69304##", "693=04,-1c"}, {"*69306##", "693=06,-0c"},
      {"*68103#8#*68103##", "681=03,-8c"},  {"*69312##", "--P"},
      {"*6930305##", "--P"},                {"*68100##", "--P"},
  };
  ExpectLines(reads);
  InitMemoryImage();
  Type("*68111##");
  EXPECT_EQ(Line(), "681=11,-1c");
}

// ---- 699 -------------------------------------------------------------------------

// Table 3, day 2, band 1 at 224 x 3 + 32 x 2: type 740, p and q 741, v 742.
TEST_F(BankAndTimeBandsTest, TimeBandActions) {
  // The cell starts at 736, with p in the low and q in the high nibble of 741. Type 10 takes v
  // before p, so "2,5" puts 5 at 741 and 2 at 742. Day 7 stands for days 0 to 6: band 2 of table 3
  // has its first type byte at 672 + 8 + 4 = 684, and the others follow 32 bytes apart.
  RunKeyCases(
      {
          {"*6990321013#", "699=03,2,1-01,3,P",
           {"g_TimeBandTable+740=0x01", "g_TimeBandTable+741=0x03"}},
          {"*69903210256#", "699=03,2,1-02,5,6P",
           {"g_TimeBandTable+740=0x02", "g_TimeBandTable+741=0x65"}},
          {"*6990321073#", "699=03,2,1-07,3,P",
           {"g_TimeBandTable+740=0x07", "g_TimeBandTable+742=0x03"}},
          {"*69903211025#", "699=03,2,1-10,2,5P",
           {"g_TimeBandTable+740=0x0A", "g_TimeBandTable+741=0x05", "g_TimeBandTable+742=0x02"}},
          {"*699032109#", "699=03,2,1-09,P", {"g_TimeBandTable+740=0x09"}},
          // table 11, day 6, band 4: the last cell used
          {"*699116411#", "699=11,6,4-11,P", {"g_TimeBandTable+2684=0x0B"}},
          // one band of every day of table 3
          {"*699037209#", "699=03,7,2-09,P",
           {"g_TimeBandTable+684=0x09", "g_TimeBandTable+716=0x09", "g_TimeBandTable+748=0x09",
            "g_TimeBandTable+780=0x09", "g_TimeBandTable+812=0x09", "g_TimeBandTable+844=0x09",
            "g_TimeBandTable+876=0x09"}},
      },
      kAreas);
  // Fields the type does not use stay.
  RunKeyCases({{"*699032109#", "699=03,2,1-09,P", {"g_TimeBandTable+740=0xF9"}},
               {"*6990321042#", "699=03,2,1-04,2,P",
                {"g_TimeBandTable+740=0xF4", "g_TimeBandTable+741=0xF2"}},
               {"*6990321083#", "699=03,2,1-08,3,P",
                {"g_TimeBandTable+740=0xF8", "g_TimeBandTable+742=0xF3"}}},
              kAreas, [] { std::memset(g_TimeBandTable, 0xFF, sizeof g_TimeBandTable); });
}

TEST_F(BankAndTimeBandsTest, TimeBandActionOnEveryCell) {
  // Table 00, day 7 and band 0 together reach 11 x 7 x 4 = 308 cells with one command.
  Type("*699007009#");
  EXPECT_EQ(Line(), "699=00,7,0-09,P");
  for (unsigned t = 0; t < 13; ++t) {
    for (unsigned d = 0; d < 7; ++d) {
      for (unsigned n = 0; n < 4; ++n) {
        // Rows 0 and 12 of the array must stay 0, since a keyed table 00 means tables 01 to 11 and
        // not row 0. Index 4 is the type byte, and n is the keyed band less 1.
        EXPECT_EQ(g_TimeBandTable[t][d][n][4], t >= 1 && t <= 11 ? 0x09 : 0x00) << t << d << n;
      }
    }
  }
}

TEST_F(BankAndTimeBandsTest, TimeBandActionRefusals) {
  RunKeyCases(
      {
          {"*6990321093#", "--P", {}},    // 9 and 11 take none
          {"*6990321113#", "--P", {}},
          {"*699032101#", "--P", {}},     // 1 and 4 take p only
          {"*69903210134#", "--P", {}},
          {"*6990321017#", "--P", {}},
          {"*6990321074#", "--P", {}},    // 7 and 8 take v 0..3 only
          {"*69903210731#", "--P", {}},
          {"*69903210821#", "--P", {}},
          {"*6990321102#", "--P", {}},    // 10 takes v and p
          {"*69903211007#", "--P", {}},
          {"*69903211045#", "--P", {}},
          {"*6990321025#", "--P", {}},    // 2, 3, 5, 6 take p and q
          {"*69903210507#", "--P", {}},
          {"*6990321123#", "--P", {}},    // types 01..11
          {"*6990321003#", "--P", {}},
          {"*6991221013#", "--P", {}},    // tables 00..11, days 0..7, bands 0..4
          {"*6990381013#", "--P", {}},
          {"*6990325013#", "--P", {}},
      },
      kAreas);
}

TEST_F(BankAndTimeBandsTest, TimeBandActionReads) {
  // Unlike 601, a cell without a type is shown, as 00 with blank fields. Table 00, day 7 and band
  // 0 name several cells at once, so they work in writes but are refused in reads.
  const ShownLine reads[] = {
      {"*69903211025#*6990321#", "699=03,2,1-10,2,5c"},
      {"*6990321013#*6990321#", "699=03,2,1-01,3,c"},
      {"*69903210256#*6990321#", "699=03,2,1-02,5,6c"},
      {"*6990321073#*6990321#", "699=03,2,1-07,3,c"},
      {"*699032109#*6990321#", "699=03,2,1-09,,c"},
      {"*6990322#", "699=03,2,2-00,,c"},
      {"*6990021#", "--P"},
      {"*6991221#", "--P"},
      {"*6990371#", "--P"},
      {"*6990320#", "--P"},
  };
  ExpectLines(reads);
  InitMemoryImage();
  Type("*6990164#");
  EXPECT_EQ(Line(), "699=01,6,4-07,0,c");
}

}  // namespace
