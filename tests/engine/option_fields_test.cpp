/*
 * Checks numbers that each store a small value in a few bits of a shared byte, by typing them and
 * looking at the line and the memory. The table kFields drives one general test of position,
 * neighbouring bits and read-back; further tests cover the accepted ranges, numbers that share a
 * byte, and the numbers with a form of their own, such as 9260, 9334, 121, 9504, 349 and 407. The
 * usual path is to reset the image, take a snapshot, type the keys and pass the snapshot to
 * Changes(), so whatever a test seeds by hand has to be in place before the snapshot.
 */
#include "engine/handlers/option_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::Change;
using engine_test::Line;
using engine_test::Snapshot;
using engine_test::Type;

// Passes the names of three more areas to the comparison. Changes in areas such as g_OptionBytes40
// are reported by name without being listed here.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::ChangesNamed(
      before, {{"g_SystemValues", g_SystemValues, sizeof g_SystemValues},
               {"g_SystemInfoBlock", g_SystemInfoBlock, sizeof g_SystemInfoBlock},
               {"g_StandaloneOptionByte", &g_StandaloneOptionByte, 1}});
}

// Every area these numbers reach.
void FillAreas(std::uint8_t value) {
  // NamedArea points to const data, so the cast is needed to write through it. The two areas after
  // the loop are filled by hand.
  for (const engine_test::NamedArea& area : engine_test::NamedAreas()) {
    std::memset(const_cast<void*>(area.data), value, area.size);
  }
  std::memset(g_SystemValues, value, sizeof g_SystemValues);
  g_StandaloneOptionByte = value;
}

class OptionFieldsTest : public engine_test::FreshImageTest {};

// A number without key fields, the value typed (and read back), and the
// field it lands in: area, byte, the field's bits, and those bits after the
// write.
struct FieldCase {
  // Text rather than a number, because the leading zero of "025" is part of the keys and of the
  // shown line.
  const char* number;
  const char* value;
  const char* area;
  unsigned byte;
  unsigned mask;
  // Already shifted into place: 065 with value 3 has mask 0x70 and stores 0x30. It must be neither
  // 0 nor equal to the mask, because the first would change nothing in a zeroed image and the
  // second nothing in one filled with ones, and the test expects exactly one change in both.
  unsigned stored;
};

const FieldCase kFields[] = {
    // 0..4 into bits 2-0 (065: bits 6-4)
    {"025", "3", "g_StandaloneOptionByte", 0, 0x07, 0x03},
    {"064", "3", "g_OptionBytes40", 16, 0x07, 0x03},
    {"065", "3", "g_OptionBytes40", 16, 0x70, 0x30},
    {"322", "3", "g_OptionBytes40", 2, 0x07, 0x03},
    {"350", "3", "g_SystemOptions", 19, 0x07, 0x03},
    {"673", "3", "g_MiscOptionBytes", 2, 0x07, 0x03},
    {"706", "3", "g_MiscOptionBytes", 3, 0x07, 0x03},
    {"9333", "3", "g_SystemValues", 12, 0x07, 0x03},
    // one digit into a 3-bit field or a nibble
    {"038", "5", "g_SystemOptions", 18, 0x0F, 0x05},
    {"053", "5", "g_OptionBytes40", 17, 0x07, 0x05},
    {"054", "5", "g_OptionBytes40", 18, 0x70, 0x50},
    {"055", "5", "g_OptionBytes40", 20, 0x07, 0x05},
    {"056", "5", "g_OptionBytes40", 18, 0x07, 0x05},
    {"057", "5", "g_OptionBytes40", 19, 0x07, 0x05},
    {"058", "5", "g_ExtraOptionBytes", 34, 0x70, 0x50},
    {"059", "5", "g_ExtraOptionBytes", 34, 0x07, 0x05},
    {"062", "5", "g_OptionBytes40", 14, 0x07, 0x05},
    {"063", "5", "g_OptionBytes40", 14, 0x70, 0x50},
    {"077", "5", "g_ExtraOptionBytes", 35, 0x0F, 0x05},
    {"078", "5", "g_SystemOptions", 45, 0x07, 0x05},
    {"157", "5", "g_SystemOptions", 4, 0xE0, 0xA0},
    {"158", "5", "g_SystemOptions", 5, 0xE0, 0xA0},
    {"602", "5", "g_SystemOptions", 15, 0x07, 0x05},
    {"670", "5", "g_SystemOptions", 2, 0x07, 0x05},
    {"712", "5", "g_SystemOptions", 32, 0xE0, 0xA0},
    {"848", "5", "g_OptionBytes40", 8, 0x70, 0x50},
    {"9218", "5", "g_SystemOptions", 23, 0x07, 0x05},
    {"9240", "1", "g_SystemValues", 30, 0x07, 0x01},
    {"9312", "5", "g_SystemValues", 17, 0x07, 0x05},
    {"9533", "5", "g_HexValueBlock", 8, 0x70, 0x50},
    // 0..9 into a nibble (121 as a dial-digit code, first digit low)
    {"027", "9", "g_OptionBytes32", 35, 0x0F, 0x09},
    {"121", "9", "g_SystemOptions", 5, 0x0F, 0x09},
    {"156", "9", "g_SystemOptions", 6, 0x0F, 0x09},
    {"318", "9", "g_MiscOptionBytes", 1, 0x0F, 0x09},
    {"341", "9", "g_SystemOptions", 20, 0x0F, 0x09},
    {"343", "9", "g_SystemOptions", 21, 0x0F, 0x09},
    {"345", "9", "g_SystemOptions", 20, 0xF0, 0x90},
    {"354", "9", "g_SystemOptions", 22, 0x0F, 0x09},
    {"372", "9", "g_OptionBytes32", 8, 0xF0, 0x90},
    // 1..9 into a nibble
    {"386", "6", "g_OptionBytes32", 1, 0x0F, 0x06},
    {"610", "6", "g_OptionBytes32", 5, 0xF0, 0x60},
    {"9225", "6", "g_ExtraOptionBytes", 46, 0x0F, 0x06},
    {"9286", "6", "g_OptionBytes40", 12, 0x0F, 0x06},
    // two digits into a nibble, or the digit pair of 407
    {"154", "13", "g_SystemOptions", 26, 0xF0, 0xD0},
    {"155", "13", "g_SystemOptions", 26, 0x0F, 0x0D},
    {"611", "13", "g_SystemOptions", 12, 0xF0, 0xD0},
    {"407", "42", "g_MiscOptionBytes", 8, 0xFF, 0x42},
    // 0..6
    {"144", "6", "g_OptionBytes40", 7, 0xE0, 0xC0},
    {"9262", "5", "g_OptionBytes32", 55, 0x0F, 0x05},
};

