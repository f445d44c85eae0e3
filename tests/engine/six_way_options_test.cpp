/*
 * Types key sequences into the engine and checks two results: the display line, and the image
 * bytes that differ from an earlier snapshot. A written entry ends its line in "P", a read one in
 * "c", and a refused one leaves "--P" with no change. Key tables and single-case tests cover three
 * handler slots, which pack small values into nibbles or three-bit fields. The checks therefore
 * also look at the neighbouring bits. The tests share the global image, so their order of
 * resetting, presetting and typing matters.
 */
#include "engine/handlers/six_way_options.h"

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

// The tables also expect changes in g_OptionBytes40 and g_ExtraOptionBytes, which are not listed
// here, so ChangesIn has to report those areas itself.
Changes AreaChanges(const std::vector<std::uint8_t>& before) {
  return ChangesIn(
      before, {{"g_KeyLayoutRequest", &g_KeyLayoutRequest, sizeof g_KeyLayoutRequest},
               {"g_NibbleOptionByte", &g_NibbleOptionByte, sizeof g_NibbleOptionByte},
               {"g_LineRecords16", g_LineRecords16, sizeof g_LineRecords16}});
}

using SixWayOptionsTest = FreshImageTest;

// ---- slot 153 -------------------------------------------------------------------

const KeysCase kSixWay[] = {
    {"*0333#", "033=3P", {Change("g_KeyLayoutRequest", 0, 0x03)}},
    {"*0365#", "036=5P", {Change("g_NibbleOptionByte", 0, 0x05)}},
    {"*0374#", "037=4P", {Change("g_NibbleOptionByte", 0, 0x40)}},
    {"*0445#", "044=5P", {Change("g_OptionBytes40", 22, 0x05)}},
    {"*0330#", "033=0P", {}},
    {"*0336#", "--P", {}},
    {"*0369#", "--P", {}},
    {"*0376#", "--P", {}},
    {"*0446#", "--P", {}},
};

// A value of 0 typed over a zeroed image is accepted but yields an empty change set, unlike 6 and
// 9, which are refused.
TEST_F(SixWayOptionsTest, SixWayWrites) { ExpectCases(kSixWay, AreaChanges); }

// 036 replaces the low nibble and 037 the high one, so 0x77 becomes 0x72 and then 0x02. 044 owns
// bits 2-0 alone: 0xFB with value 4 gives 0xFC, and value 0 then gives 0xF8.
TEST_F(SixWayOptionsTest, EachChangesOnlyItsOwnBits) {
  g_NibbleOptionByte = 0x77;
  g_OptionBytes40[22] = 0xFB;  // 045 and 046 keep bits 4 and 3
  Type("*0362#");
  EXPECT_EQ(g_NibbleOptionByte, 0x72);
  Type("*0370#");
  EXPECT_EQ(g_NibbleOptionByte, 0x02);
  Type("*0444#");
  EXPECT_EQ(g_OptionBytes40[22], 0xFC);
  Type("*0440#");
  EXPECT_EQ(g_OptionBytes40[22], 0xF8);
}

// Reads do not apply the 0..5 limit of writes: a stored 0x0C is shown as the hex digit C.
TEST_F(SixWayOptionsTest, SixWayReads) {
  g_KeyLayoutRequest = 0x0C;
  g_NibbleOptionByte = 0x52;
  g_OptionBytes40[22] = 0x13;
  const ShownLine kShown[] = {
      {"*033#", "033=Cc"}, {"*036#", "036=2c"}, {"*037#", "037=5c"}, {"*044#", "044=3c"},
  };
  ExpectLines(kShown);
}

// ---- slot 154 -------------------------------------------------------------------

const KeysCase kItems[] = {
    {"*923013#", "9230=1-3P", {Change("g_ExtraOptionBytes", 17, 0x03)}},
    {"*923025#", "9230=2-5P", {Change("g_ExtraOptionBytes", 17, 0x50)}},
    {"*923034#", "9230=3-4P", {Change("g_ExtraOptionBytes", 18, 0x04)}},
    {"*923041#", "9230=4-1P", {Change("g_ExtraOptionBytes", 18, 0x10)}},
    {"*923006#", "--P", {}},
    {"*923051#", "--P", {}},
    {"*923016#", "--P", {}},
};

