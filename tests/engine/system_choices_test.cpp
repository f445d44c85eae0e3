/*
 * Types keypad commands for settings that choose one small value each, and checks the reply and
 * the bits that change. A table drives the write and read-back test on an image of zeros; further
 * tests cover refused values, neighbouring bits and a setting whose choices are stored as codes.
 * The second half deals with 120, the speed-dial memory size, which rearranges the whole
 * speed-dial area. There the typed command must leave the same image as a direct call of
 * ChangeSpeedDialMemorySize.
 */
#include "engine/handlers/system_choices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/speed_dial.h"
#include "engine/startup.h"
#include "engine_test_support.h"
#include "speed_dial_fixture.h"

namespace {

using engine_test::ChangesSince;
using engine_test::Line;
using engine_test::Snapshot;
using engine_test::Type;

struct ChoiceCase {
  // The setting's digits as typed after the star; the value follows them directly, so 122 with '2'
  // is typed as *1222#.
  const char* number;
  char value;
  // Written as table, byte offset and new value. The shift of the field can be read from it: 093
  // with 3 gives 0x18, which is 3 in bits 4-3.
  const char* change;  // the one byte the write changes on a zero image
};

// Every number with a value inside its range.
const ChoiceCase kChoiceCases[] = {
    // slot 4
    {"122", '2', "g_MiscOptionBytes+0=0x02"},
    {"189", '2', "g_MiscOptionBytes+7=0x20"},
    {"412", '2', "g_ExtraOptionBytes+12=0x20"},
    {"521", '2', "g_SystemOptions+18=0x20"},
    {"621", '1', "g_ExtraOptionBytes+9=0x40"},
    {"629", '2', "g_OptionBytes32+10=0x20"},
    {"660", '2', "g_MiscOptionBytesB+5=0x02"},
    {"688", '3', "g_ExtraOptionBytes+13=0x30"},
    {"689", '3', "g_ExtraOptionBytes+12=0x03"},
    {"859", '2', "g_MiscOptionBytes+6=0x80"},
    // slot 8
    {"028", '3', "g_MiscOptionBytesB+3=0x03"},
    {"091", '3', "g_SystemOptions+4=0x03"},
    {"092", '3', "g_SystemOptions+3=0x0F"},
    {"092", '2', "g_SystemOptions+3=0x0A"},
    {"092", '1', "g_SystemOptions+3=0x07"},
    {"092", '0', "g_SystemOptions+3=0x02"},
    {"093", '3', "g_SystemOptions+2=0x18"},
    {"094", '3', "g_SystemOptions+7=0xC0"},
    {"095", '3', "g_SystemOptions+44=0x0C"},
    {"096", '3', "g_SystemOptions+44=0x30"},
    {"132", '3', "g_OptionBytes40+0=0x30"},
    {"187", '3', "g_MiscOptionBytes+4=0x03"},
    {"317", '3', "g_ExtraOptionBytes+45=0x03"},
    {"348", '3', "g_OptionBytes32+4=0x30"},
    {"373", '3', "g_OptionBytes32+8=0x03"},
    {"406", '2', "g_MiscOptionBytes+7=0x02"},
    {"413", '3', "g_MiscOptionBytesC+1=0x03"},
    {"508", '3', "g_SystemOptions+16=0x30"},
    {"522", '3', "g_SystemOptions+17=0x30"},
    {"705", '5', "g_MiscOptionBytes+2=0x50"},
    {"723", '3', "g_OptionBytes32+1=0x30"},
    {"725", '3', "g_OptionBytes32+5=0x0C"},
    {"816", '3', "g_OptionBytes32+4=0xC0"},
    {"846", '3', "g_SystemOptions+17=0x03"},
    {"847", '3', "g_SystemOptions+25=0x0C"},
    {"851", '3', "g_OptionBytes40+5=0xC0"},
    {"9206", '3', "g_MemberGroupBlock+0=0x30"},
    {"9224", '3', "g_OptionBytes32+10=0x0C"},
    {"9531", '3', "g_HexValueBlock+8=0x03"},
};

TEST(SystemChoices, EachNumberWritesAndReadsItsField) {
  for (const ChoiceCase& c : kChoiceCases) {
    // Starting from zeros makes the expected byte equal to the field alone. A choice of 0 would
    // normally change nothing; 092 can be tested with 0 because its code for 0 is 0x02.
    ResetMemoryImage();
    const std::string number = c.number;
    auto before = Snapshot();
    Type("*" + number + c.value + "#");
    EXPECT_EQ(Line(), number + "=" + c.value + "P");
    EXPECT_EQ(ChangesSince(before), std::vector<std::string>{c.change}) << number << c.value;
    Type("*" + number + "#");
    EXPECT_EQ(Line(), number + "=" + c.value + "c");
  }
}

TEST(SystemChoices, ValuesOutsideTheRangeAreRefused) {
  // Most of these lie one above the highest choice. 120 and 406 also refuse 0, and 406 refuses
  // both 3 and 5.
  const char* const commands[] = {
      "*1200#", "*1203#", "*1223#", "*1893#", "*6212#", "*6884#", "*0914#", "*0929#",
      "*0284#", "*4060#", "*4063#", "*4065#", "*7056#", "*92064#", "*95314#",
  };
  for (const char* command : commands) {
    ResetMemoryImage();
    auto before = Snapshot();
    Type(command);
    EXPECT_EQ(Line(), "--P") << command;
    EXPECT_EQ(ChangesSince(before), std::vector<std::string>{}) << command;
  }
}

TEST(SystemChoices, AWriteKeepsTheOtherBitsOfItsByte) {
  struct Case {
    std::uint8_t* byte;
    const char* command;
    std::uint8_t after;
  };
  // Starting from 0xFF, the bits that turn to 0 show the field. *0950# clears bits 3-2 and gives
  // 0xF3; *7055# puts 101 into bits 6-4 and gives 0xDF. For 092 the field is the whole byte, so
  // 0xFF becomes the code 0x07 and no old bits remain.
  const Case cases[] = {
      {&g_SystemOptions[44], "*0950#", 0xF3},  {&g_SystemOptions[44], "*0961#", 0xDF},
      {&g_MiscOptionBytes[7], "*4061#", 0xF9}, {&g_MiscOptionBytes[7], "*1890#", 0xCF},
      {&g_MiscOptionBytes[2], "*7055#", 0xDF}, {&g_MiscOptionBytesB[3], "*0282#", 0xF2},
      {&g_ExtraOptionBytes[9], "*6210#", 0x3F}, {&g_SystemOptions[3], "*0921#", 0x07},
  };
  for (const Case& c : cases) {
    ResetMemoryImage();
    *c.byte = 0xFF;
    Type(c.command);
    EXPECT_EQ(*c.byte, c.after) << c.command;
  }
}

TEST(SystemChoices, CodedByteReadsAsItsChoice) {
  struct Case {
    std::uint8_t byte;
    const char* line;
  };
  // The first four bytes are the codes that writes store for choices 0-3. Bytes that match no
  // code, such as 0x05 and 0xFF, read as choice 0.
  const Case cases[] = {{0x02, "092=0c"}, {0x07, "092=1c"}, {0x0A, "092=2c"},
                        {0x0F, "092=3c"}, {0x05, "092=0c"}, {0xFF, "092=0c"}};
  for (const Case& c : cases) {
    ResetMemoryImage();
    g_SystemOptions[3] = c.byte;
    Type("*092#");
    EXPECT_EQ(Line(), c.line) << int(c.byte);
  }
}

// ---- 120: the speed-dial memory size ---------------------------------------------

// The start-up image with entries, a phone-book entry and three-digit
// references that a size change may rearrange.
void StartWithEntries() {
  ResetMemoryImage();
  // Start-up has to follow the reset, as it sets the size code to 1; entry 600 belongs to the
  // first book only at that size.
  InitMemoryImage();
  speed_dial_test::SetEntry(0, "0312345678", speed_dial_test::Cp("ｱｲｳ"), 2);
  speed_dial_test::SetEntry(599, "0399998888", speed_dial_test::Cp("ｶｷｸ"), 1);
  speed_dial_test::SetEntry(600, "0111");  // the first book
  g_PortGroupRows[0][4] = 0xF1, g_PortGroupRows[0][5] = 0x23;
  g_PortSpeedDialRefs[143][2] = 0xF5, g_PortSpeedDialRefs[143][3] = 0x99;
}

// Typing the command changes the image exactly as the named change does.
void ExpectSameAsNamedChange(const char* command, std::uint8_t code) {
  auto start = Snapshot();
  // The direct call runs first and its result is kept as a snapshot. The image is then put back,
  // so the typed command starts from the same state, and its result is what stays for the checks
  // in the caller.
  ChangeSpeedDialMemorySize(code);
  auto expected = Snapshot();
  std::memcpy(&g_Image, start.data(), start.size());
  Type(command);
  EXPECT_EQ(ChangesSince(expected), std::vector<std::string>{}) << command;
  // Guards against an empty success: if neither way changed anything, the comparison above would
  // pass as well.
  EXPECT_NE(ChangesSince(start), std::vector<std::string>{}) << command;
}

TEST(SpeedDialMemorySize, StartsAt600) {
  ResetMemoryImage();
  InitMemoryImage();
  Type("*120#");
  EXPECT_EQ(Line(), "120=1c");
}

TEST(SpeedDialMemorySize, GrowsAndShrinksThroughTheNamedChange) {
  StartWithEntries();
  ExpectSameAsNamedChange("*1202#", 2);
  EXPECT_EQ(Line(), "120=2P");
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[0]), "0312345678");
  // Entry 600 held a book number before; it is now an empty system entry, which has group 1.
  EXPECT_EQ(SpeedDialPool()[600].group, 1);
  EXPECT_EQ(g_PortGroupRows[0][4], 0xF1);  // kept when growing from 600
  Type("*120#");
  EXPECT_EQ(Line(), "120=2c");

  // Continues from the enlarged image left by the first half. Shrinking empties even entry 0 and
  // drops the three-digit reference that growing had kept.
  ExpectSameAsNamedChange("*1201#", 1);
  EXPECT_EQ(Line(), "120=1P");
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[0]), "");
  EXPECT_EQ(SpeedDialPool()[0].group, 1);
  EXPECT_EQ(g_PortGroupRows[0][4], 0x00);
}

TEST(SpeedDialMemorySize, TheSameSizeChangesNothing) {
  StartWithEntries();
  auto before = Snapshot();
  Type("*1201#");
  // The command is accepted and answered like a real change, although the entries, the book and
  // the references all stay in place.
  EXPECT_EQ(Line(), "120=1P");
  EXPECT_EQ(ChangesSince(before), std::vector<std::string>{});
}

TEST(SpeedDialMemorySize, OtherBitsOfTheSizeByteStay) {
  StartWithEntries();
  // 0xFD has code 1 in its low two bits and ones above them; storing code 2 changes only those two
  // bits and gives 0xFE.
  g_SpeedDialMemorySize = 0xFD;
  Type("*1202#");
  EXPECT_EQ(Line(), "120=2P");
  EXPECT_EQ(g_SpeedDialMemorySize, 0xFE);
}

}  // namespace
