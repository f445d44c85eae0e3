/*
 * Checks three handlers: key assignment (030), port count (364) and the line bit map (9290). Most
 * tests walk a table: set up a fresh image, prepare bytes, take a snapshot, type the keys, then
 * compare the shown line and the changes since the snapshot. An accepted 030 write leaves the key
 * table alone and hands over port code, key and function in the pending globals with key result 6;
 * the other two write their bytes at once. Port codes, not port positions, index the tables.
 */
#include "engine/handlers/key_assignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/port_keys.h"
#include "engine_test_support.h"
#include "record_line.h"

namespace {

using engine_test::Change;
using engine_test::Line;
using engine_test::RecordWithLine;
using engine_test::Snapshot;
using engine_test::Type;

// ChangesSince, with the areas of these handlers named.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::ChangesNamed(
      before, {{"g_PortRows4B", g_PortRows4B, sizeof g_PortRows4B},
               {"g_LineBitmap12", g_LineBitmap12, sizeof g_LineBitmap12},
               {"g_PortKeyTables", g_PortKeyTables, sizeof g_PortKeyTables}});
}

void SetTerminalType(unsigned code, std::uint8_t type) {
  // The type takes bits 2 and 3 of byte 16, and the other bits are kept; type 2 becomes 0x08.
  // Types above 3 would spill into bit 4 and up.
  std::uint8_t& byte = g_PortSettings[code - 1][16];
  byte = static_cast<std::uint8_t>((byte & ~0x0C) | type << 2);
}

class KeyAssignmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, as it would wipe the default keys. The table loops below call SetUp
    // again for every case, so no case sees the bytes of the one before.
    ResetMemoryImage();
    InitPortKeyDefaults();
  }
  void TearDown() override { ResetMemoryImage(); }
};

// ---- 030 write --------------------------------------------------------------

struct WriteCase {
  std::uint8_t terminalType;  // of port 101 (code 1)
  const char* keys;
  const char* line;
  bool pending;  // an assignment left pending: key result 6 and the values
  // Expected g_PendingKey and g_PendingValue, compared only when pending is set. The key can
  // differ from the typed one: 99 becomes 31 on terminal types 0 and 2.
  unsigned key;
  unsigned function;
};

// A line ending in P does not imply a pending assignment. Function 00 on a fixed key, such as 31
// on type 0 or 99 on type 1, is accepted but leaves nothing to do, so those rows have pending
// false.
const WriteCase kWriteCases[] = {
    // the function, two or three digits, against the allow-list
    {0, "*0301010500#", "030=101,05-00P", true, 5, 0},
    {0, "*0301010512#", "030=101,05-12P", true, 5, 12},
    {0, "*0301010513#", "--P", false, 0, 0},
    {0, "*0301010569#", "--P", false, 0, 0},
    {0, "*0301010570#", "--P", false, 0, 0},
    {0, "*03010105012#", "--P", false, 0, 0},  // three digits take 800-999 only
    {0, "*03010105800#", "--P", false, 0, 0},
    {0, "*03010105801#", "030=101,05-801P", true, 5, 801},
    {0, "*03010105811#", "--P", false, 0, 0},
    {0, "*03010105899#", "030=101,05-899P", true, 5, 899},
    {0, "*03010105933#", "--P", false, 0, 0},
    {0, "*03010105952#", "--P", false, 0, 0},
    {0, "*03010105973#", "--P", false, 0, 0},
    {0, "*03010105991#", "--P", false, 0, 0},
    {0, "*03010105997#", "--P", false, 0, 0},
    {0, "*03010105999#", "030=101,05-999P", true, 5, 999},
    // ports and keys
    {0, "*0300000512#", "--P", false, 0, 0},
    {0, "*0301330512#", "--P", false, 0, 0},
    {0, "*0301370512#", "--P", false, 0, 0},  // second set
    {0, "*0301010012#", "--P", false, 0, 0},
    // terminal type 0: keys 1-30, 31 and 32 only take 00, 99 stands for 31
    {0, "*0301013012#", "030=101,30-12P", true, 30, 12},
    {0, "*0301013100#", "030=101,31-00P", false, 0, 0},
    {0, "*0301013105#", "--P", false, 0, 0},
    {0, "*0301013200#", "030=101,32-00P", false, 0, 0},
    {0, "*0301013205#", "--P", false, 0, 0},
    {0, "*0301019905#", "030=101,99-05P", true, 31, 5},
    {0, "*0301019900#", "030=101,99-00P", true, 31, 0},
    {0, "*0301013305#", "--P", false, 0, 0},
    {0, "*0301019805#", "--P", false, 0, 0},
    {0, "*03010105932#", "030=101,05-932P", true, 5, 932},
    {2, "*0301013105#", "--P", false, 0, 0},
    {2, "*0301019905#", "030=101,99-05P", true, 31, 5},
    // terminal types 1 and 3: keys 1-32, 99 only takes 00
    {1, "*0301019900#", "030=101,99-00P", false, 0, 0},
    {1, "*0301019905#", "--P", false, 0, 0},
    {3, "*0301019900#", "030=101,99-00P", false, 0, 0},
    {3, "*0301019905#", "--P", false, 0, 0},
    {1, "*0301013205#", "030=101,32-05P", true, 32, 5},
    {3, "*0301013105#", "030=101,31-05P", true, 31, 5},
    {1, "*0301013305#", "--P", false, 0, 0},
    {1, "*03010105932#", "--P", false, 0, 0},
    {3, "*03010105932#", "030=101,05-932P", true, 5, 932},
};

