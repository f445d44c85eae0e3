/*
 * Types line settings into the engine and checks the shown line and the bytes that change in the
 * line arrays. A setting takes one line or a range within 1 to 12 and then one or two values. The
 * single-bit numbers are driven from kBits, the modes and pairs from tables of key strings. The
 * last tests check that settings sharing a line's bytes leave each other alone, and that the
 * start-up values are shown through the same handlers.
 */
#include "engine/handlers/line_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using namespace engine_test;

// Compares these six line arrays alone, with offsets counted from the start of the array, so the
// typed line does not appear among the changes.
Changes AreaChanges(const std::vector<std::uint8_t>& before) {
  return ChangesIn(
      before, {{"g_LineRecords20", g_LineRecords20, sizeof g_LineRecords20},
               {"g_LineRecords16", g_LineRecords16, sizeof g_LineRecords16},
               {"g_LineRows12", g_LineRows12, sizeof g_LineRows12},
               {"g_LineRows4B", g_LineRows4B, sizeof g_LineRows4B},
               {"g_LineRows4C", g_LineRows4C, sizeof g_LineRows4C},
               {"g_LineRows4", g_LineRows4, sizeof g_LineRows4}});
}

using LineSettingsTest = FreshImageTest;

// ---- slot 83 --------------------------------------------------------------------

struct BitCase {
  const char* number;
  const char* area;
  unsigned width;  // bytes per line
  int byte;
  int secondByte;  // -1: one target byte
  unsigned mask;
};

const BitCase kBits[] = {
    {"013", "g_LineRows12", 12, 0, -1, 0x80},     {"145", "g_LineRecords20", 20, 0, -1, 0x10},
    {"9302", "g_LineRecords20", 20, 0, -1, 0x08}, {"320", "g_LineRecords20", 20, 5, 13, 0x10},
    {"068", "g_LineRecords16", 16, 11, -1, 0x80}, {"069", "g_LineRecords16", 16, 11, -1, 0x08},
    {"102", "g_LineRecords16", 16, 0, -1, 0x01},  {"9362", "g_LineRecords16", 16, 0, -1, 0x04},
    {"041", "g_LineRecords16", 16, 9, -1, 0x04},  {"9261", "g_LineRecords16", 16, 9, -1, 0x08},
    {"072", "g_LineRecords16", 16, 12, -1, 0x80}, {"410", "g_LineRows4B", 4, 0, -1, 0x01},
    {"327", "g_LineRows4C", 4, 3, -1, 0x10},      {"9142", "g_LineRows4", 4, 2, -1, 0x08},
};

// The bytes of lines first..last that a bit setting changes.
Changes BitChanges(const BitCase& c, unsigned first, unsigned last) {
  Changes changes;
  for (unsigned n = first; n <= last; ++n) {
    changes.insert(Change(c.area, (n - 1) * c.width + c.byte, c.mask));
    if (c.secondByte >= 0) changes.insert(Change(c.area, (n - 1) * c.width + c.secondByte, c.mask));
  }
  return changes;
}

TEST_F(LineSettingsTest, EachBitSetsAndClearsOnlyItsLines) {
  for (const BitCase& c : kBits) {
    SCOPED_TRACE(c.number);
    const std::string n = c.number;
    ResetMemoryImage();
    const auto zero = Snapshot();

    Type("*" + n + "03#1#");
    EXPECT_EQ(Line(), n + "=03,-1P");
    EXPECT_EQ(AreaChanges(zero), BitChanges(c, 3, 3));
    // The first "#" leaves the last line empty and the second, with no value typed, asks for a
    // read.
    Type("*" + n + "03##");
    EXPECT_EQ(Line(), n + "=03,-1c");
    Type("*" + n + "04##");
    EXPECT_EQ(Line(), n + "=04,-0c");

    Type("*" + n + "02111#");
    EXPECT_EQ(Line(), n + "=02,11-1P");
    EXPECT_EQ(AreaChanges(zero), BitChanges(c, 2, 11));

    Type("*" + n + "01120#");
    EXPECT_EQ(Line(), n + "=01,12-0P");
    EXPECT_EQ(AreaChanges(zero), Changes{});
  }
}

