/*
 * Checks the table that gives each program number its record, the lookup from typed or displayed
 * digits to a table index, and the assembly that builds the table from handler families. Numbers
 * lie in groups of consecutive values. Each group's records are followed by an end record, and one
 * shared blank record answers for text that is no program number. Assembly stops the process on a
 * malformed or doubly defined record, so those cases run as death tests, while a good family is
 * assembled into a local table and read back.
 */
#include "engine/program_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/handler_family.h"
#include "engine/dispatch.h"

namespace {

TEST(ProgramNumberTable, Counts) {
  std::size_t numbers = 0;
  for (const ProgramNumberGroup& group : kProgramNumberGroups) numbers += group.count;
  EXPECT_EQ(numbers, 823u);

  std::size_t blank = 0;
  for (const ProgramNumberRange& range : BlankProgramNumbers()) {
    // Both ends of a range belong to it, hence the + 1.
    blank += std::atoi(range.last) - std::atoi(range.first) + 1;
  }
  EXPECT_EQ(blank, 270u);

  // Non-blank records: the session records and those of every family.
  std::size_t defined = 0;
  for (std::size_t g = 0; g < kProgramNumberGroups.size(); ++g) {
    for (std::size_t n = 0; n < kProgramNumberGroups[g].count; ++n) {
      // Only record slots inside the groups are visited, so the end records and the shared blank
      // record are not counted. The total has to agree with the two counts above: 823 - 270 = 553.
      if (g_ProgramNumberTable[ProgramGroupStart(g) + n] != kBlankRecord) ++defined;
    }
  }
  EXPECT_EQ(defined, 553u);
}

TEST(ProgramNumberTable, GroupsEndAndBlankRecordFollows) {
  for (std::size_t g = 0; g < kProgramNumberGroups.size(); ++g) {
    SCOPED_TRACE(g);
    // The index one past the group's last number holds the end marker, so a group takes count + 1
    // places in the table.
    EXPECT_EQ(g_ProgramNumberTable[ProgramGroupStart(g) + kProgramNumberGroups[g].count],
              kGroupEndRecord);
  }
  EXPECT_EQ(g_ProgramNumberTable[kBlankRecordIndex], kBlankRecord);
  EXPECT_EQ(g_ProgramNumberTable[kBlankRecordIndex].slot, 60);
}

TEST(ProgramNumberTable, BlankNumbersHaveTheBlankRecord) {
  for (const ProgramNumberRange& range : BlankProgramNumbers()) {
    // The width restores the leading zeros that atoi drops: 5 has to become "005" again, because
    // the lookup takes three digits, or four after a leading 9.
    int width = range.first[0] == '9' ? 4 : 3;
    for (int n = std::atoi(range.first); n <= std::atoi(range.last); ++n) {
      char text[8];
      std::snprintf(text, sizeof text, "%0*d", width, n);
      SCOPED_TRACE(text);
      std::uint16_t index = ProgramIndexFromText(text);
      // A blank number has a place of its own whose content equals the blank record. Only text
      // outside the groups leads to the shared index, so the two cases differ by index and not by
      // content.
      EXPECT_NE(index, kBlankRecordIndex);
      EXPECT_EQ(g_ProgramNumberTable[index], kBlankRecord);
    }
  }
}

TEST(ProgramNumberLookup, EveryNumberOfEveryGroup) {
  for (std::size_t g = 0; g < kProgramNumberGroups.size(); ++g) {
    for (int n = 0; n < kProgramNumberGroups[g].count; ++n) {
      int number = kProgramNumberGroups[g].first + n;
      char text[8];
      std::snprintf(text, sizeof text, "%0*d", number >= 9000 ? 4 : 3, number);
      // Within a group the index grows with the number, which fixes the layout: index = group
      // start + (number - first).
      EXPECT_EQ(ProgramIndexFromText(text), ProgramGroupStart(g) + n) << text;
    }
  }
}

TEST(ProgramNumberLookup, Cases) {
  struct Case {
    const char* text;
    std::size_t index;
  };
  // The accepted rows pin down positions, such as 9235 being the sixteenth number of group 10.
  // Among the refused ones, ':' and '/' are the characters right after '9' and right before '0',
  // which catches a digit test that is off by one at either end.
  const Case cases[] = {
      {"9235", ProgramGroupStart(10) + 15},
      {"9297", ProgramGroupStart(13) + 17},
      {"9400", ProgramGroupStart(15)},
      {"000", 0},
      {"050=4-5P", 50},  // the digits are read, the rest is not
      {"9298", kBlankRecordIndex},
      {"250", kBlankRecordIndex},
      {"190", kBlankRecordIndex},
      {"9144", kBlankRecordIndex},
      {"9254", kBlankRecordIndex},
      {"9424", kBlankRecordIndex},
      {"9480", kBlankRecordIndex},
      {"9540", kBlankRecordIndex},
      {"9600", kBlankRecordIndex},
      {"9000", kBlankRecordIndex},
      // a non-digit where a digit is read
      {"0-5", kBlankRecordIndex},
      {"05 ", kBlankRecordIndex},
      {"92A5", kBlankRecordIndex},
      {"9:00", kBlankRecordIndex},
      {"/50", kBlankRecordIndex},
      {"92", kBlankRecordIndex},
      {"", kBlankRecordIndex},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramIndexFromText(c.text), c.index) << c.text;
}

TEST(ProgramNumberLookup, FromTheDisplayLine) {
  PortRecord record{};
  // memcpy takes exactly kLineCells characters, so the padded literal must not be shorter than
  // that.
  std::memcpy(record.line, "9235=                      ", PortRecord::kLineCells);
  EXPECT_EQ(ProgramIndexFromLine(record), ProgramGroupStart(10) + 15);
  EXPECT_EQ(IsFourDigitNumber(record), 1);
  std::memcpy(record.line, "005=                       ", PortRecord::kLineCells);
  EXPECT_EQ(g_ProgramNumberTable[ProgramIndexFromLine(record)], kBlankRecord);
  EXPECT_EQ(IsFourDigitNumber(record), 0);
}

TEST(ProgramNumberTable, SessionRecords) {
  struct Case {
    const char* number;
    std::uint8_t type;
    std::uint8_t slot;
  };
  const Case cases[] = {{"007", 1, 61}, {"023", 3, 255}, {"024", 4, 255},
                        {"679", 2, 127}, {"721", 2, 15},  {"9520", 7, 174}};
  for (const Case& c : cases) {
    const ProgramNumberRecord& r = g_ProgramNumberTable[ProgramIndexFromText(c.number)];
    EXPECT_EQ(r.type, c.type) << c.number;
    EXPECT_EQ(r.slot, c.slot) << c.number;
  }
}

// ---- assembly checks ------------------------------------------------------------

constexpr ProgramNumberRecord kGood{0, 0x01, {0x11}, 0, 1, 0, 0, 0};

// The entry becomes the single record of a scratch family. The message needs to be only a part of
// what the process prints when it dies, and it is matched as a regular expression.
struct BadRecord {
  const char* name;
  ProgramNumberEntry entry;
  const char* message;
};

// The second value of a record holds the number of key fields in its high digit and of data fields
// in its low digit: 0x41 means four keys and one data field. The shape bytes follow in that order,
// keys first. The resume value is 0 without keys and otherwise may not exceed the key count, so 2
// with a single key is refused.
const BadRecord kBadRecords[] = {
    {"outside its group", {"190", kGood}, "190: number outside its group"},
    {"empty group", {"9480", kGood}, "9480: number outside its group"},
    {"blank number", {"005", kGood}, "005: also defined by blank numbers"},
    {"session number", {"007", kGood}, "007: also defined by session entries"},
    {"switch number", {"002", kGood}, "002: also defined by system switches"},
    {"short text", {"50", kGood}, "50: not a program number"},
    {"three digits after 9", {"923", kGood}, "923: not a program number"},
    {"record type", {"050", {5, 0x01, {0x11}, 0, 1, 0, 0, 0}}, "record type not in use"},
    {"key shape", {"050", {0, 0x11, {0x15, 0x11}, 1, 1, 0, 0, 0}}, "key field shape"},
    {"data shape", {"050", {0, 0x01, {0x17}, 0, 1, 0, 0, 0}}, "data field shape"},
    {"empty first data", {"050", {0, 0x02, {0x02, 0x11}, 0, 1, 0, 0, 0}},
     "first data field may be empty"},
    {"byte past fields", {"050", {0, 0x01, {0x11, 0x11}, 0, 1, 0, 0, 0}}, "byte past the last"},
    {"resume without keys", {"050", {0, 0x01, {0x11}, 1, 1, 0, 0, 0}}, "resume field"},
    {"resume past keys", {"050", {0, 0x11, {0x11, 0x11}, 2, 1, 0, 0, 0}}, "resume field"},
    {"no resume with keys", {"050", {0, 0x11, {0x11, 0x11}, 0, 1, 0, 0, 0}}, "resume field"},
    {"slot 209", {"050", {0, 0x01, {0x11}, 0, 209, 0, 0, 0}}, "handler slot"},
    {"slot 255 on plain", {"050", {0, 0x01, {0x11}, 0, 255, 0, 0, 0}}, "handler slot"},
    {"too many keys", {"050", {0, 0x41, {0x11, 0x11, 0x11, 0x11, 0x11}, 1, 1, 0, 0, 0}},
     "more than 3 key fields"},
};

TEST(ProgramNumberTableDeathTest, RefusesBadRecords) {
  // In this style the child process runs the test binary afresh instead of going on from a fork,
  // which is the safer choice when threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const BadRecord& bad : kBadRecords) {
    SCOPED_TRACE(bad.name);
    const HandlerFamily family{"bad", {&bad.entry, 1}, {}};
    // The families, but not one that defines the scratch number itself unless
    // the case is about that clash.
    std::vector<const HandlerFamily*> families;
    for (const HandlerFamily* other : AllHandlerFamilies()) {
      bool defines = false;
      for (const ProgramNumberEntry& entry : other->records) {
        defines = defines || std::strcmp(entry.number, bad.entry.number) == 0;
      }
      // A real family that defines 050 would trigger the duplicate message before the fault under
      // test, so it is left out. For 002 the expected message contains the family's name, so that
      // family stays in.
      if (!defines || std::strstr(bad.message, other->name) != nullptr) families.push_back(other);
    }
    // The scratch family goes last, so a clash names the family that defined the number first.
    families.push_back(&family);
    ProgramNumberTable table;
    EXPECT_DEATH(AssembleProgramNumberTable(families, table), bad.message);
  }
}

