/*
 * Checks commands that set a small field of a bank or entry against the exact image byte they
 * change. The main test takes each write through a zeroed image, a snapshot, the shown line, the
 * changed bytes and a read back. The other tests cover refusals, the bits around a field, one
 * command that fills four bytes, factory defaults and further digits typed without the number. The
 * image is global, so the resets keep one case's bytes out of the next.
 */
#include "engine/handlers/bank_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::Line;
using engine_test::RowChange;
using engine_test::Rows;
using engine_test::Snapshot;
using engine_test::Type;

// Covers the eight tables that the write cases name; a case for another table needs a Rows entry
// here.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::RowChangesSince(
      before, {Rows("g_BankRecords20", g_BankRecords20), Rows("g_BankRecords262", g_BankRecords262),
               Rows("g_BankRecords84", g_BankRecords84), Rows("g_BankRows24", g_BankRows24),
               Rows("g_LineRows4", g_LineRows4), Rows("g_EntryRows64", g_EntryRows64),
               Rows("g_QuadValueRows", g_QuadValueRows),
               Rows("g_ExternalRecords", g_ExternalRecords)});
}

// One write on a zero image, the one byte it changes, and the read after it.
struct WriteCase {
  // As the image is zero beforehand, value is the whole byte afterwards with the field in its bit
  // position: 382 with 3 sets bits 2 and 3, giving 0x0C.
  const char* write;
  const char* written;  // the line after the write
  const char* area;
  unsigned row;
  unsigned byte;
  unsigned value;
  const char* read;
  const char* shown;  // the line after the read
};

TEST(BankSettings, EachNumberWritesAndReadsItsField) {
  // Banks index their row directly, but 9318 uses the entry less 1 (64 is row 63) and 9303 lowers
  // both numbers (4,3 is row 3, byte 2). Two-digit codes keep one digit per nibble, so 44 is 0x44,
  // whereas 9318 stores binary and 99 is 0x63. 9237 packs digits too, but with 0 as A: 10 is 0x1A
  // and a lone 5 is 0x50. The flags of 404 are bits 0 to 2, so 1,0,1 is 0x05.
  const WriteCase cases[] = {
      // 162
      {"*400051#", "400=05-1P", "g_BankRecords20", 5, 0, 0x02, "*40005#", "400=05-1c"},
      {"*627111#", "627=11-1P", "g_LineRows4", 11, 2, 0x04, "*62711#", "627=11-1c"},
      {"*390011#", "390=01-1P", "g_BankRows24", 1, 17, 0x08, "*39001#", "390=01-1c"},
      {"*608031#", "608=03-1P", "g_BankRecords262", 3, 14, 0x01, "*60803#", "608=03-1c"},
      // 163
      {"*382023#", "382=02-3P", "g_BankRecords20", 2, 4, 0x0C, "*38202#", "382=02-3c"},
      {"*384023#", "384=02-3P", "g_BankRecords20", 2, 5, 0x30, "*38402#", "384=02-3c"},
      {"*391022#", "391=02-2P", "g_BankRecords20", 2, 1, 0x08, "*39102#", "391=02-2c"},
      {"*385049#", "385=04-9P", "g_BankRecords262", 4, 14, 0x90, "*38504#", "385=04-9c"},
      {"*606061#", "606=06-1P", "g_BankRecords20", 6, 9, 0x10, "*60606#", "606=06-1c"},
      {"*403073#", "403=07-3P", "g_LineRows4", 7, 2, 0x03, "*40307#", "403=07-3c"},
      {"*686082#", "686=08-2P", "g_BankRecords84", 8, 78, 0x02, "*68608#", "686=08-2c"},
      {"*680091#", "680=09-1P", "g_BankRecords84", 9, 80, 0x01, "*68009#", "680=09-1c"},
      {"*394103#", "394=10-3P", "g_BankRecords84", 10, 77, 0x03, "*39410#", "394=10-3c"},
      {"*40411101#", "404=11-1,0,1P", "g_BankRecords262", 11, 19, 0x05, "*40411#", "404=11-1,0,1c"},
      // 164
      {"*39601212#", "396=01,2-12P", "g_BankRecords262", 1, 8, 0x12, "*396012#", "396=01,2-12c"},
      {"*39501344#", "395=01,3-44P", "g_BankRecords262", 1, 5, 0x44, "*395013#", "395=01,3-44c"},
      {"*68701046#", "687=01,0-46P", "g_BankRecords262", 1, 15, 0x46, "*687010#", "687=01,0-46c"},
      // 165
      {"*3400109#", "340=01-09P", "g_BankRecords20", 1, 13, 0x09, "*34001#", "340=01-09c"},
      {"*5040144#", "504=01-44P", "g_BankRecords20", 1, 12, 0x44, "*50401#", "504=01-44c"},
      {"*393016#", "393=01-6P", "g_BankRows24", 1, 17, 0x06, "*39301#", "393=01-6c"},
      {"*401012#", "401=01-2P", "g_BankRecords262", 1, 10, 0x02, "*40101#", "401=01-2c"},
      // 166
      {"*3830144#", "383=01-44P", "g_BankRecords262", 1, 1, 0x44, "*38301#", "383=01-44c"},
      {"*6050111#", "605=01-11P", "g_BankRecords262", 1, 13, 0x11, "*60501#", "605=01-11c"},
      {"*4020110#", "402=01-10P", "g_BankRecords262", 1, 11, 0x10, "*40201#", "402=01-10c"},
      {"*3810109#", "381=01-09P", "g_BankRecords262", 1, 0, 0x09, "*38101#", "381=01-09c"},
      {"*93186499#", "9318=64-99P", "g_EntryRows64", 63, 14, 0x63, "*931864#", "9318=64-99c"},
      {"*93184307#", "9318=43-07P", "g_EntryRows64", 42, 14, 0x07, "*931843#", "9318=43-07c"},
      {"*93034307#", "9303=4,3-07P", "g_QuadValueRows", 3, 2, 0x07, "*930343#", "9303=4,3-07c"},
      {"*92373310#", "9237=3,3-10P", "g_ExternalRecords", 3, 36, 0x1A, "*923733#", "9237=3,3-10c"},
      {"*9237015#", "9237=0,1-5P", "g_ExternalRecords", 0, 34, 0x50, "*923701#", "9237=0,1-5c"},
      {"*9237020#", "9237=0,2-0P", "g_ExternalRecords", 0, 35, 0xA0, "*923702#", "9237=0,2-0c"},
      {"*9243044#", "9243=0-44P", "g_ExternalRecords", 0, 38, 0x44, "*92430#", "9243=0-44c"},
  };
  for (const WriteCase& c : cases) {
    ResetMemoryImage();
    const auto before = Snapshot();
    Type(c.write);
    EXPECT_EQ(Line(), c.written) << c.write;
    // Comparing with a list of one also fails if the write touches a second byte in these tables.
    EXPECT_EQ(Changes(before), std::vector<std::string>{RowChange(c.area, c.row, c.byte, c.value)})
        << c.write;
    // No reset comes before this, because the read has to find what the write stored.
    Type(c.read);
    EXPECT_EQ(Line(), c.shown) << c.read;
  }
}

