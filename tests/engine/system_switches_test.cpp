/*
 * Drives every on/off switch in one table through the keys, checking that each number reads and
 * writes exactly its own bit. The table pairs a number with an area, byte and bit, and two tests
 * walk it from opposite starting points: memory all zero, then memory all ones. The first catches
 * a write that sets too much, the second a clear that removes neighbouring bits. Both compare a
 * snapshot with the memory after typing, so the reset or fill has to come before the snapshot. The
 * remaining tests cover refused digits, the values left behind by a key, and the lookup from a
 * record to its byte.
 */
#include "engine/handlers/system_switches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dispatch.h"
#include "engine/image.h"
#include "engine_test_support.h"

namespace {

using engine_test::ChangesSince;
using engine_test::Line;
using engine_test::Snapshot;
using engine_test::Type;

// One row of expectations, written independently of the engine's own records so that a wrong byte
// or bit there shows up as a mismatch.
struct SwitchCase {
  const char* number;
  const char* area;  // as ChangesSince names it
  // Offset from the start of the area, counted from 0.
  unsigned byte;
  // Counted from the lowest bit, so 7 stands for the mask 0x80.
  unsigned bit;
};

// Every switch: its option byte and bit.
const SwitchCase kSwitches[] = {
    {"9313", "g_SystemOptions", 0, 7}, {"810", "g_SystemOptions", 0, 6},
    {"813", "g_SystemOptions", 0, 5},  {"812", "g_SystemOptions", 0, 4},
    {"659", "g_SystemOptions", 0, 2},  {"9379", "g_SystemOptions", 1, 0},
    {"675", "g_SystemOptions", 2, 7},  {"134", "g_SystemOptions", 2, 6},
    {"671", "g_SystemOptions", 2, 5},  {"022", "g_SystemOptions", 4, 4},
    {"143", "g_SystemOptions", 4, 3},  {"124", "g_SystemOptions", 9, 7},
    {"137", "g_SystemOptions", 9, 6},  {"811", "g_SystemOptions", 9, 5},
    {"182", "g_SystemOptions", 9, 4},  {"123", "g_SystemOptions", 9, 3},
    {"9365", "g_SystemOptions", 14, 7}, {"612", "g_SystemOptions", 14, 6},
    {"628", "g_SystemOptions", 14, 0}, {"509", "g_SystemOptions", 16, 3},
    {"502", "g_SystemOptions", 16, 1}, {"843", "g_SystemOptions", 17, 7},
    {"844", "g_SystemOptions", 17, 6}, {"845", "g_SystemOptions", 18, 6},
    {"344", "g_SystemOptions", 19, 5}, {"347", "g_SystemOptions", 19, 4},
    {"352", "g_SystemOptions", 19, 3}, {"346", "g_SystemOptions", 21, 7},
    {"342", "g_SystemOptions", 21, 6}, {"708", "g_SystemOptions", 21, 5},
    {"002", "g_SystemOptions", 21, 4}, {"700", "g_SystemOptions", 23, 6},
    {"703", "g_SystemOptions", 24, 6}, {"720", "g_SystemOptions", 24, 5},
    {"9217", "g_SystemOptions", 24, 2}, {"841", "g_SystemOptions", 25, 4},
    {"031", "g_SystemOptions", 25, 1}, {"032", "g_SystemOptions", 25, 0},
    {"814", "g_SystemOptions", 27, 3}, {"613", "g_SystemOptions", 27, 1},
    {"9251", "g_SystemOptions", 27, 0}, {"330", "g_SystemOptions", 32, 3},
    {"324", "g_SystemOptions", 32, 2}, {"336", "g_SystemOptions", 33, 3},
    {"9281", "g_SystemOptions", 46, 3}, {"9282", "g_SystemOptions", 46, 2},
    {"9283", "g_SystemOptions", 46, 1}, {"392", "g_OptionBytes32", 1, 7},
    {"849", "g_OptionBytes32", 1, 6},  {"609", "g_OptionBytes32", 5, 1},
    {"039", "g_OptionBytes32", 11, 7}, {"9242", "g_OptionBytes32", 11, 5},
    {"714", "g_OptionBytes32", 11, 4}, {"626", "g_OptionBytes32", 11, 1},
    {"713", "g_OptionBytes32", 35, 7}, {"9289", "g_OptionBytes32", 36, 0},
    {"618", "g_OptionBytes40", 0, 7},  {"133", "g_OptionBytes40", 0, 6},
    {"131", "g_OptionBytes40", 0, 3},  {"138", "g_OptionBytes40", 0, 2},
    {"125", "g_OptionBytes40", 0, 1},  {"9285", "g_OptionBytes40", 0, 0},
    {"842", "g_OptionBytes40", 2, 6},  {"9271", "g_OptionBytes40", 2, 5},
    {"380", "g_OptionBytes40", 2, 4},  {"376", "g_OptionBytes40", 3, 5},
    {"375", "g_OptionBytes40", 3, 4},  {"524", "g_OptionBytes40", 4, 3},
    {"617", "g_OptionBytes40", 5, 4},  {"045", "g_OptionBytes40", 22, 4},
    {"046", "g_OptionBytes40", 22, 3}, {"9364", "g_OptionBytes58", 2, 1},
    {"9503", "g_MiscOptionBytes", 0, 5}, {"510", "g_MiscOptionBytes", 0, 4},
    {"9294", "g_MiscOptionBytes", 3, 3}, {"420", "g_MiscOptionBytes", 5, 6},
    {"405", "g_MiscOptionBytes", 5, 4}, {"809", "g_MiscOptionBytes", 7, 7},
    {"425", "g_MiscOptionBytes", 7, 3}, {"622", "g_ExtraOptionBytes", 9, 5},
    {"097", "g_ExtraOptionBytes", 9, 4}, {"637", "g_ExtraOptionBytes", 9, 3},
    {"623", "g_ExtraOptionBytes", 9, 2}, {"377", "g_ExtraOptionBytes", 9, 0},
    {"817", "g_ExtraOptionBytes", 12, 7}, {"9292", "g_ExtraOptionBytes", 12, 2},
    {"677", "g_ExtraOptionBytes", 45, 4}, {"418", "g_ExtraOptionBytes", 45, 3},
    {"417", "g_ExtraOptionBytes", 45, 2}, {"416", "g_MiscOptionBytesB", 0, 0},
    {"411", "g_MiscOptionBytesB", 2, 0}, {"733", "g_MiscOptionBytesB", 5, 6},
    {"9288", "g_MiscOptionBytesC", 2, 0}, {"730", "g_MiscOptionBytesC", 3, 2},
    {"808", "g_MiscOptionBytesC", 3, 0}, {"852", "g_MiscOptionByteD", 0, 0},
    {"657", "g_MiscOptionBytesE", 0, 2}, {"658", "g_MiscOptionBytesE", 0, 1},
    {"650", "g_MiscOptionBytesE", 0, 0}, {"9339", "g_MiscOptionByteF", 0, 0},
    {"9532", "g_HexValueBlock", 8, 2}, {"9205", "g_MemberGroupBlock", 0, 7},
    {"9403", "g_SecondLanSettings", 6, 0}, {"9411", "g_SecondLanSettings", 14, 0},
};

// The value is the whole byte after the change, not the bit alone.
std::string Change(const SwitchCase& c, unsigned value) {
  return engine_test::Change(c.area, c.byte, value);
}

// The image is reset for each switch, since several share a byte: 124, 137, 811, 182 and 123 all
// lie in g_SystemOptions byte 9, and a leftover bit would spoil the expected value.
TEST(SystemSwitches, EachSetsAndClearsOnlyItsBit) {
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.number);
    const std::string n = c.number;
    ResetMemoryImage();
    auto zero = Snapshot();
    Type("*" + n + "1#");
    EXPECT_EQ(Line(), n + "=1P");
    // Starting from zero, the whole byte equals the mask: switch 9313 has bit 7, so its byte must
    // read 0x80. A second changed byte anywhere in the watched areas makes the list longer and
    // fails.
    EXPECT_EQ(ChangesSince(zero), std::vector<std::string>{Change(c, 1u << c.bit)});
    Type("*" + n + "#");
    EXPECT_EQ(Line(), n + "=1c");
    Type("*" + n + "0#");
    EXPECT_EQ(Line(), n + "=0P");
    // Still compared with the first snapshot, so an empty list means that switching off undid
    // everything switching on had done.
    EXPECT_EQ(ChangesSince(zero), std::vector<std::string>{});
    Type("*" + n + "#");
    EXPECT_EQ(Line(), n + "=0c");
  }
}