TEST_F(KeyAssignmentTest, WriteOnlyChecksTheEntry) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    SetTerminalType(1, c.terminalType);
    // Marker values that no case expects, so a refused entry, or one accepted with nothing to do,
    // can be shown to have left all three globals alone.
    g_PendingPort = 0xEE;
    g_PendingKey = 0xEE;
    g_PendingValue = 0xEEEE;
    const auto before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Changes(before), std::vector<std::string>{});  // the key table is not touched
    if (c.pending) {
      EXPECT_EQ(g_KeyResult, 6);
      EXPECT_EQ(g_PendingPort, 1);
      EXPECT_EQ(g_PendingKey, c.key);
      EXPECT_EQ(g_PendingValue, c.function);
    } else {
      EXPECT_NE(g_KeyResult, 6);
      EXPECT_EQ(g_PendingPort, 0xEE);
      EXPECT_EQ(g_PendingKey, 0xEE);
      EXPECT_EQ(g_PendingValue, 0xEEEE);
    }
  }
}

TEST_F(KeyAssignmentTest, PendingCodeIsThePortCode) {
  // Port 132 has code 24 and port 113 code 33, so a position passed on unconverted would fail
  // here. The terminal type must be looked up by code as well: with type 1 set for code 33,
  // function 932 is refused on port 113.
  Type("*0301320512#");  // position 32 is code 24
  EXPECT_EQ(Line(), "030=132,05-12P");
  EXPECT_EQ(g_PendingPort, 24);
  Type("*0301130512#");  // position 13 is code 33
  EXPECT_EQ(Line(), "030=113,05-12P");
  EXPECT_EQ(g_PendingPort, 33);
  SetTerminalType(33, 1);
  Type("*0301130512#");  // the terminal type is that of code 33
  EXPECT_EQ(g_PendingPort, 33);
  Type("*03011305932#");
  EXPECT_EQ(Line(), "--P");
}

TEST_F(KeyAssignmentTest, AcceptedWriteCountsAsPendingAction) {
  // Typing stops before the last digit so that the return values of the final two keys can be
  // checked: 0 for a digit, 1 for the # that completes the write.
  Type("*030101051");
  EXPECT_EQ(FeedKey('2'), 0);
  EXPECT_EQ(FeedKey('#'), 1);
  EXPECT_EQ(g_KeyResult, 6);
  // Entry resumes at the port: the next digit starts a new one.
  Type("102");
  EXPECT_EQ(Line(), "030=102,");
}

// ---- 030 read ---------------------------------------------------------------

struct ReadCase {
  std::uint8_t terminalType;
  unsigned key;  // entry set before the read (0: the defaults)
  // The two table bytes of the key. With low nibble C, a high nibble of 8 or 9 is the hundreds
  // digit and the second byte holds two decimal digits, so 0x9C 0x56 reads 956 and 0x0C 0x69 reads
  // 69. The pair 0x1C 0x42 reads 973; the 0x2C and 0x0E rows read 00.
  std::uint8_t entry[2];
  const char* keys;
  const char* line;
};

