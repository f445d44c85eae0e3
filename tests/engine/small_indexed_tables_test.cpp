/*
 * Drives handlers for small indexed tables through typed keys and compares the display line and
 * the named byte changes with what is expected. The write table runs each entry on a reset image,
 * while the read and shared-byte tests first type entries and then look at what they left. Further
 * tests cover the clear forms, the place of the date entries in the image, and text items, which
 * are also sent straight to the dispatcher as prepared lines. Tests that must show untouched bytes
 * fill the area with 0x55 or 0xFF beforehand.
 */
#include "engine/handlers/small_indexed_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/dispatch.h"
#include "engine/image.h"
#include "engine/keypad.h"
#include "engine/image_directory.h"
#include "handler_cases.h"
#include "record_line.h"

namespace {

using engine_test::Line;
using engine_test::Snapshot;
using engine_test::Type;

// Renders each changed byte as "area+offset=0xNN". The offset counts from the start of the whole
// array, not of a row, so row 2, byte 3 of a four-byte-wide table is +11. g_OptionBytes32 and
// g_ExtraOptionBytes are expected in the table below without being listed here, so ChangesNamed
// has to add them.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::ChangesNamed(
      before, {{"g_OneHotRows", g_OneHotRows, sizeof g_OneHotRows},
               {"g_FiveItemTexts", g_FiveItemTexts, sizeof g_FiveItemTexts},
               {"g_ItemMaskWords", g_ItemMaskWords, sizeof g_ItemMaskWords},
               {"g_DateEntries", g_DateEntries, sizeof g_DateEntries},
               {"g_FiveItemRows", g_FiveItemRows, sizeof g_FiveItemRows},
               {"g_FiveItemBytes", g_FiveItemBytes, sizeof g_FiveItemBytes},
               {"g_ValueOrDigitRows", g_ValueOrDigitRows, sizeof g_ValueOrDigitRows}});
}

class SmallIndexedTablesTest : public engine_test::FreshImageTest {};

struct WriteCase {
  const char* keys;
  // The full display line after the last key; "--P" marks a refused entry.
  const char* line;
  // Compared as a vector, so the order counts: ascending offsets within an area. It is empty for
  // refused entries, but also for accepted ones that leave the image as it was, such as "*15120#",
  // which stores 0 over 0.
  std::vector<std::string> changes;
};

