/*
 * Enters and reads two kinds of time settings through the keys: one pair of times with a mode for
 * each weekday, and start and end times for four bands per day in twelve tables. The tests compare
 * snapshots of both tables with changes worked out by small helpers, then read the values back as
 * text. Both kinds have selector keys that write several days or tables at once, and both take 00
 * as the clearing entry. The tests expect a zeroed image at their start, except where start-up
 * values are loaded on purpose.
 */
#include "engine/handlers/weekly_time_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using namespace engine_test;

// Limits the comparison to the two time tables; changes elsewhere in the image are not reported.
Changes AreaChanges(const std::vector<std::uint8_t>& before) {
  return ChangesIn(
      before, {{"g_WeeklyTimeTable", g_WeeklyTimeTable, sizeof g_WeeklyTimeTable},
               {"g_TimeBandTable", g_TimeBandTable, sizeof g_TimeBandTable}});
}

using WeeklyTimeTablesTest = FreshImageTest;

// ---- 085 ----------------------------------------------------------------------

// Day 3 at 08:30 and 17:15 in mode 2.
Changes Day3Changes() {
  // A day has four bytes, so day 3 begins at offset 12. The second time is stored first, minutes
  // before hours, with two decimal digits to a byte. The mode sits in the top two bits of each
  // hour byte: 17 with mode 2 is 0x17 + 0x80 = 0x97, and 08 becomes 0x88. The hour never needs
  // those bits, since 23 is 0x23.
  return {Change("g_WeeklyTimeTable", 12, 0x15), Change("g_WeeklyTimeTable", 13, 0x97),
          Change("g_WeeklyTimeTable", 14, 0x30), Change("g_WeeklyTimeTable", 15, 0x88)};
}

TEST_F(WeeklyTimeTablesTest, DayTimesAndModeAreStoredAndRead) {
  const auto zero = Snapshot();
  Type("*0853083017152#");
  EXPECT_EQ(Line(), "085=3-0830,1715,2P");
  EXPECT_EQ(AreaChanges(zero), Day3Changes());
  Type("*0853#");
  EXPECT_EQ(Line(), "085=3-0830,1715,2c");
  Type("*0854#");
  EXPECT_EQ(Line(), "085=4-,,c");
  Type("*0857#");
  EXPECT_EQ(Line(), "--P");
}

// Day 7 stands for days 0 to 6 when writing and has no reading of its own. The second time may be
// earlier than the first. Midnight is not mistaken for an empty day, because its hour byte still
// carries the mode.
TEST_F(WeeklyTimeTablesTest, DaySevenWritesTheWholeWeek) {
  Type("*0857235900003#");
  EXPECT_EQ(Line(), "085=7-2359,0000,3P");
  for (unsigned d = 0; d < 7; ++d) {
    SCOPED_TRACE(d);
    Type("*085" + std::to_string(d) + "#");
    EXPECT_EQ(Line(), "085=" + std::to_string(d) + "-2359,0000,3c");
  }
}

TEST_F(WeeklyTimeTablesTest, DoubleZeroClearsADayOrTheWeek) {
  const auto zero = Snapshot();
  Type("*0857083017152#");
  Type("*085300#");
  EXPECT_EQ(Line(), "085=3-00P");
  Type("*0853#");
  EXPECT_EQ(Line(), "085=3-,,c");
  Type("*0852#");
  EXPECT_EQ(Line(), "085=2-0830,1715,2c");
  Type("*085700#");
  EXPECT_EQ(Line(), "085=7-00P");
  // The comparison reaches back to the empty table, so clearing must leave zeros in every byte,
  // modes included.
  EXPECT_EQ(AreaChanges(zero), Changes{});
}

TEST_F(WeeklyTimeTablesTest, ADayWithOneModeMissingIsNotSet) {
  Type("*0853083017152#");
  // Takes the mode out of the 17:15 hour byte while the 08:30 one keeps it. The read then treats
  // the whole day as unset.
  g_WeeklyTimeTable[3][1] &= 0x3F;
  Type("*0853#");
  EXPECT_EQ(Line(), "085=3-,,c");
}