TEST(SystemSwitches, ClearingLeavesTheOtherBits) {
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.number);
    const std::string n = c.number;
    ResetMemoryImage();
    for (const engine_test::NamedArea& area : engine_test::NamedAreas()) {
      // The area list hands out const pointers, but the memory behind them is the engine's
      // writable globals, hence the cast.
      std::memset(const_cast<void*>(area.data), 0xFF, area.size);
    }
    auto ones = Snapshot();
    Type("*" + n + "0#");
    // The complement of an unsigned value has all its upper bits set, so it is cut to one byte:
    // for bit 7 the result is 0x7F.
    EXPECT_EQ(ChangesSince(ones), std::vector<std::string>{Change(c, 0xFF & ~(1u << c.bit))});
    Type("*" + n + "#");
    EXPECT_EQ(Line(), n + "=0c");
  }
}

TEST(SystemSwitches, RefusesAnythingButZeroAndOne) {
  ResetMemoryImage();
  auto zero = Snapshot();
  // The last digit is the value: 002 is tried with 2 and 9, and the four-digit number 9289 with 9.
  // One snapshot serves all three because none may change anything.
  for (const char* keys : {"*0022#", "*0029#", "*92899#"}) {
    Type(keys);
    EXPECT_EQ(Line(), "--P") << keys;
  }
  EXPECT_EQ(ChangesSince(zero), std::vector<std::string>{});
}