const ReadCase kReadCases[] = {
    {0, 0, {}, "*03010105#", "030=101,05-05c"},
    {0, 0, {}, "*03010113#", "030=101,13-00c"},
    {0, 7, {0x8C, 0x05}, "*03010107#", "030=101,07-805c"},
    {0, 7, {0x9C, 0x56}, "*03010107#", "030=101,07-956c"},
    {0, 7, {0x1C, 0x42}, "*03010107#", "030=101,07-973c"},
    {0, 7, {0x0C, 0x69}, "*03010107#", "030=101,07-69c"},
    {0, 7, {0x2C, 0x12}, "*03010107#", "030=101,07-00c"},
    {0, 7, {0x0E, 0x12}, "*03010107#", "030=101,07-00c"},
    // the fixed keys read "00"; 99 reads key 31 where it stands for it
    {0, 0, {}, "*03010131#", "030=101,31-00c"},
    {0, 0, {}, "*03010132#", "030=101,32-00c"},
    {2, 0, {}, "*03010199#", "030=101,99-980c"},
    {1, 0, {}, "*03010199#", "030=101,99-00c"},
    {3, 0, {}, "*03010131#", "030=101,31-980c"},
    {1, 32, {0x9C, 0x99}, "*03010132#", "030=101,32-999c"},
    // invalid port or key
    {0, 0, {}, "*03000005#", "--P"},
    {0, 0, {}, "*03013305#", "--P"},
    {0, 0, {}, "*03010100#", "--P"},
    {0, 0, {}, "*03010133#", "--P"},  // would read the lamp bytes
    {1, 0, {}, "*03010198#", "--P"},
};

TEST_F(KeyAssignmentTest, ReadDecodesTheKeyEntry) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    SetTerminalType(1, c.terminalType);
    if (c.key != 0) {
      // Row 0 is port code 1, port 101. Each key takes two bytes, so key 7 is at 12 and 13 and key
      // 32 at 62 and 63; a key 33 would run past the keys, which is why reading it is refused.
      g_PortKeyTables[0][2 * (c.key - 1)] = c.entry[0];
      g_PortKeyTables[0][2 * (c.key - 1) + 1] = c.entry[1];
    }
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
  }
}

TEST_F(KeyAssignmentTest, ReadOfTheSecondSetIsRefused) {
  Type("*03013705#");
  EXPECT_EQ(Line(), "--P");
}

// ---- 364 --------------------------------------------------------------------

TEST_F(KeyAssignmentTest, PortCountSingleAndRange) {
  struct Case {
    const char* keys;
    const char* line;
    std::vector<std::string> changes;
  };
  // The count goes to byte 0 of the 4-byte row at code - 1, and 48 is the highest accepted. The
  // range 130 to 137 writes four rows, codes 22, 23, 24 and 65, because positions 133 to 136 are
  // not ports.
  const Case cases[] = {
      {"*364101#05#", "364=101,-05P", {Change("g_PortRows4B", 0, 5)}},
      {"*364113#48#", "364=113,-48P", {Change("g_PortRows4B", 4 * 32, 48)}},  // code 33
      {"*364168#01#", "364=168,-01P", {Change("g_PortRows4B", 4 * 87, 1)}},   // code 88
      {"*36413013707#",
       "364=130,137-07P",
       {Change("g_PortRows4B", 4 * 21, 7), Change("g_PortRows4B", 4 * 22, 7),
        Change("g_PortRows4B", 4 * 23, 7), Change("g_PortRows4B", 4 * 64, 7)}},
      {"*36410110100#", "364=101,101-00P", {}},
      {"*364101#49#", "--P", {}},
      {"*364000#05#", "--P", {}},
      {"*364133#05#", "--P", {}},
      {"*364169#05#", "--P", {}},
      {"*36410100005#", "--P", {}},
      {"*36410210105#", "--P", {}},  // reversed
      {"*36413710105#", "--P", {}},
      {"*36410112#07#", "--P", {}},  // the range form needs "-" at 11
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    const auto before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Changes(before), c.changes);
  }
}

// Lines the keypad does not build: only "-" ends the ports of a range.
TEST_F(KeyAssignmentTest, PortCountRangeNeedsItsDash) {
  g_FourDigitShift = 0;
  const struct {
    const char* line;
    std::uint8_t answer;
    std::uint8_t port101;  // the counts afterwards
    std::uint8_t port102;
  } cases[] = {
      {"364=101,102-05", 0, 5, 5},
      {"364=101,-05", 0, 5, 0},
      {"364=101,102,05", 1, 0, 0},
      {"364=101,102 05", 1, 0, 0},
      {"364=101,102005", 1, 0, 0},
  };
  // Calls the handler directly with a finished line: 0 means accepted, 1 refused. A refused line
  // must leave both counts at 0, so the separator has to be checked before the first port is
  // written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    PortRecord record = RecordWithLine(c.line);
    EXPECT_EQ(WritePortCount(record), c.answer);
    EXPECT_EQ(g_PortRows4B[0][0], c.port101);
    EXPECT_EQ(g_PortRows4B[1][0], c.port102);
  }
}

