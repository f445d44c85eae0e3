/*
 * Types key sequences such as "*142050#" and checks the line they leave and the bytes they change
 * in the memory image. Keys without a value read, and the line ends in "c"; a stored value ends in
 * "P", and a refusal leaves "--P". The first tests run the same steps over the tables described in
 * kTables. The others cover half-byte digits, four-digit codes, system information and the factory
 * state. Changes are taken against a snapshot, so a stray write in the watched areas fails as
 * well.
 */
#include "engine/handlers/dial_number_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using namespace engine_test;

// Lists the bytes that differ from the snapshot as area, offset and new value. Cases below also
// expect changes in g_OptionBytes40 and g_OptionBytes32, so ChangesIn watches areas of its own
// besides these.
Changes AreaChanges(const std::vector<std::uint8_t>& before) {
  return ChangesIn(
      before, {{"g_NumberTable142", g_NumberTable142, sizeof g_NumberTable142},
               {"g_NumberTable690", g_NumberTable690, sizeof g_NumberTable690},
               {"g_NumberTable168", g_NumberTable168, sizeof g_NumberTable168},
               {"g_NumberTable035", g_NumberTable035, sizeof g_NumberTable035},
               {"g_NumberTable9308", g_NumberTable9308, sizeof g_NumberTable9308},
               {"g_NumberTable089", g_NumberTable089, sizeof g_NumberTable089},
               {"g_NumberTable423", g_NumberTable423, sizeof g_NumberTable423},
               {"g_SystemDigitByte", &g_SystemDigitByte, sizeof g_SystemDigitByte}});
}

using DialNumberTablesTest = FreshImageTest;

// ---- slot 102 -------------------------------------------------------------------

struct TableCase {
  const char* number;
  const char* area;
  // Distance between entries, which can exceed what the digits need: 142 uses 5 of its 8 bytes.
  unsigned entryBytes;
  unsigned keyDigits;
  unsigned count;
  unsigned digits;
  // How many zeros, typed in place of a number, empty one entry.
  unsigned entryClearZeros;
  unsigned tableClearZeros;  // 0: none
};

const TableCase kTables[] = {
    {"142", "g_NumberTable142", 8, 2, 64, 10, 5, 1},
    {"690", "g_NumberTable690", 8, 1, 8, 16, 1, 0},
    {"168", "g_NumberTable168", 6, 2, 32, 12, 5, 5},
    {"035", "g_NumberTable035", 8, 1, 3, 16, 1, 0},
    {"9308", "g_NumberTable9308", 8, 2, 16, 16, 6, 6},
    {"089", "g_NumberTable089", 8, 2, 40, 16, 1, 1},
    {"423", "g_NumberTable423", 8, 2, 40, 16, 1, 1},
};

// Pads the entry number with leading zeros. It must not need more than keyDigits characters, or
// the unsigned subtraction wraps round; count + 1, the largest used here, still fits in each
// table.
std::string Key(const TableCase& t, unsigned e) {
  std::string key = std::to_string(e);
  return std::string(t.keyDigits - key.size(), '0') + key;
}

// "*" number key digits "#", and the line it leaves.
std::string Keys(const TableCase& t, unsigned e, const std::string& digits) {
  return "*" + std::string(t.number) + Key(t, e) + digits + "#";
}
std::string Written(const TableCase& t, unsigned e, const std::string& digits) {
  return std::string(t.number) + "=" + Key(t, e) + "-" + digits + "P";
}

// A full-length number, "1234567890123456" cut to the table's digits.
std::string FullNumber(const TableCase& t) { return std::string("1234567890123456", t.digits); }

TEST_F(DialNumberTablesTest, NumbersAreStoredFirstDigitHighAndReadBack) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.number);
    ResetMemoryImage();
    const auto zero = Snapshot();
    // Entries count from 1, so the last one of 142 lies at 63 * 8 = 504.
    const std::size_t last = (t.count - 1) * t.entryBytes;

    Type(Keys(t, t.count, FullNumber(t)));
    EXPECT_EQ(Line(), Written(t, t.count, FullNumber(t)));
    Changes full;
    // The byte 0x9A holds "90", since zero is code 0xA. A table of 10 digits uses only the first
    // five bytes.
    const unsigned codes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56};
    for (unsigned b = 0; b < t.digits / 2; ++b) full.insert(Change(t.area, last + b, codes[b]));
    EXPECT_EQ(AreaChanges(zero), full);
    Type("*" + std::string(t.number) + Key(t, t.count) + "#");
    EXPECT_EQ(Line(), std::string(t.number) + "=" + Key(t, t.count) + "-" + FullNumber(t) + "c");

    // A shorter number ends with code 0; "0" is code 0xA.
    Type(Keys(t, 1, "102"));
    EXPECT_EQ(Line(), Written(t, 1, "102"));
    // "102" becomes 1, 0xA, 2 and a closing 0. The set keeps the earlier changes because the last
    // entry must still hold its number.
    full.insert(Change(t.area, 0, 0x1A));
    full.insert(Change(t.area, 1, 0x20));
    EXPECT_EQ(AreaChanges(zero), full);
    Type("*" + std::string(t.number) + Key(t, 1) + "#");
    EXPECT_EQ(Line(), std::string(t.number) + "=" + Key(t, 1) + "-102c");
  }
}