// The encodings differ between handlers. Ports are stored as numbers with a gap: 101 is 0x01, 113
// is 0x21 and 128 is 0x30. In 150-153 a value v sets the single bit v-1, so 5 gives 0x10, and 0
// clears the byte. Dates are BCD, so month 12 with its flag is 0x92, whereas the type 1 value 12
// of 422 is binary 0x0C. The dial digits of 422 go high nibble first with 0 stored as A, so 050
// becomes 0xA5 0xA0 and an empty nibble stays distinct from a typed zero.
const WriteCase kWrites[] = {
    // 9223: entry 0 flags at byte 10, entries 1..4 at 9 + 4i
    {"*922301#", "9223=0-1P", {"g_OptionBytes32+10=0x01"}},
    {"*922311#", "9223=1-1P", {"g_OptionBytes32+13=0x01"}},
    {"*922341#", "9223=4-1P", {"g_OptionBytes32+25=0x01"}},
    {"*922351#", "--P", {}},
    {"*922312#", "--P", {}},
    // 9222: entry 0 port at byte 9, entries 1..4 at 8 + 4i; positions 29-32 refused
    {"*92220101#", "9222=0-101P", {"g_OptionBytes32+9=0x01"}},
    {"*92221113#", "9222=1-113P", {"g_OptionBytes32+12=0x21"}},
    {"*92224128#", "9222=4-128P", {"g_OptionBytes32+24=0x30"}},
    {"*92221129#", "--P", {}},
    {"*92221132#", "--P", {}},
    {"*92221133#", "--P", {}},
    {"*92221137#", "--P", {}},
    {"*92221800#", "--P", {}},
    {"*92225101#", "--P", {}},
    // 150-153: rows 1, 0, 3, 2; item 0 is byte 9; 152 refuses 1-3, 153 1-2
    {"*15005#", "150=0-5P", {"g_OneHotRows+19=0x10"}},
    {"*15118#", "151=1-8P", {"g_OneHotRows+0=0x80"}},
    {"*15121#", "151=2-1P", {"g_OneHotRows+1=0x01"}},
    {"*15120#", "151=2-0P", {}},
    {"*15394#", "153=9-4P", {"g_OneHotRows+28=0x08"}},
    {"*15323#", "153=2-3P", {"g_OneHotRows+21=0x04"}},
    {"*15322#", "--P", {}},
    {"*15321#", "--P", {}},
    {"*15254#", "152=5-4P", {"g_OneHotRows+34=0x08"}},
    {"*15253#", "--P", {}},
    {"*15251#", "--P", {}},
    {"*15019#", "--P", {}},
    // 656 and 732: item 00 sets the whole word, 01..08 one bit
    {"*656001#", "656=00-1P", {"g_ItemMaskWords+0=0xFF", "g_ItemMaskWords+1=0xFF"}},
    {"*656011#", "656=01-1P", {"g_ItemMaskWords+0=0x01"}},
    {"*656081#", "656=08-1P", {"g_ItemMaskWords+0=0x80"}},
    {"*732001#", "732=00-1P", {"g_ItemMaskWords+2=0xFF", "g_ItemMaskWords+3=0xFF"}},
    {"*732051#", "732=05-1P", {"g_ItemMaskWords+2=0x10"}},
    {"*656091#", "--P", {}},
    {"*656012#", "--P", {}},
    // 9269: checks the card slot, stores nothing
    {"*9269111#", "9269=11-1P", {}},
    {"*9269161#", "9269=16-1P", {}},
    {"*9269171#", "--P", {}},
    {"*9269181#", "--P", {}},
    {"*9269191#", "--P", {}},
    {"*9269391#", "--P", {}},
    {"*9269101#", "--P", {}},
    {"*9269162#", "--P", {}},
    // 9309: day in byte 0, month in byte 1 with the flag in bit 7
    {"*93090512311#", "9309=05-12,31,1P", {"g_DateEntries+8=0x31", "g_DateEntries+9=0x92"}},
    {"*93090101010#", "9309=01-01,01,0P", {"g_DateEntries+0=0x01", "g_DateEntries+1=0x01"}},
    {"*93092010090#", "9309=20-10,09,0P", {"g_DateEntries+38=0x09", "g_DateEntries+39=0x10"}},
    {"*93090113010#", "--P", {}},
    {"*93090101000#", "--P", {}},
    {"*93090132010#", "--P", {}},
    {"*93090101012#", "--P", {}},
    {"*93090500050#", "--P", {}},
    {"*93090500001#", "--P", {}},
    {"*93090101#", "--P", {}},  // no day
    {"*930905015#", "--P", {}},  // a day of one digit
    {"*93092101010#", "--P", {}},
    {"*93090001010#", "--P", {}},
    // item fields of 050-052, 9212, 9213, 9202-9204, 9208, 9209
    {"*05015#", "050=1-5P", {"g_FiveItemRows+2=0x05"}},
    {"*05155#", "051=5-5P", {"g_FiveItemRows+19=0x05"}},
    {"*05235#", "052=3-5P", {"g_FiveItemRows+11=0x50"}},
    {"*921225#", "9212=2-5P", {"g_FiveItemBytes+1=0x05"}},
    {"*921345#", "9213=4-5P", {"g_FiveItemBytes+3=0x50"}},
    {"*920253#", "9202=5-3P", {"g_FiveItemRows+16=0x03"}},
    {"*920319#", "9203=1-9P", {"g_FiveItemRows+1=0x90"}},
    {"*920427#", "9204=2-7P", {"g_FiveItemRows+5=0x07"}},
    {"*920811#", "9208=1-1P", {"g_ExtraOptionBytes+14=0x01"}},
    {"*920931#", "9209=3-1P", {"g_ExtraOptionBytes+16=0x02"}},
    {"*05005#", "--P", {}},
    {"*05065#", "--P", {}},
    {"*05018#", "--P", {}},
    {"*921368#", "--P", {}},
    {"*920214#", "--P", {}},
    {"*920310#", "--P", {}},
    {"*920461#", "--P", {}},
    {"*920841#", "--P", {}},
    {"*920912#", "--P", {}},
    // 422: type 1 a value 1..12 in byte 0, type 2 four dial digits in bytes 1-2
    {"*4222107#", "422=2-1,07P", {"g_ValueOrDigitRows+4=0x07"}},
    {"*4221112#", "422=1-1,12P", {"g_ValueOrDigitRows+0=0x0C"}},
    {"*42222123#", "422=2-2,123P", {"g_ValueOrDigitRows+5=0x12", "g_ValueOrDigitRows+6=0x30"}},
    {"*42242050#", "422=4-2,050P", {"g_ValueOrDigitRows+13=0xA5", "g_ValueOrDigitRows+14=0xA0"}},
    {"*42232#", "422=3-2,", {}},  // "#" before any value digit does nothing
    {"*4221113#", "--P", {}},
    {"*42211123#", "--P", {}},
    {"*422111#", "--P", {}},
    {"*4220107#", "--P", {}},
    {"*4220212#", "--P", {}},
    {"*4225100#", "--P", {}},
    {"*4223300#", "--P", {}},
};