TEST_F(WeeklyTimeTablesTest, RefusedDayEntries) {
  const char* const kRefused[] = {
      "*0853240017152#",  // hour 24
      "*0853083024002#",
      "*0853300017152#",  // hour tens 3
      "*0853086017152#",  // minute tens 6
      "*0853083017150#",  // mode 0
      "*0853083017154#",  // mode 4
      "*0858083017152#",  // day 8
      "*085308#",         // a first time of two digits other than "00"
      "*0853000#",        // three digits
      "*0853001#",
  };
  ExpectRefused(kRefused);
}

// The entry stays open across the calls to Type, so later keys continue it. A "#" given too early
// neither stores nor refuses anything.
TEST_F(WeeklyTimeTablesTest, TheSecondTimeMustBeComplete) {
  Type("*08530830#");
  EXPECT_EQ(Line(), "085=3-0830,");  // "#" waits for the four digits
  Type("1715#");
  EXPECT_EQ(Line(), "085=3-0830,1715,");
  Type("1#");
  EXPECT_EQ(Line(), "085=3-0830,1715,1P");
}

// ---- 698 ----------------------------------------------------------------------

std::size_t CellOffset(unsigned table, unsigned day, unsigned band) {
  // A band cell has 8 bytes, a day 4 cells (32) and a table 7 days (224). Bands count from 1 but
  // tables are not shifted: table 1, day 2, band 3 lies at 224 + 64 + 16 = 304.
  return 224 * table + 32 * day + 8 * (band - 1);
}

// The four time bytes of a cell holding 08:30-17:15.
Changes CellChanges(unsigned table, unsigned day, unsigned band) {
  const std::size_t at = CellOffset(table, day, band);
  // Unlike the weekday table, the start time comes first here; minutes still precede hours.
  return {Change("g_TimeBandTable", at, 0x30), Change("g_TimeBandTable", at + 1, 0x08),
          Change("g_TimeBandTable", at + 2, 0x15), Change("g_TimeBandTable", at + 3, 0x17)};
}

TEST_F(WeeklyTimeTablesTest, BandTimesAreStoredAndRead) {
  const auto zero = Snapshot();
  Type("*698012308301715#");
  EXPECT_EQ(Line(), "698=01,2,3-0830,1715P");
  EXPECT_EQ(AreaChanges(zero), CellChanges(1, 2, 3));
  Type("*6980123#");
  EXPECT_EQ(Line(), "698=01,2,3-0830,1715c");
  Type("*6980124#");
  EXPECT_EQ(Line(), "698=01,2,4-0000,0000c");
}

// Table 99 means table 12 alone, table 00 all twelve and day 7 the whole week. The second row must
// therefore change 12 * 4 = 48 bytes and the third 7 * 4 = 28, with nothing outside them.
TEST_F(WeeklyTimeTablesTest, TableAndDayKeysFanOut) {
  struct Case {
    const char* keys;
    std::vector<unsigned> tables;
    std::vector<unsigned> days;
  };
  const Case kCases[] = {
      {"*698992108301715#", {12}, {2}},
      {"*698002108301715#", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {2}},
      {"*698057108301715#", {5}, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line().back(), 'P');
    Changes expected;
    for (unsigned t : c.tables) {
      for (unsigned d : c.days) expected.merge(CellChanges(t, d, 1));
    }
    EXPECT_EQ(AreaChanges(zero), expected);
  }
  ResetMemoryImage();
  Type("*698992108301715#");
  Type("*6989921#");
  EXPECT_EQ(Line(), "698=99,2,1-0830,1715c");
}