TEST_F(OptionFieldsTest, EachNumberWritesItsFieldAndReadsItBack) {
  for (const FieldCase& c : kFields) {
    SCOPED_TRACE(c.number);
    const std::string n = c.number;
    const std::string v = c.value;

    // On a zeroed image the changed byte must equal the stored bits alone, which shows that the
    // write sets no bit outside its field.
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type("*" + n + v + "#");
    EXPECT_EQ(Line(), n + "=" + v + "P");
    EXPECT_EQ(Changes(zero), std::vector<std::string>{Change(c.area, c.byte, c.stored)});
    Type("*" + n + "#");
    EXPECT_EQ(Line(), n + "=" + v + "c");

    // The other bits of the byte stay.
    ResetMemoryImage();
    // On an image of ones the opposite error shows, a write that clears its neighbours: 065 with
    // value 3 must give (0xFF & 0x8F) | 0x30 = 0xBF. The read that follows must mask those
    // neighbours out to show 3 again.
    FillAreas(0xFF);
    const auto ones = Snapshot();
    Type("*" + n + v + "#");
    EXPECT_EQ(Changes(ones),
              std::vector<std::string>{Change(c.area, c.byte, (0xFF & ~c.mask) | c.stored)});
    Type("*" + n + "#");
    EXPECT_EQ(Line(), n + "=" + v + "c");
  }
}