TEST_F(SixWayOptionsTest, ItemNibbles) { ExpectCases(kItems, AreaChanges); }

// Items 1 and 2 are the low and high nibble of byte 17, items 3 and 4 those of byte 18. The last
// entry clears item 2 again, taking byte 17 from 0x53 back to 0x03.
TEST_F(SixWayOptionsTest, ItemsSharingAByteKeepEachOther) {
  Type("*923013#*923025#*923032#*923044#*923020#");
  EXPECT_EQ(g_ExtraOptionBytes[17], 0x03);
  EXPECT_EQ(g_ExtraOptionBytes[18], 0x42);
  const ShownLine kShown[] = {
      {"*92301#", "9230=1-3c"}, {"*92302#", "9230=2-0c"}, {"*92303#", "9230=3-2c"},
      {"*92304#", "9230=4-4c"}, {"*92305#", "--P"},       {"*92300#", "--P"},
  };
  ExpectLines(kShown);
}

// ---- slot 155 -------------------------------------------------------------------

struct ClassCase {
  const char* number;
  // Offset inside the 16-byte record of a line.
  unsigned byte;
  unsigned shift;  // of the field's bits
};

const ClassCase kClasses[] = {{"066", 11, 0}, {"067", 11, 4}, {"070", 12, 0}, {"071", 12, 4}};

TEST_F(SixWayOptionsTest, LineClassFields) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.number);
    const std::string n = c.number;
    // 066 and 067 share byte 11, so without a reset the 067 pass would find 0x57 where 0x50 is
    // expected.
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type("*" + n + "03#5#");
    EXPECT_EQ(Line(), n + "=03,-5P");
    EXPECT_EQ(AreaChanges(zero), Changes{Change("g_LineRecords16", 32 + c.byte, 5u << c.shift)});
    Type("*" + n + "03#");
    EXPECT_EQ(Line(), n + "=03,-");
    Type("#");
    EXPECT_EQ(Line(), n + "=03,-5c");

    Type("*" + n + "01127#");
    EXPECT_EQ(Line(), n + "=01,12-7P");
    Changes all;
    for (unsigned line = 0; line < 12; ++line) {
      all.insert(Change("g_LineRecords16", 16 * line + c.byte, 7u << c.shift));
    }
    EXPECT_EQ(AreaChanges(zero), all);

    Type("*" + n + "05060#");
    EXPECT_EQ(Line(), n + "=05,06-0P");
    all.erase(Change("g_LineRecords16", 16 * 4 + c.byte, 7u << c.shift));
    all.erase(Change("g_LineRecords16", 16 * 5 + c.byte, 7u << c.shift));
    EXPECT_EQ(AreaChanges(zero), all);
  }
}

// Bits 3 and 7 belong to no field: 0x88 with 7 low and 6 high gives 0xEF, and with 5 and 4 gives
// 0xCD.
TEST_F(SixWayOptionsTest, ClassFieldsOfALineKeepTheOtherBits) {
  g_LineRecords16[2][11] = 0x88;
  g_LineRecords16[2][12] = 0x88;
  Type("*06603#7#*06703#6#*07003#5#*07103#4#");
  EXPECT_EQ(g_LineRecords16[2][11], 0xEF);
  EXPECT_EQ(g_LineRecords16[2][12], 0xCD);
}

TEST_F(SixWayOptionsTest, RefusedLineClassEntries) {
  const char* const kRefused[] = {
      "*06603#8#",    // values 0..7
      "*066011#7#",   // one-digit last line
      "*06605037#",   // last line below the first
      "*06600#1#",    // line 00
      "*06601137#",   // line 13
      "*0710112#",    // reads take only the single form
      "*07113##",
  };
  ExpectRefused(kRefused);
}

// The factory state seen through the handlers.
TEST_F(SixWayOptionsTest, StartUpValues) {
  // Replaces the fixture's image, so the values read below come from start-up and not from typed
  // entries.
  InitMemoryImage();
  const ShownLine kShown[] = {
      {"*044#", "044=3c"},         {"*92301#", "9230=1-0c"},    {"*06603##", "066=03,-4c"},
      {"*06703##", "067=03,-4c"},  {"*07003##", "070=03,-3c"},  {"*07103##", "071=03,-5c"},
  };
  ExpectLines(kShown);
}

}  // namespace