TEST(ProgramNumberTableDeathTest, RefusesANumberTwiceInOneFamily) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ProgramNumberEntry twice[] = {{"050", kGood}, {"050", kGood}};
  const HandlerFamily family{"twice", twice, {}};
  const HandlerFamily* families[] = {&family};
  ProgramNumberTable table;
  // The first entry is accepted, and the second then clashes with its own family, whose name the
  // message gives.
  EXPECT_DEATH(AssembleProgramNumberTable(families, table), "050: also defined by twice");
}

// With only this family listed, its two records arrive unchanged at their indexes and 002 falls
// back to blank. 9520 is still filled in, since the session records do not come from the family
// list.
TEST(ProgramNumberTable, AcceptsAGoodFamily) {
  const ProgramNumberEntry records[] = {{"050", {0, 0x11, {0x11, 0x11}, 1, 1, 2, 3, 4}},
                                        {"9539", kGood}};
  const HandlerFamily family{"good", records, {}};
  const HandlerFamily* families[] = {&family};
  ProgramNumberTable table;
  AssembleProgramNumberTable(families, table);
  EXPECT_EQ(table[50], records[0].record);
  EXPECT_EQ(table[ProgramIndexFromText("9539")], kGood);
  EXPECT_EQ(table[ProgramIndexFromText("002")], kBlankRecord);  // switches not listed
  EXPECT_EQ(table[ProgramIndexFromText("9520")].type, kRecordHexData);
}

}  // namespace