// 24:00 is the latest time and is allowed at either end. The end may equal the start but not
// precede it, so 2400 to 2400 passes and 2400 to 2359 does not.
TEST_F(WeeklyTimeTablesTest, TimeLimits) {
  struct Case {
    const char* times;  // start and end
    bool accepted;
  };
  const Case kCases[] = {
      {"00002400", true},  {"24002400", true},  {"08300830", true},  {"00002359", true},
      {"18000900", false}, {"08300829", false}, {"24002359", false}, {"23002401", false},
      {"25002500", false}, {"00002500", false}, {"00003000", false}, {"06600700", false},
      {"00002360", false}, {"24010000", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.times);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(std::string("*6980101") + c.times + "#");
    if (c.accepted) {
      EXPECT_EQ(Line(), std::string("698=01,0,1-") + std::string(c.times, 4) + "," +
                            std::string(c.times + 4, 4) + "P");
      Type("*6980101#");
      EXPECT_EQ(Line(), std::string("698=01,0,1-") + std::string(c.times, 4) + "," +
                            std::string(c.times + 4, 4) + "c");
    } else {
      EXPECT_EQ(Line(), "--P");
      EXPECT_EQ(AreaChanges(zero), Changes{});
    }
  }
}

TEST_F(WeeklyTimeTablesTest, DoubleZeroClearsBandsAndKeepsTheOtherCellBytes) {
  for (unsigned band = 1; band <= 4; ++band) {
    Type("*698033" + std::to_string(band) + "08301715#");
  }
  Type("*698034108301715#");
  // Byte 4 of each cell lies behind the four time bytes. It gets a value by hand to show that
  // clearing stops before it.
  for (unsigned band = 1; band <= 4; ++band) g_TimeBandTable[3][3][band - 1][4] = 0x17;
  const auto filled = Snapshot();

  Type("*698033200#");
  EXPECT_EQ(Line(), "698=03,3,2-00P");
  Changes cleared;
  for (const std::string& change : CellChanges(3, 3, 2)) {
    // Reuses the offsets of the filled cell: the text up to the equals sign is kept and the value
    // becomes zero.
    cleared.insert(change.substr(0, change.find('=')) + "=0x00");
  }
  EXPECT_EQ(AreaChanges(filled), cleared);

  Type("*698033000#");
  EXPECT_EQ(Line(), "698=03,3,0-00P");
  for (unsigned band = 1; band <= 4; ++band) {
    SCOPED_TRACE(band);
    Type("*698033" + std::to_string(band) + "#");
    EXPECT_EQ(Line(), "698=03,3," + std::to_string(band) + "-0000,0000c");
    EXPECT_EQ(g_TimeBandTable[3][3][band - 1][4], 0x17);
  }
  // Day 4 was filled as a control: band 0 clears the four bands of the chosen day and must not
  // reach the next one.
  Type("*6980341#");
  EXPECT_EQ(Line(), "698=03,4,1-0830,1715c");
}

TEST_F(WeeklyTimeTablesTest, RefusedBandEntries) {
  const char* const kRefused[] = {
      "*698122108301715#",  // table 12 is typed as 99
      "*698132108301715#",
      "*698018108301715#",  // day 8
      "*698012508301715#",  // band 5
      "*698012008301715#",  // band 0 only clears
      "*6980121000#",       // three zeros are not the clearing text
      "*6981221#",          // reads: table 12, 00, day 7, band 0
      "*6980021#",
      "*6980171#",
      "*6980120#",
  };
  ExpectRefused(kRefused);
}

// The factory state: bytes 4-6 of the band cells of tables 1-11 are set;
// the times leave them.
TEST_F(WeeklyTimeTablesTest, BandTimesKeepTheFactoryCellBytes) {
  InitMemoryImage();
  Type("*6980101#");
  EXPECT_EQ(Line(), "698=01,0,1-0000,0000c");
  const auto before = Snapshot();
  Type("*698117408301715#");
  EXPECT_EQ(Line(), "698=11,7,4-0830,1715P");
  Changes expected;
  for (unsigned d = 0; d < 7; ++d) expected.merge(CellChanges(11, d, 4));
  EXPECT_EQ(AreaChanges(before), expected);
  Type("*698117000#");
  // Only band 4 was filled, so clearing all bands of the week brings back the start-up state
  // exactly.
  EXPECT_EQ(AreaChanges(before), Changes{});
  EXPECT_EQ(g_TimeBandTable[11][6][3][4], 0x07);
}

}  // namespace