TEST_F(LineSettingsTest, AllTwelveLinesOfTheLineRows) {
  Type("*01301121#");
  EXPECT_EQ(Line(), "013=01,12-1P");
  for (unsigned n = 0; n < 12; ++n) EXPECT_EQ(g_LineRows12[n][0], 0x80) << n;
  // Row 13 lies behind the twelve lines and would catch a range loop that runs one too far.
  EXPECT_EQ(g_LineRows12[12][0], 0);
}

TEST_F(LineSettingsTest, ClearingLeavesTheOtherBits) {
  // With full bytes, clearing mask 0x10 must give 0xEF in both places.
  g_LineRecords20[2][5] = 0xFF;
  g_LineRecords20[2][13] = 0xFF;
  Type("*32003#0#");
  EXPECT_EQ(Line(), "320=03,-0P");
  EXPECT_EQ(g_LineRecords20[2][5], 0xEF);
  EXPECT_EQ(g_LineRecords20[2][13], 0xEF);
  Type("*32003##");
  EXPECT_EQ(Line(), "320=03,-0c");
}

TEST_F(LineSettingsTest, NextDigitStartsANewLine) {
  // After the first write the line field is open again, so 05 needs no "*" and no number.
  Type("*01303#1#05#1#");
  EXPECT_EQ(Line(), "013=05,-1P");
  EXPECT_EQ(g_LineRows12[2][0], 0x80);
  EXPECT_EQ(g_LineRows12[4][0], 0x80);
}

// ---- the other pairs --------------------------------------------------------------

const KeysCase kWrites[] = {
    // slot 86: modes 0-2
    {"*10003#2#", "100=03,-2P", {Change("g_LineRecords20", 40, 0x02)}},
    {"*04003#1#", "040=03,-1P",
     {Change("g_LineRecords16", 41, 0x01), Change("g_LineRecords16", 42, 0x33)}},
    {"*04003#0#", "040=03,-0P", {Change("g_LineRecords16", 42, 0x22)}},
    // slot 13: a blank y takes x
    {"*10103#2#", "101=03,-2,P",
     {Change("g_LineRecords20", 44, 0x02), Change("g_LineRecords20", 52, 0x02)}},
    {"*10103#23#", "101=03,-2,3P",
     {Change("g_LineRecords20", 44, 0x02), Change("g_LineRecords20", 52, 0x03)}},
    {"*10102043#", "101=02,04-3,P",
     {Change("g_LineRecords20", 24, 0x03), Change("g_LineRecords20", 32, 0x03),
      Change("g_LineRecords20", 44, 0x03), Change("g_LineRecords20", 52, 0x03),
      Change("g_LineRecords20", 64, 0x03), Change("g_LineRecords20", 72, 0x03)}},
    {"*64003#13#", "640=03,-1,3P",
     {Change("g_LineRecords20", 46, 0x01), Change("g_LineRecords20", 54, 0x03)}},
    {"*64003#1#", "640=03,-1,", {}},  // y must be typed: "#" waits
    // slot 89: 0-5 but not 4
    {"*30003#5#", "300=03,-5,P",
     {Change("g_LineRecords20", 45, 0x05), Change("g_LineRecords20", 53, 0x05)}},
    {"*30003#52#", "300=03,-5,2P",
     {Change("g_LineRecords20", 45, 0x05), Change("g_LineRecords20", 53, 0x02)}},
    // slot 152: the mask bit
    {"*60003#1#", "600=03,-1,P",
     {Change("g_LineRecords20", 47, 0x01), Change("g_LineRecords20", 55, 0x01)}},
    {"*60003#10#", "600=03,-1,0P", {Change("g_LineRecords20", 47, 0x01)}},
    {"*33103#01#", "331=03,-0,1P", {Change("g_LineRecords20", 53, 0x08)}},
};

TEST_F(LineSettingsTest, Writes) { ExpectCases(kWrites, AreaChanges); }

TEST_F(LineSettingsTest, RangeOf331SetsBothFlagsOnEveryLine) {
  Type("*331011210#");
  EXPECT_EQ(Line(), "331=01,12-1,0P");
  for (unsigned n = 0; n < 12; ++n) {
    EXPECT_EQ(g_LineRecords20[n][5], 0x08) << n;
    EXPECT_EQ(g_LineRecords20[n][13], 0) << n;
  }
}