TEST(BankSettings, RefusedEntriesStoreNothing) {
  // Valid codes differ by number: 340 takes 09 and refuses 10, while 402 takes 10 and refuses 09.
  // Sub-entry 4 is refused by 395 and 687, though 396 accepts it for a write.
  engine_test::ExpectRefused(
      {
          // banks 00 and 12
          "*400001#", "*400121#", "*382001#", "*382120#", "*39600012#", "*39612012#", "*3400000#",
          "*3401200#", "*393000#", "*3830000#", "*3831200#",
          // values and flags
          "*400012#", "*382014#", "*385010#", "*393017#", "*401010#", "*401013#", "*40401120#",
          // sub-entries
          "*39601512#", "*39501412#", "*68701412#",
          // codes outside the map, the bounds or the number's own exclusions
          "*39601008#", "*39601015#", "*68701009#", "*68701017#", "*68701050#", "*3400110#",
          "*3400115#", "*5040150#", "*3830110#", "*3830120#", "*3830130#", "*3830140#", "*3830115#",
          "*6050120#", "*4020100#", "*4020109#", "*3810107#", "*3810108#", "*3810145#",
          "*9243007#", "*9243008#", "*9243009#", "*9243045#",
          // other key fields
          "*93180012#", "*93186512#", "*93030112#", "*93035112#", "*93031012#", "*93031412#",
          "*9237415#", "*9237305#", "*9237345#", "*9243400#"},
      ResetMemoryImage);
}

TEST(BankSettings, ReadsRefuseInvalidKeys) {
  // Sub-entry 4 of 396 is refused here because it stands for four bytes, which can hold different
  // codes.
  engine_test::ExpectRefused(
      {"*40000#", "*40012#", "*38212#", "*396014#", "*395014#", "*34000#", "*38312#", "*931800#",
       "*931865#", "*930301#", "*930314#", "*923740#", "*923704#", "*92434#"},
      ResetMemoryImage);
}