TEST_F(SmallIndexedTablesTest, Writes) {
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.keys);
    // Entries repeat the same bytes, so each case needs a zeroed image and its own snapshot; a
    // value left by an earlier case would hide or add changes.
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Changes(zero), c.changes);
  }
}

// A bulk write is visible through the single items: after "*656001#" items 01 and 08 both read 1,
// though item 00 itself cannot be read. Rows that were never written read as zeros, and 422 shows
// such a row as type 1 with value 00.
TEST_F(SmallIndexedTablesTest, Reads) {
  struct Case {
    // Typed in order before the reads; may be empty.
    std::vector<const char*> writes;
    // Needs at least one pair, because the trace message takes the first one.
    std::vector<std::pair<const char*, const char*>> reads;  // keys, line
  };
  const Case cases[] = {
      {{"*922311#"}, {{"*92231#", "9223=1-1c"}, {"*92232#", "9223=2-0c"}, {"*92235#", "--P"}}},
      {{"*92221113#", "*92220000#"},
       {{"*92221#", "9222=1-113c"}, {"*92220#", "9222=0-000c"}, {"*92225#", "--P"}}},
      {{"*15005#"}, {{"*1500#", "150=0-5c"}, {"*1510#", "151=0-0c"}}},
      {{"*15254#"}, {{"*1525#", "152=5-4c"}}},
      {{"*656001#"}, {{"*65601#", "656=01-1c"}, {"*65608#", "656=08-1c"}, {"*65600#", "--P"},
                      {"*65609#", "--P"}, {"*73201#", "732=01-0c"}}},
      {{"*732051#"}, {{"*73205#", "732=05-1c"}, {"*73204#", "732=04-0c"}}},
      {{}, {{"*926916#", "--P"}}},
      {{"*93090512311#"},
       {{"*930905#", "9309=05-12,31,1c"}, {"*930906#", "9309=06-00,00,0c"}, {"*930921#", "--P"},
        {"*930900#", "--P"}}},
      {{"*05015#", "*920319#", "*920931#"},
       {{"*0501#", "050=1-5c"}, {"*0511#", "051=1-0c"}, {"*92031#", "9203=1-9c"},
        {"*92093#", "9209=3-1c"}, {"*92083#", "9208=3-0c"}, {"*92086#", "--P"}}},
      {{"*4222107#", "*422323123#"},
       {{"*4222#", "422=2-1,07c"}, {"*4221#", "422=1-1,00c"}, {"*4223#", "422=3-2,3123c"},
        {"*4220#", "--P"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reads.front().first);
    ResetMemoryImage();
    for (const char* keys : c.writes) {
      Type(keys);
      // Stops a refused set-up entry from passing unnoticed, since the reads after it would then
      // show zeros for the wrong reason.
      EXPECT_NE(Line(), "--P") << keys;
    }
    for (const auto& [keys, line] : c.reads) {
      Type(keys);
      EXPECT_EQ(Line(), line);
    }
  }
}

// Two handlers write into one byte and neither may disturb the other. For 051 and 052, item 2
// holds 5 in the low and 6 in the high nibble of row 1, byte 3, which gives 0x65. The 9208 and
// 9209 case sets both bits and then clears the first, leaving 0x02.
TEST_F(SmallIndexedTablesTest, FieldsSharingAByteKeepEachOther) {
  struct Case {
    std::vector<const char*> writes;
    // Points into a global table, so it is read after the keys have been typed and sees their
    // effect.
    const std::uint8_t* byte;
    unsigned value;
  };
  const Case cases[] = {
      {{"*05125#", "*05226#"}, &g_FiveItemRows[1][3], 0x65},
      {{"*921235#", "*921337#"}, &g_FiveItemBytes[2], 0x75},
      {{"*920348#", "*920446#"}, &g_FiveItemRows[3][1], 0x86},
      {{"*920821#", "*920921#", "*920820#"}, &g_ExtraOptionBytes[15], 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writes.front());
    ResetMemoryImage();
    for (const char* keys : c.writes) Type(keys);
    EXPECT_EQ(*c.byte, c.value);
  }
  // The other bits of a byte stay.
  ResetMemoryImage();
  // Starting from all ones shows the width of a field: 9202 clears two bits and leaves 0xFC, and
  // 9223 clears one and leaves 0xFE.
  std::memset(g_FiveItemRows, 0xFF, sizeof g_FiveItemRows);
  Type("*920220#");
  EXPECT_EQ(g_FiveItemRows[1][0], 0xFC);
  std::memset(g_OptionBytes32, 0xFF, sizeof g_OptionBytes32);
  Type("*922320#");
  EXPECT_EQ(g_OptionBytes32[17], 0xFE);
}

// Month 00 clears an entry either at once, with "#" right after it, or with day 00 and flag 0
// typed out. Entry 04 is filled as well, so a clear that ran into the neighbouring bytes 6 and 7
// would show up in the changes.
TEST_F(SmallIndexedTablesTest, DateEntryClearForms) {
  for (const char* clear : {"*93090500#", "*93090500000#"}) {
    SCOPED_TRACE(clear);
    ResetMemoryImage();
    Type("*93090512311#");
    Type("*93090401010#");
    const auto before = Snapshot();
    Type(clear);
    // Character 9 is "#" in the short form, whose line stops after the month and its comma:
    // "9309=05-00,P".
    EXPECT_EQ(Line(), std::string("9309=05-00,") + (clear[9] == '#' ? "" : "00,0") + "P");
    EXPECT_EQ(Changes(before),
              (std::vector<std::string>{"g_DateEntries+8=0x00", "g_DateEntries+9=0x00"}));
  }
}

TEST_F(SmallIndexedTablesTest, DateEntriesLieInTheSecondList) {
  // Compares addresses, not contents: entry 01 must begin two bytes into the block that
  // ImageBlockAt returns.
  EXPECT_EQ(&g_DateEntries[0][0], ImageBlockAt(1, 3) + 2);
}

// Value 00 of type 1 clears bytes 0-2 of a row, the digits of type 2 included, and not just the
// value byte. Item 0 does the same to every row, and byte 3 has to keep its 0x55 in both forms.
TEST_F(SmallIndexedTablesTest, ValueOrDigitsClearForms) {
  const char* fill[] = {"*4221107#", "*42222123#", "*42232456#", "*4224112#"};
  for (std::uint8_t* row : g_ValueOrDigitRows) row[3] = 0x55;  // not used by these handlers

  for (const char* keys : fill) Type(keys);
  Type("*4223100#");
  EXPECT_EQ(Line(), "422=3-1,00P");
  EXPECT_EQ(std::vector<std::uint8_t>(g_ValueOrDigitRows[2], g_ValueOrDigitRows[2] + 4),
            (std::vector<std::uint8_t>{0, 0, 0, 0x55}));
  EXPECT_EQ(g_ValueOrDigitRows[1][1], 0x12);

  // Fills the rows again, because item 3 is empty by now and its row would prove nothing about the
  // second clear.
  for (const char* keys : fill) Type(keys);
  Type("*4220100#");
  EXPECT_EQ(Line(), "422=0-1,00P");
  for (const std::uint8_t* row : g_ValueOrDigitRows) {
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 4), (std::vector<std::uint8_t>{0, 0, 0, 0x55}));
  }
}