TEST(SystemSwitches, NeitherFlagsNorKeyResult) {
  ResetMemoryImage();
  // The closing "#" is held back and fed by hand, because the return value of FeedKey for that key
  // is what is checked.
  Type("*0021");
  EXPECT_EQ(FeedKey('#'), 1);
  EXPECT_EQ(g_KeyResult, 2);  // set by the session, not by the handler
  for (std::uint8_t flag : g_ChangeFlags) EXPECT_EQ(flag, 0);
}

// In these records the sixth value selects a group of bytes and the seventh the byte within it.
// Group 99 does not exist. Index 7 of group 2 is g_OptionBytes32[11], and index 8 is refused
// although that array goes on, as switches at its bytes 35 and 36 show: the limit is the group's,
// not the array's.
TEST(SystemSwitches, TargetOfRecordsNamingNoByte) {
  const ProgramNumberRecord unknownKind{0, 0x01, {0x11}, 0, 0, 99, 0, 0x01};
  const ProgramNumberRecord pastGroup{0, 0x01, {0x11}, 0, 0, 2, 8, 0x01};
  const ProgramNumberRecord lastOfGroup{0, 0x01, {0x11}, 0, 0, 2, 7, 0x01};
  EXPECT_EQ(SwitchTarget(unknownKind), nullptr);
  EXPECT_EQ(SwitchTarget(pastGroup), nullptr);
  EXPECT_EQ(SwitchTarget(lastOfGroup), &g_OptionBytes32[11]);
}

}  // namespace