TEST_F(OptionFieldsTest, RangesByNumber) {
  struct Case {
    const char* keys;
    const char* line;
  };
  const Case cases[] = {
      // slot 10: 0..4
      {"*0254#", "025=4P"}, {"*0255#", "--P"}, {"*0650#", "065=0P"}, {"*0659#", "--P"},
      // slot 16: 0..7, except 078 (0..6), 712, 9218, 9533 (1..7), 9240 (0..1)
      {"*0387#", "038=7P"}, {"*0388#", "--P"}, {"*0570#", "057=0P"},
      {"*0786#", "078=6P"}, {"*0787#", "--P"},
      {"*7121#", "712=1P"}, {"*7127#", "712=7P"}, {"*7120#", "--P"},
      {"*92180#", "--P"}, {"*92187#", "9218=7P"},
      {"*95330#", "--P"}, {"*95331#", "9533=1P"},
      {"*92401#", "9240=1P"}, {"*92402#", "--P"},
      {"*93127#", "9312=7P"},
      // slot 17: 0..9
      {"*0270#", "027=0P"}, {"*3729#", "372=9P"},
      // slot 36: 1..9
      {"*3860#", "--P"}, {"*3861#", "386=1P"}, {"*92869#", "9286=9P"},
      // slot 39: 00..15, 611 01..15; 407 first digit 1..4, second 0..4
      {"*15400#", "154=00P"}, {"*15415#", "154=15P"}, {"*15416#", "--P"}, {"*15599#", "--P"},
      {"*61100#", "--P"}, {"*61101#", "611=01P"}, {"*61115#", "611=15P"},
      {"*40704#", "--P"}, {"*40745#", "--P"}, {"*40750#", "--P"}, {"*40710#", "407=10P"},
      {"*40744#", "407=44P"},
      // slot 119: 0..6, 9262 refuses 1 and 2
      {"*1440#", "144=0P"}, {"*1447#", "--P"},
      {"*92620#", "9262=0P"}, {"*92621#", "--P"}, {"*92622#", "--P"}, {"*92623#", "9262=3P"},
      {"*92626#", "9262=6P"}, {"*92627#", "--P"},
      // 9260: item 1..6, value 0..2
      {"*926062#", "9260=6-2P"}, {"*926072#", "--P"}, {"*926002#", "--P"}, {"*926013#", "--P"},
      // 9334: five flags 0..1
      {"*933410101#", "9334=1,0,1,0,1P"}, {"*933410102#", "--P"}, {"*933420101#", "--P"},
      // 349: "0" alone, or 01..11
      {"*3490#", "349=0P"}, {"*3497#", "--P"}, {"*34900#", "--P"}, {"*34901#", "349=01P"},
      {"*34911#", "349=11P"}, {"*34912#", "--P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    // Only refusals are held to "no change" here. Accepted values are judged by their line alone,
    // since writing 0 into a zeroed image leaves no difference to compare.
    if (std::string(c.line) == "--P") {
      EXPECT_EQ(Changes(zero), std::vector<std::string>{});
    }
  }
}

TEST_F(OptionFieldsTest, NumbersSharingAByteKeepEachOthersField) {
  struct Case {
    std::vector<const char*> writes;
    const char* area;
    unsigned byte;
    unsigned value;
    std::vector<std::pair<const char*, const char*>> reads;  // keys, line
  };
  // The value is what all writes of a case leave together. 611 with 15 gives 0xF0, 9260 item 5
  // with 2 adds 0x02 and item 6 with 1 adds 0x04, so 0xF6. Each number is then read back to show
  // that a later write did not disturb it.
  const Case cases[] = {
      {{"*0643#", "*0652#"}, "g_OptionBytes40", 16, 0x23,
       {{"*064#", "064=3c"}, {"*065#", "065=2c"}}},
      {{"*0565#", "*0546#"}, "g_OptionBytes40", 18, 0x65,
       {{"*056#", "056=5c"}, {"*054#", "054=6c"}}},
      {{"*3417#", "*3458#"}, "g_SystemOptions", 20, 0x87,
       {{"*341#", "341=7c"}, {"*345#", "345=8c"}}},
      {{"*15412#", "*15505#"}, "g_SystemOptions", 26, 0xC5,
       {{"*154#", "154=12c"}, {"*155#", "155=05c"}}},
      {{"*61115#", "*926052#", "*926061#"}, "g_SystemOptions", 12, 0xF6,
       {{"*611#", "611=15c"}, {"*92605#", "9260=5-2c"}, {"*92606#", "9260=6-1c"}}},
      {{"*1587#", "*1213#"}, "g_SystemOptions", 5, 0xE3, {{"*158#", "158=7c"}, {"*121#", "121=3c"}}},
      {{"*93334#", "*933411101#"}, "g_SystemValues", 12, 0x74,
       {{"*9333#", "9333=4c"}, {"*9334#", "9334=1,1,1,0,1c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writes.front());
    ResetMemoryImage();
    // There is no reset between the writes, as the second has to meet the field left by the first.
    for (const char* keys : c.writes) {
      Type(keys);
      EXPECT_NE(Line(), "--P") << keys;
    }
    // The comparison goes through std::string because == on two char pointers would compare
    // addresses. Names other than the first two select g_SystemOptions, so a case in a further
    // area needs its own branch.
    const auto* area = c.area == std::string("g_SystemValues")    ? g_SystemValues
                       : c.area == std::string("g_OptionBytes40") ? g_OptionBytes40
                                                                  : g_SystemOptions;
    EXPECT_EQ(area[c.byte], c.value);
    for (const auto& [keys, line] : c.reads) {
      Type(keys);
      EXPECT_EQ(Line(), line);
    }
  }
}

TEST_F(OptionFieldsTest, PairedChoicesItems) {
  struct Case {
    char item;
    unsigned byte;
    unsigned stored;  // for the value 2
  };
  // Items take two bits each, from the low end of byte 11 upwards, and go on in byte 12 after item
  // 4. The value 2 in item 4 is 2 << 6 = 0x80, and in item 6 it is 2 << 2 = 0x08.
  const Case cases[] = {{'1', 11, 0x02}, {'2', 11, 0x08}, {'3', 11, 0x20},
                        {'4', 11, 0x80}, {'5', 12, 0x02}, {'6', 12, 0x08}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(std::string("*9260") + c.item + "2#");
    EXPECT_EQ(Line(), std::string("9260=") + c.item + "-2P");
    EXPECT_EQ(Changes(zero), std::vector<std::string>{Change("g_SystemOptions", c.byte, c.stored)});
    Type(std::string("*9260") + c.item + "#");
    EXPECT_EQ(Line(), std::string("9260=") + c.item + "-2c");
    // Entry goes on at the item: the next digit starts a new one.
    Type("10#");
    EXPECT_EQ(Line(), "9260=1-0P");
  }
  Type("*92607#");
  EXPECT_EQ(Line(), "--P");
}

TEST_F(OptionFieldsTest, FiveFlagsGoToTwoBytes) {
  FillAreas(0xFF);
  g_SystemValues[12] = 0x07;  // 9333's bits stay
  // The top two bits start at 0 so that the flag going into this byte can be seen: the typed 1,0
  // at the end turns 0x3F into 0x7F, while 1,0,1 puts 0x50 above the 0x07 in byte 12.
  g_SystemValues[25] = 0x3F;
  Type("*933410110#");
  EXPECT_EQ(Line(), "9334=1,0,1,1,0P");
  EXPECT_EQ(g_SystemValues[12], 0x57);
  EXPECT_EQ(g_SystemValues[25], 0x7F);
  Type("*9334#");
  EXPECT_EQ(Line(), "9334=1,0,1,1,0c");
}

TEST_F(OptionFieldsTest, DialDigitNibbleOf121) {
  Type("*121#");
  EXPECT_EQ(Line(), "121=c");  // code 0 shows nothing
  // The seed in the high nibble must survive the write. Digit 0 is stored as A in the low nibble,
  // giving 0xAA, because a stored 0 means that no digit is set and reads as nothing.
  g_SystemOptions[5] = 0xA0;
  Type("*1210#");
  EXPECT_EQ(Line(), "121=0P");
  EXPECT_EQ(g_SystemOptions[5], 0xAA);
  Type("*121#");
  EXPECT_EQ(Line(), "121=0c");
}

TEST_F(OptionFieldsTest, NineDigitSystemValueOf9504) {
  struct Case {
    std::uint8_t bytes[4];  // bytes 9-12
    const char* line;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, "9504=000000000c"},
      {{0x00, 0x00, 0x02, 0xBC}, "9504=000000700c"},
      {{0x07, 0x5B, 0xCD, 0x15}, "9504=123456789c"},
      {{0x3B, 0x9A, 0xC9, 0xFF}, "9504=999999999c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The value is binary with the high byte first, shown as nine digits with leading zeros:
    // 0x02BC is 700 and appears as 000000700. The bytes are set directly since the number cannot
    // be typed in, and before the snapshot so that they do not count as changes.
    std::memcpy(&g_SystemInfoBlock[9], c.bytes, 4);
    const auto before = Snapshot();
    Type("*9504#");
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Changes(before), std::vector<std::string>{});
  }
  // Read only: a digit after the number is refused.
  Type("*95041");
  EXPECT_EQ(Line(), "9504=");
}

TEST_F(OptionFieldsTest, OptionalValueOf349) {
  Type("*349#");
  EXPECT_EQ(Line(), "349=0c");
  // Bits 7-5 are set to show that they are kept, and the low nibble holds an old 5 that the write
  // must replace.
  g_ExtraOptionBytes[8] = 0xE5;
  Type("*34907#");
  EXPECT_EQ(Line(), "349=07P");
  // Bit 4 marks that a value is present and the low nibble holds it: 0xE0 | 0x10 | 7 = 0xF7, and
  // 11 gives 0xFB below. A typed "0" clears the mark along with the nibble.
  EXPECT_EQ(g_ExtraOptionBytes[8], 0xF7);
  Type("*349#");
  EXPECT_EQ(Line(), "349=07c");
  Type("*34911#");
  EXPECT_EQ(g_ExtraOptionBytes[8], 0xFB);
  Type("*3490#");
  EXPECT_EQ(Line(), "349=0P");
  EXPECT_EQ(g_ExtraOptionBytes[8], 0xE0);  // bits 4-0 cleared, 7-5 kept
  Type("*349#");
  EXPECT_EQ(Line(), "349=0c");
}

TEST_F(OptionFieldsTest, DigitPairOf407) {
  Type("*40740#");
  // The two digits are stored as typed, first digit high, so 0 stays 0 here and does not become A
  // as it does in 121.
  EXPECT_EQ(g_MiscOptionBytes[8], 0x40);
  Type("*407#");
  EXPECT_EQ(Line(), "407=40c");
}

}  // namespace