// The 15 cells compared are "721=", the item, "-", eight text cells and the closing "P" or "c".
TEST_F(SmallIndexedTablesTest, ItemTextThroughTheKeypad) {
  // Each character is a pair of digit keys ("20" = "A"); the last first key
  // stays in the line's last cell.
  auto typed = [](std::size_t cells) { return Line().substr(0, cells); };
  // The 0x55 filler shows how far a write reaches: ten cells are stored, padded with blanks, and
  // the last two bytes of the row stay.
  for (std::uint8_t* row : g_FiveItemTexts) std::memset(row, 0x55, 12);
  Type("*7212202122#");
  EXPECT_EQ(typed(15), "721=2-ABC     P");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_FiveItemTexts[2]), 12),
            "ABC       \x55\x55");
  Type("*7212#");
  EXPECT_EQ(typed(15), "721=2-ABC     c");
  Type("*72102021222324252627#");
  EXPECT_EQ(typed(15), "721=0-ABCDEFGHP");
  Type("*7210#");
  EXPECT_EQ(typed(15), "721=0-ABCDEFGHc");
  const auto before = Snapshot();
  for (const char* keys : {"*721520#", "*7215#"}) {
    Type(keys);
    EXPECT_EQ(Line(), "--P") << keys;
  }
  EXPECT_EQ(Changes(before), std::vector<std::string>{});
}