TEST_F(KeyAssignmentTest, PortCountRangeOverBothSets) {
  const auto before = Snapshot();
  Type("*36410116809#");
  EXPECT_EQ(Line(), "364=101,168-09P");
  // 32 first-set and 32 second-set positions, each with its own code.
  EXPECT_EQ(Changes(before).size(), 64u);
  // Codes do not follow the positions without gaps: a loop from the first code to the last would
  // also fill row 12, which must stay 0.
  EXPECT_EQ(g_PortRows4B[0][0], 9);    // 101
  EXPECT_EQ(g_PortRows4B[23][0], 9);   // 132
  EXPECT_EQ(g_PortRows4B[64][0], 9);   // 137
  EXPECT_EQ(g_PortRows4B[87][0], 9);   // 168
  EXPECT_EQ(g_PortRows4B[12][0], 0);   // code 13 has no position
}

TEST_F(KeyAssignmentTest, PortCountRead) {
  g_PortRows4B[64][0] = 7;
  g_PortRows4B[64][1] = 0xFF;  // only byte 0 is the count
  const struct {
    const char* keys;
    const char* line;
  } cases[] = {
      {"*364137##", "364=137,-07c"},
      {"*364101##", "364=101,-00c"},
      {"*364101102#", "--P"},  // the range form is not read
      {"*364000##", "--P"},
      {"*364135##", "--P"},
  };
  // No SetUp in this loop, since it would wipe the count prepared above; the reads share one
  // image.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
  }
}

// ---- 9290 -------------------------------------------------------------------

TEST_F(KeyAssignmentTest, LineBitMap) {
  struct Case {
    std::uint8_t start[2];  // g_LineBitmap12 bytes 0 and 1 before
    const char* keys;
    const char* line;
    std::vector<std::string> changes;
  };
  // Line n is bit (n - 1) % 8 of byte (n - 1) / 8. The range 08 to 09 crosses the byte border,
  // clearing bit 7 of byte 0 and bit 0 of byte 1: 0x7F and 0xFE. Starting from 0xFF also shows
  // that bits outside the range survive. Equal ends are a valid range of one line.
  const Case cases[] = {
      {{0x00, 0x00}, "*929005#1#", "9290=05,-1P", {Change("g_LineBitmap12", 0, 0x10)}},
      {{0x00, 0x00}, "*929012#1#", "9290=12,-1P", {Change("g_LineBitmap12", 1, 0x08)}},
      {{0xFF, 0xFF}, "*929001#0#", "9290=01,-0P", {Change("g_LineBitmap12", 0, 0xFE)}},
      {{0x00, 0x00},
       "*929003121#",
       "9290=03,12-1P",
       {Change("g_LineBitmap12", 0, 0xFC), Change("g_LineBitmap12", 1, 0x0F)}},
      {{0xFF, 0xFF},
       "*929008090#",
       "9290=08,09-0P",
       {Change("g_LineBitmap12", 0, 0x7F), Change("g_LineBitmap12", 1, 0xFE)}},
      {{0x00, 0x00}, "*929005051#", "9290=05,05-1P", {Change("g_LineBitmap12", 0, 0x10)}},
      {{0x00, 0x00}, "*929005031#", "--P", {}},  // reversed
      {{0x00, 0x00}, "*929000#1#", "--P", {}},
      {{0x00, 0x00}, "*929013#1#", "--P", {}},
      {{0x00, 0x00}, "*929001131#", "--P", {}},
      {{0x00, 0x00}, "*929005#2#", "--P", {}},
      {{0x00, 0x00}, "*9290035#1#", "--P", {}},  // a one-digit last line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    // Set after SetUp, which would erase them, and before the snapshot, so that they do not count
    // as changes.
    g_LineBitmap12[0] = c.start[0];
    g_LineBitmap12[1] = c.start[1];
    const auto before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Changes(before), c.changes);
  }
}

TEST_F(KeyAssignmentTest, LineBitMapRead) {
  g_LineBitmap12[1] = 0x04;  // line 11
  const struct {
    const char* keys;
    const char* line;
  } cases[] = {
      {"*929011##", "9290=11,-1c"},
      {"*929010##", "9290=10,-0c"},
      {"*92901011#", "--P"},  // the range form is not read
      {"*929013##", "--P"},
      {"*929000##", "--P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
  }
}

}  // namespace