// A write, then the read of the same line or of a line never written.
const ShownLine kReads[] = {
    {"*10003#2#*10003##", "100=03,-2c"},     {"*04003#1#*04003##", "040=03,-1c"},
    {"*10103#23#*10103##", "101=03,-2,3c"},  {"*64012#31#*64012##", "640=12,-3,1c"},
    {"*30003#50#*30003##", "300=03,-5,0c"},  {"*60003#01#*60003##", "600=03,-0,1c"},
    {"*33103#10#*33103##", "331=03,-1,0c"},  {"*10103#23#*10104##", "101=04,-0,0c"},
};

TEST_F(LineSettingsTest, ReadsShowTheStoredValues) { ExpectLines(kReads); }

// Every refusal shows "--P" and changes nothing.
const char* const kRefused[] = {
    "*0130503" "1#",  // last line below the first
    "*013011#1#",     // one-digit last line
    "*01300#1#",      // line 00
    "*01313#1#",      // line 13
    "*0130113" "1#",  // last line 13
    "*01303#2#",      // not 0/1
    "*0130112#",      // reads take only the single form
    "*013011##",
    "*01313##",
    "*10003#3#",      // mode 0-2
    "*04003#3#",
    "*10103#4#",      // pairs 0-3
    "*10103#14#",
    "*64003#40#",
    "*30003#4#",      // 300: 4 is not a value
    "*30003#14#",
    "*30003#6#",
    "*60003#2#",      // flags 0/1
    "*33103#12#",
    "*10001123#",
};

// A range is checked as a whole: 01-13 must not write the twelve lines that would be valid by
// themselves.
TEST_F(LineSettingsTest, Refusals) { ExpectRefused(kRefused); }

TEST_F(LineSettingsTest, FourDigitRange) {
  Type("*93620512" "1#");
  EXPECT_EQ(Line(), "9362=05,12-1P");
  for (unsigned n = 0; n < 12; ++n) EXPECT_EQ(g_LineRecords16[n][0], n >= 4 ? 0x04 : 0) << n;
  Type("*936205##");
  EXPECT_EQ(Line(), "9362=05,-1c");
  Type("*93620512##");
  EXPECT_EQ(Line(), "--P");
}

// Each setting of line 3 changes only its own bits: set every one, then
// write the modes and pairs with values that touch every bit they own.
TEST_F(LineSettingsTest, SettingsOfOneLineDoNotOverlap) {
  for (const BitCase& c : kBits) Type("*" + std::string(c.number) + "03#1#");
  Type("*10003#2#*04003#2#*10103#33#*64003#33#*30003#55#*60003#11#*33103#11#");
  for (const BitCase& c : kBits) {
    SCOPED_TRACE(c.number);
    Type("*" + std::string(c.number) + "03##");
    EXPECT_EQ(Line(), std::string(c.number) + "=03,-1c");
  }
  const ShownLine kShown[] = {
      {"*10003##", "100=03,-2c"},    {"*04003##", "040=03,-2c"},   {"*10103##", "101=03,-3,3c"},
      {"*64003##", "640=03,-3,3c"}, {"*30003##", "300=03,-5,5c"}, {"*60003##", "600=03,-1,1c"},
      {"*33103##", "331=03,-1,1c"},
  };
  ExpectLines(kShown);
}

// The factory state seen through the handlers.
TEST_F(LineSettingsTest, StartUpValues) {
  // After a plain reset 145, 9302, 9362, 068 and 072 would read 0; the ones expected below come
  // from this call.
  InitMemoryImage();
  const ShownLine kShown[] = {
      {"*14503##", "145=03,-1c"},     {"*930203##", "9302=03,-1c"},  {"*936212##", "9362=12,-1c"},
      {"*10203##", "102=03,-0c"},     {"*06803##", "068=03,-1c"},    {"*06903##", "069=03,-0c"},
      {"*07203##", "072=03,-1c"},     {"*914203##", "9142=03,-0c"},  {"*10003##", "100=03,-0c"},
      {"*04003##", "040=03,-0c"},     {"*10103##", "101=03,-0,0c"},  {"*30003##", "300=03,-0,0c"},
  };
  ExpectLines(kShown);
}

}  // namespace