TEST_F(SmallIndexedTablesTest, ItemTextNeverWrittenReadsAsBlanks) {
  // A zeroed row: FeedKey's copy of the line, which stops at a 0 byte, still
  // holds the whole value and its "c".
  for (std::uint8_t* row : g_FiveItemTexts) std::memset(row, 0, 12);
  // The keys go to FeedKey directly because the check is on g_DisplayCopy. The zero bytes of the
  // row must reach the line as blanks, or the copy would end after "721=3-".
  for (const char* k = "*7213#"; *k != 0; ++k) FeedKey(static_cast<std::uint8_t>(*k));
  EXPECT_EQ(std::string(g_DisplayCopy, 15), "721=3-        c");
}

TEST_F(SmallIndexedTablesTest, ItemTextStoresTenCellsAndShowsEight) {
  // 721 is a text entry: the handlers find the typed text on the line.
  for (std::uint8_t* row : g_FiveItemTexts) std::memset(row, 0x55, 12);
  PortRecord record = engine_test::RecordWithLine("721=2-ABCDEFGH");
  // A result of 0 means the line was accepted; the refused item 5 below gives 1.
  EXPECT_EQ(DispatchWrite(record), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_FiveItemTexts[2]), 12),
            "ABCDEFGH  \x55\x55");

  record = engine_test::RecordWithLine("721=0-AB");
  EXPECT_EQ(DispatchWrite(record), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_FiveItemTexts[0]), 10), "AB        ");

  // The line ends after the dash, so the read has to fill in the text; it returns the eight
  // visible cells without the two stored blanks.
  record = engine_test::RecordWithLine("721=2-");
  EXPECT_EQ(DispatchRead(record), 0);
  EXPECT_EQ(engine_test::LineText(record), "721=2-ABCDEFGH");

  const auto before = Snapshot();
  for (const char* line : {"721=5-ABC", "721=5-"}) {
    record = engine_test::RecordWithLine(line);
    EXPECT_EQ(DispatchWrite(record) | DispatchRead(record), 1) << line;
  }
  EXPECT_EQ(Changes(before), std::vector<std::string>{});
}

}  // namespace