TEST(BankSettings, CodesAtTheEdgesOfTheirMaps) {
  const char* const accepted[] = {"*3400100#", "*5040109#", "*3830100#", "*3830107#",
                                  "*3810100#", "*3810110#", "*4020144#", "*9243000#",
                                  "*9243010#", "*39601009#", "*68701010#", "*6050144#"};
  for (const char* command : accepted) {
    ResetMemoryImage();
    Type(command);
    const std::string line = Line();
    EXPECT_EQ(line.back(), 'P') << command << " -> " << line;
  }
}

TEST(BankSettings, AllFourSubEntriesTakeOneCode) {
  ResetMemoryImage();
  const auto before = Snapshot();
  // 396 keeps sub-entries 0 to 3 in bytes 6 to 9, and 4 writes the code to all of them.
  Type("*39601412#");
  EXPECT_EQ(Line(), "396=01,4-12P");
  const std::vector<std::string> expected = {
      RowChange("g_BankRecords262", 1, 6, 0x12), RowChange("g_BankRecords262", 1, 7, 0x12),
      RowChange("g_BankRecords262", 1, 8, 0x12), RowChange("g_BankRecords262", 1, 9, 0x12)};
  EXPECT_EQ(Changes(before), expected);
  for (char s : std::string("0123")) {
    Type(std::string("*39601") + s + "#");
    EXPECT_EQ(Line(), std::string("396=01,") + s + "-12c");
  }
}

// Starting from 0xFF catches a write that clears too much, which a zero image cannot show.
TEST(BankSettings, AWriteKeepsTheOtherBitsOfItsByte) {
  struct Case {
    std::uint8_t* byte;
    const char* command;
    std::uint8_t after;
  };
  // Each result is 0xFF with the field replaced, so it also shows the field's width: 393 with 3
  // gives 0xFB, as bits 0 to 2 become 011, and 384 with 1 gives 0xDF, as bits 4 and 5 become 01.
  const Case cases[] = {
      {&g_BankRecords20[1][0], "*400010#", 0xFD},   {&g_BankRecords20[1][4], "*382010#", 0xF3},
      {&g_BankRecords20[1][5], "*384011#", 0xDF},   {&g_BankRecords262[1][14], "*385011#", 0x1F},
      {&g_BankRecords262[1][14], "*608010#", 0xFE}, {&g_BankRows24[1][17], "*393013#", 0xFB},
      {&g_BankRows24[1][17], "*390010#", 0xF7},     {&g_BankRecords262[1][19], "*40401010#", 0xFA},
      {&g_LineRows4[1][2], "*403010#", 0xFC},       {&g_LineRows4[1][2], "*627010#", 0xFB},
      {&g_BankRecords84[1][80], "*680012#", 0xFE},  {&g_BankRecords262[1][10], "*401011#", 0xF9},
  };
  for (const Case& c : cases) {
    // Has to come before the byte is set to 0xFF, which it would otherwise wipe.
    ResetMemoryImage();
    *c.byte = 0xFF;
    Type(c.command);
    EXPECT_EQ(*c.byte, c.after) << c.command;
  }
}

TEST(BankSettings, ReadsShowTheFactoryDefaults) {
  struct Case {
    const char* command;
    const char* shown;
  };
  // 395 and 687 have different defaults in sub-entries 0 and 3, so a read that ignored the
  // sub-entry would fail.
  const Case cases[] = {
      {"*38111#", "381=11-00c"},     {"*38311#", "383=11-00c"},     {"*395110#", "395=11,0-10c"},
      {"*395113#", "395=11,3-11c"},  {"*396110#", "396=11,0-10c"},  {"*40111#", "401=11-2c"},
      {"*40211#", "402=11-10c"},     {"*60511#", "605=11-00c"},     {"*38511#", "385=11-3c"},
      {"*60811#", "608=11-0c"},      {"*687110#", "687=11,0-10c"},  {"*687113#", "687=11,3-11c"},
      {"*40411#", "404=11-1,0,0c"},
  };
  ResetMemoryImage();
  // Run once for all cases, which is enough because they only read.
  InitMemoryImage();
  for (const Case& c : cases) {
    Type(c.command);
    EXPECT_EQ(Line(), c.shown) << c.command;
  }
}

TEST(BankSettings, TheNextDigitStartsANewBank) {
  ResetMemoryImage();
  Type("*400051#");
  // The number 400 stays selected after a command ends, so a bank and # alone read bank 06; a
  // third digit, as in the next entry, makes it a write.
  Type("06#");
  EXPECT_EQ(Line(), "400=06-0c");
  Type("051#");
  EXPECT_EQ(Line(), "400=05-1P");
  EXPECT_EQ(g_BankRecords20[5][0], 0x02);
}

}  // namespace