// The zeros are echoed like a number, but the entry ends up empty. Both entries are filled first,
// so clearing entry 2 must leave entry 1 alone.
TEST_F(DialNumberTablesTest, ClearingTextEmptiesOneEntry) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.number);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(Keys(t, 2, FullNumber(t)));
    Type(Keys(t, 1, FullNumber(t)));
    const auto first = Snapshot();
    const std::string zeros(t.entryClearZeros, '0');
    Type(Keys(t, 2, zeros));
    EXPECT_EQ(Line(), Written(t, 2, zeros));
    // No byte of the full number is 0, so each of its digits / 2 bytes shows as a change when
    // cleared.
    EXPECT_EQ(AreaChanges(first).size(), t.digits / 2);  // entry 2 back to zero
    Type(Keys(t, 1, zeros));
    EXPECT_EQ(AreaChanges(zero), Changes{});
    Type("*" + std::string(t.number) + Key(t, 1) + "#");
    EXPECT_EQ(Line(), std::string(t.number) + "=" + Key(t, 1) + "-c");
  }
}

TEST_F(DialNumberTablesTest, EntryZeroClearsTheWholeTableOrIsRefused) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.number);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(Keys(t, 1, "5"));
    Type(Keys(t, t.count, "6"));
    const auto filled = Snapshot();

    // The tables with one-digit keys, 690 and 035, have no whole-table clear and refuse entry 0
    // with each of these texts.
    if (t.keyDigits == 1) {
      for (const char* digits : {"0", "00000", "12"}) {
        Type(Keys(t, 0, digits));
        EXPECT_EQ(Line(), "--P") << digits;
      }
      EXPECT_EQ(AreaChanges(filled), Changes{});
      continue;
    }
    // Entry 00 takes only the whole-table text.
    const std::string clear(t.tableClearZeros, '0');
    // The number of zeros must match exactly: 168 takes "00000" here but refuses "000000".
    for (const std::string& digits : {std::string("12"), clear + "0"}) {
      Type(Keys(t, 0, digits));
      EXPECT_EQ(Line(), "--P") << digits;
    }
    EXPECT_EQ(AreaChanges(filled), Changes{});
    Type(Keys(t, 0, clear));
    EXPECT_EQ(Line(), Written(t, 0, clear));
    EXPECT_EQ(AreaChanges(zero), Changes{});
  }
}

// 142 clears one entry with five zeros and the table with one: a single
// zero on an entry is the dial number "0".
TEST_F(DialNumberTablesTest, SingleZeroOnAnEntryOf142IsTheNumberZero) {
  Type("*142050#");
  EXPECT_EQ(Line(), "142=05-0P");
  EXPECT_EQ(g_NumberTable142[4][0], 0xA0);
  // Entry 00 followed by four zeros is refused, because the table clear of 142 takes a single
  // zero. Entry 05 keeps its 0xA0.
  Type("*142000000#");
  EXPECT_EQ(Line(), "--P");
  EXPECT_EQ(g_NumberTable142[4][0], 0xA0);
}

TEST_F(DialNumberTablesTest, RefusedEntries) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.number);
    ResetMemoryImage();
    const auto zero = Snapshot();
    // The first entry past the end is refused for writing here and for reading below.
    Type(Keys(t, t.count + 1, "5"));
    EXPECT_EQ(Line(), "--P");
    Type("*" + std::string(t.number) + Key(t, 0) + "#");  // reads start at entry 1
    EXPECT_EQ(Line(), "--P");
    Type("*" + std::string(t.number) + Key(t, t.count + 1) + "#");
    EXPECT_EQ(Line(), "--P");
    EXPECT_EQ(AreaChanges(zero), Changes{});
  }
}

TEST_F(DialNumberTablesTest, FieldTakesNoMoreThanTheTableDigits) {
  Type("*168011234567890123");
  EXPECT_EQ(Line(), "168=01-123456789012");  // the 13th digit is refused
  Type("#");
  EXPECT_EQ(Line(), "168=01-123456789012P");
}

// ---- slot 106 -------------------------------------------------------------------

const KeysCase kNibbles[] = {
    {"*0475#", "047=5P", {Change("g_OptionBytes40", 15, 0x05)}},
    {"*0748#", "074=8P", {Change("g_OptionBytes40", 15, 0x80)}},
    {"*0757#", "075=7P", {Change("g_OptionBytes40", 17, 0x70)}},
    {"*92148#", "9214=8P", {Change("g_SystemDigitByte", 0, 0x08)}},
    {"*92153#", "9215=3P", {Change("g_SystemDigitByte", 0, 0x30)}},
    {"*0740#", "074=0P", {}},
    {"*0749#", "--P", {}},
    {"*92159#", "--P", {}},
};

// 047 and 074 are the low and high half of the same byte, as are 9214 and 9215. The digit is
// stored as its plain value, so 0 is 0 and not the dial code 0xA.
TEST_F(DialNumberTablesTest, DigitNibbles) { ExpectCases(kNibbles, AreaChanges); }

// Starting from 0x53, setting 074 to 2 gives 0x23, and setting 047 to 0 then gives 0x20. 9215
// turns 0x47 into 0x17.
TEST_F(DialNumberTablesTest, NibbleKeepsTheOtherHalf) {
  g_OptionBytes40[15] = 0x53;
  g_SystemDigitByte = 0x47;
  Type("*0742#");
  EXPECT_EQ(g_OptionBytes40[15], 0x23);
  Type("*0470#");
  EXPECT_EQ(g_OptionBytes40[15], 0x20);
  Type("*92151#");
  EXPECT_EQ(g_SystemDigitByte, 0x17);
  const ShownLine kShown[] = {
      {"*047#", "047=0c"}, {"*074#", "074=2c"},   {"*075#", "075=0c"},
      {"*9214#", "9214=7c"}, {"*9215#", "9215=1c"},
  };
  ExpectLines(kShown);
}

// ---- slot 108 -------------------------------------------------------------------

const KeysCase kCodes[] = {
    {"*9306112#", "9306=1-12P", {Change("g_OptionBytes32", 38, 0x12)}},
    {"*930681234#", "9306=8-1234P",
     {Change("g_OptionBytes32", 52, 0x12), Change("g_OptionBytes32", 53, 0x34)}},
    {"*930635678#*9306312#", "9306=3-12P", {Change("g_OptionBytes32", 42, 0x12)}},
    {"*93063000#", "9306=3-000P",
     {Change("g_OptionBytes32", 42, 0xAA), Change("g_OptionBytes32", 43, 0xA0)}},
    {"*930635678#*9306300000#", "9306=3-00000P", {}},
    {"*930635678#*9306300001#", "--P",
     {Change("g_OptionBytes32", 42, 0x56), Change("g_OptionBytes32", 43, 0x78)}},
};

// Five digits are refused unless all are zero, and keys 0 and 9 lie outside 1 to 8.
const char* const kRefusedCodes[] = {"*9306312345#", "*9306300001#", "*930601#", "*930691#"};

// Key k has two bytes at 38 + 2 * (k - 1), so key 3 is at 42 and key 8 at 52. A shorter code
// leaves no old digits: "12" after "5678" gives 0x12 0x00. Three zeros are a code, 0xAA 0xA0,
// while five empty it.
TEST_F(DialNumberTablesTest, FourDigitCodes) {
  ExpectCases(kCodes, AreaChanges);
  ExpectRefused(kRefusedCodes);
}

TEST_F(DialNumberTablesTest, FourDigitCodeReads) {
  Type("*9306312#");
  Type("*93063#");
  EXPECT_EQ(Line(), "9306=3-12c");
  Type("*93062#");
  EXPECT_EQ(Line(), "9306=2-c");
  Type("*93069#");
  EXPECT_EQ(Line(), "--P");
}

// ---- system information ---------------------------------------------------------

TEST_F(DialNumberTablesTest, SystemInformationOfAFreshImage) {
  // Unused counters read as four zeros and unused texts as six blanks. Key 11 is refused here, but
  // the next test reads it once its slot has a kind and data.
  const ShownLine kShown[] = {
      {"*00400#", "004=00-0000c"}, {"*00401#", "004=01-0000c"}, {"*00402#", "004=02-0000c"},
      {"*00409#", "004=09-0000c"}, {"*00490#", "004=90-0000c"}, {"*00498#", "004=98-0000c"},
      {"*00499#", "004=99-0000c"}, {"*00403#", "--P"},          {"*00411#", "--P"},
      {"*00418#", "--P"},          {"*00450#", "--P"},          {"*02000#", "020=00-      c"},
      {"*02001#", "020=01-      c"}, {"*02090#", "020=90-      c"},
      {"*02091#", "020=91-      c"}, {"*02002#", "--P"},        {"*02011#", "--P"},
      {"*003#", "003=       ,  c"}, {"*021#", "021=1c"},        {"*9410#", "9410=0c"},
  };
  ExpectLines(kShown);
}

TEST_F(DialNumberTablesTest, SystemInformationShowsWhatTheImageHolds) {
  // Counters lie low byte first, unlike the slot number further down, where 0x4E 0x07 reads as
  // 4E07.
  g_SystemCounters[0][0] = 0xCD;  // key 00: 0xABCD
  g_SystemCounters[0][1] = 0xAB;
  g_SystemCounters[4][0] = 0x34;  // key 98: 0x1234
  g_SystemCounters[4][1] = 0x12;
  // Key 90 shows the sum of keys 98 and 99: 0x1234 + 0xF000 = 0x10234, cut to 0234.
  g_SystemCounters[5][1] = 0xF0;  // key 99: 0xF000
  // The literal is split because a hex escape takes in every hex digit that follows, and C, D and
  // E are hex digits. The 0xFF ends the shown text, and blanks fill the rest.
  std::memcpy(g_SystemTexts[2], "AB\xFF" "CDE", 6);
  std::memcpy(g_SystemTexts[3], "UNIT-1", 6);
  // Nine characters, shown with a comma after the seventh.
  std::memcpy(g_SystemVersionText, "V1.23ABCD", 9);
  g_SystemModeByte = 3;
  // Key 11 is slot 7, key 12 slot 6.
  g_SlotKinds[7] = 21;
  // The slot data are two fields, each a length followed by its bytes: 2 with 0x4E 0x07, then 3
  // with "XYZ". Dashes fill the shown text up to six characters.
  g_SlotInfoStore[7][0] = 2;
  g_SlotInfoStore[7][1] = 0x4E;
  g_SlotInfoStore[7][2] = 0x07;
  g_SlotInfoStore[7][3] = 3;
  std::memcpy(&g_SlotInfoStore[7][4], "XYZ", 3);
  g_SlotKinds[6] = 12;  // a kind without slot information
  g_SlotInfoStore[6][0] = 2;

  const ShownLine kShown[] = {
      {"*00400#", "004=00-ABCDc"}, {"*00498#", "004=98-1234c"}, {"*00499#", "004=99-F000c"},
      {"*00490#", "004=90-0234c"},  // the sum in 16 bits
      {"*00411#", "004=11-4E07c"}, {"*00412#", "--P"},
      {"*02090#", "020=90-AB    c"}, {"*02091#", "020=91-UNIT-1c"},
      {"*02011#", "020=11-XYZ---c"}, {"*02012#", "--P"},
      {"*003#", "003=V1.23AB,CDc"}, {"*9410#", "9410=3c"},
  };
  ExpectLines(kShown);
}

// The digit is 0 only if the flag isn't 0 and bit 0x10 of the status byte is clear. 0xEF has all
// bits but that one set and still gives 0.
TEST_F(DialNumberTablesTest, StatusDigit) {
  struct Case {
    std::uint8_t flag;
    std::uint8_t status;
    const char* line;
  };
  const Case kCases[] = {
      {0, 0x00, "021=1c"}, {1, 0x00, "021=0c"}, {1, 0x10, "021=1c"}, {0xFF, 0xEF, "021=0c"},
  };
  for (const Case& c : kCases) {
    g_SystemStatusFlag = c.flag;
    g_SystemStatusByte = c.status;
    Type("*021#");
    EXPECT_EQ(Line(), c.line) << int(c.flag) << " " << int(c.status);
  }
}

// A length of 1 is too short for the four hex digits, so the read is refused instead of showing
// half a value.
TEST_F(DialNumberTablesTest, ShortSlotFieldIsRefused) {
  g_SlotKinds[7] = 11;
  g_SlotInfoStore[7][0] = 1;
  Type("*00411#");
  EXPECT_EQ(Line(), "--P");
}

// The factory state seen through the handlers.
TEST_F(DialNumberTablesTest, StartUpValues) {
  // Reading the start-up values through the keys also ties their placement to the layout the
  // handlers use.
  InitMemoryImage();
  const ShownLine kShown[] = {
      {"*0351#", "035=1-104c"},        {"*0352#", "035=2-0120c"},   {"*0353#", "035=3-0800c"},
      {"*14201#", "142=01-0990c"},     {"*14202#", "142=02-1890990c"}, {"*14210#", "142=10-0062c"},
      {"*14211#", "142=11-c"},         {"*047#", "047=3c"},         {"*074#", "074=5c"},
      {"*075#", "075=7c"},             {"*93061#", "9306=1-184c"},  {"*93062#", "9306=2-186c"},
      {"*021#", "021=1c"},             {"*9410#", "9410=0c"},
  };
  ExpectLines(kShown);
}

}  // namespace
