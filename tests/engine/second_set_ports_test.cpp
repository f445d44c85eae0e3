/*
 * Exercises the numbers that store data for ports 137 to 168, together with 9520, which keeps hex
 * values. Commands are typed as keys or, for lines the keypad cannot produce, handed to
 * DispatchWrite directly. The results are checked on the display line and as changed bytes
 * relative to a snapshot. The image is global and carries over between commands, so tests reset it
 * before they build their own starting state.
 */
#include "engine/handlers/second_set_ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "record_line.h"
#include "handler_cases.h"

namespace {

using engine_test::Line;
using engine_test::RecordWithLine;
using engine_test::RowChange;
using engine_test::Rows;
using engine_test::Snapshot;
using engine_test::Type;

std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::RowChangesSince(before, {Rows("g_SecondPortRows", g_SecondPortRows)});
}

// Row r of g_SecondPortRows: "137" is row 0, "140" row 3, "149" row 32
// (code 97), "165" row 20 (code 85), "168" row 23.
std::string Row(unsigned r, unsigned byte, unsigned value) {
  return RowChange("g_SecondPortRows", r, byte, value);
}

std::string Hex(unsigned byte, unsigned value) {
  return engine_test::Change("g_HexValueBlock", byte, value);
}

std::string LineAfter(const std::string& command) {
  Type(command);
  return Line();
}

// Puts a code of dial digits (first digit high) into row bytes 4-6.
void SetDigits(unsigned r, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6) {
  // Two digits share a byte and unused places are 0, so the code 123 is given as 0x12, 0x30, 0x00.
  g_SecondPortRows[r][4] = b4, g_SecondPortRows[r][5] = b5, g_SecondPortRows[r][6] = b6;
}

// A 9521 number is stored in binary, low byte first, with 0x80 in byte 13 as its flag: 123456789
// is 0x075BCD15 and gives 15 CD 5B 07. The codes of 9522 and 9523 hold one digit per nibble. In a
// 9523 code the digit 0 is stored as A, so 0123 becomes A1 23 and a zero nibble can mark the end.
TEST(SecondSetPorts, EachNumberWritesAndReadsItsField) {
  engine_test::ExpectWritesAndReads(
      {
          {"*9521137123456789#",
           "9521=137-123456789P",
           {Row(0, 0, 0x15), Row(0, 1, 0xCD), Row(0, 2, 0x5B), Row(0, 3, 0x07), Row(0, 13, 0x80)},
           "*9521137#",
           "9521=137-123456789c"},
          {"*9521168268435455#",
           "9521=168-268435455P",
           {Row(23, 0, 0xFF), Row(23, 1, 0xFF), Row(23, 2, 0xFF), Row(23, 3, 0x0F),
            Row(23, 13, 0x80)},
           "*9521168#",
           "9521=168-268435455c"},
          {"*9521149000000001#", "9521=149-000000001P", {Row(32, 0, 0x01), Row(32, 13, 0x80)},
           "*9521149#", "9521=149-000000001c"},
          {"*952214012345#", "9522=140-12345P", {Row(3, 4, 0x12), Row(3, 5, 0x34), Row(3, 6, 0x50)},
           "*9522140#", "9522=140-12345c"},
          {"*95221497#", "9522=149-7P", {Row(32, 4, 0x70)}, "*9522149#", "9522=149-7c"},
          {"*9523137#0123#", "9523=137,-0123P", {Row(0, 11, 0xA1), Row(0, 12, 0x23)}, "*9523137##",
           "9523=137,-0123c"},
          {"*9523165#9#", "9523=165,-9P", {Row(20, 11, 0x90)}, "*9523165##", "9523=165,-9c"},
          {"*9530165#11#", "9530=165,-11P", {Row(20, 15, 0x11)}, "*9530165##", "9530=165,-11c"},
          {"*9530168#44#", "9530=168,-44P", {Row(23, 15, 0x44)}, "*9530168##", "9530=168,-44c"},
          {"*9520112AB34CD#",
           "9520=1-12AB34CDP",
           {Hex(0, 0x12), Hex(1, 0xAB), Hex(2, 0x34), Hex(3, 0xCD)},
           "*95201#",
           "9520=1-12AB34CDc"},
          {"*95202F000000E#", "9520=2-F000000EP", {Hex(4, 0xF0), Hex(7, 0x0E)}, "*95202#",
           "9520=2-F000000Ec"},
      },
      ResetMemoryImage, Changes);
}

// 268435455 is the largest value of 28 bits, so 268435456 is the first number refused for its
// size. For 9530, 15 is refused although it lies between the accepted 11 and 44, so the two digits
// are not judged as one plain range.
TEST(SecondSetPorts, RefusedEntriesStoreNothing) {
  engine_test::ExpectRefused(
      {
          // first-set ports, "000" and numbers that are no port
          "*9521101123456789#", "*9521132123456789#", "*9521000123456789#", "*9521169123456789#",
          "*9521136123456789#", "*9522101123#", "*952200012#", "*9523101#12#", "*9523000#12#",
          "*9530101#11#", "*9530000#11#", "*9530800#11#",
          // 9521: out of range, too few digits
          "*9521137268435456#", "*9521137999999999#", "*952113712345678#", "*95211371#",
          // 9522: a leading zero before more digits
          "*952213701#", "*952213700000#",
          // ranges: a first-set first port, a reversed range, a short last port
          "*95231011371#", "*95231401371#", "*952313714#1#", "*953010113711#", "*953014013711#",
          "*953013714#11#",
          // 9530 codes
          "*9530137#09#", "*9530137#10#", "*9530137#15#", "*9530137#20#", "*9530137#45#",
          // 9520: only values 1 and 2
          "*952031234ABCD#", "*952001234ABCD#"},
      ResetMemoryImage);
}

// A read takes a single port, so even a valid pair such as 137 and 140 is refused.
TEST(SecondSetPorts, ReadsTakeOneSecondSetPort) {
  engine_test::ExpectRefused(
      {"*9521101#", "*9521000#", "*9522132#", "*9523101##", "*9523137140#", "*9530137140#",
       "*9530112##", "*95203#"},
      ResetMemoryImage);
}

TEST(SecondSetPorts, OnlyTheFourDigitCodeTestsTheDashOfTheRange) {
  // Lines no keypad entry makes: a valid last port without "-" after it.
  ResetMemoryImage();
  // The x sits where the keypad entry would put the dash. DispatchWrite returns 1 for this refused
  // line and 0 for the same fault under 9530, which goes on to store the code up to port 140, row
  // 3.
  PortRecord code = RecordWithLine("9523=137,140x12");
  EXPECT_EQ(DispatchWrite(code), 1);
  PortRecord pair = RecordWithLine("9530=137,140x12");
  EXPECT_EQ(DispatchWrite(pair), 0);
  EXPECT_EQ(g_SecondPortRows[3][15], 0x12);
}

TEST(SecondSetPorts, RangesWalkTheSecondSetPositions) {
  ResetMemoryImage();
  // Loads the start values, which give the ports a code to clear. Without them the range below
  // would write zeros over zeros and show no change.
  InitMemoryImage();
  EXPECT_EQ(LineAfter("*9523137##"), "9523=137,-440c");

  // Positions 47-50 are the codes 75, 76, 97 and 98.
  auto before = Snapshot();
  EXPECT_EQ(LineAfter("*95231471500#"), "9523=147,150-0P");
  std::vector<std::string> expected;
  // A row is the port code minus 65, so the codes 75, 76, 97 and 98 give rows 10, 11, 32 and 33.
  // The walk has to jump from row 11 to 32 instead of counting on.
  for (unsigned r : {10u, 11u, 32u, 33u}) {
    expected.push_back(Row(r, 11, 0x00));
    // Byte 12 also changes because the start code 440 ends in a stored A: its bytes are 44 A0, not
    // 44 00.
    expected.push_back(Row(r, 12, 0x00));
  }
  EXPECT_EQ(Changes(before), expected);
  EXPECT_EQ(LineAfter("*9523148##"), "9523=148,-c");

  before = Snapshot();
  EXPECT_EQ(LineAfter("*953014715011#"), "9530=147,150-11P");
  expected.clear();
  for (unsigned r : {10u, 11u, 32u, 33u}) expected.push_back(Row(r, 15, 0x11));
  EXPECT_EQ(Changes(before), expected);
}

// A number belongs to one port at a time. Giving it to 140 wipes the four value bytes and the flag
// of 137 in the same command.
TEST(SecondSetPorts, ANumberMovesFromThePortThatHeldIt) {
  ResetMemoryImage();
  Type("*9521137123456789#");
  auto before = Snapshot();
  EXPECT_EQ(LineAfter("*9521140123456789#"), "9521=140-123456789P");
  EXPECT_EQ(Changes(before),
            (std::vector<std::string>{Row(0, 0, 0x00), Row(0, 1, 0x00), Row(0, 2, 0x00),
                                      Row(0, 3, 0x00), Row(0, 13, 0x00), Row(3, 0, 0x15),
                                      Row(3, 1, 0xCD), Row(3, 2, 0x5B), Row(3, 3, 0x07),
                                      Row(3, 13, 0x80)}));
  EXPECT_EQ(LineAfter("*9521137#"), "9521=137-c");

  // "0" clears; other bits of byte 13 stay.
  g_SecondPortRows[3][13] |= 0x01;
  // Only the flag 0x80 is taken out of byte 13, so 0x81 becomes 0x01.
  EXPECT_EQ(LineAfter("*95211400#"), "9521=140-0P");
  EXPECT_EQ(g_SecondPortRows[3][13], 0x01);
  EXPECT_EQ(GetLongValue(g_SecondPortRows[3]), 0u);
  EXPECT_EQ(LineAfter("*9521140#"), "9521=140-c");
}

// The search for the old holder looks at the flag as well as the value. Row 5 has the number but
// no flag, so it is not treated as a holder and keeps its bytes.
TEST(SecondSetPorts, ANumberMovesOnlyFromSetRows) {
  ResetMemoryImage();
  SetLongValue(123456789, g_SecondPortRows[5]);  // the number without its flag
  EXPECT_EQ(LineAfter("*9521140123456789#"), "9521=140-123456789P");
  EXPECT_EQ(GetLongValue(g_SecondPortRows[5]), 123456789u);
}

// Both ways of losing a number or code are covered: another port takes it over, or 0 clears it.
// Record indexes are port code minus 1, so port 137 with code 65 is record 64 and port 140 is
// record 67.
TEST(SecondSetPorts, APortThatLosesItsNumberTakesTheStatusOfItsGroup) {
  struct Case {
    const char* setUp;    // gives port 137 (row 0) its number or code
    const char* command;  // takes it away
  };
  const Case cases[] = {
      {"*9521137123456789#", "*9521140123456789#"},
      {"*9521137123456789#", "*95211370#"},
      {"*952213712#", "*952214012#"},
      {"*952213712#", "*95221370#"},
  };
  for (const Case& c : cases) {
    ResetMemoryImage();
    Type(c.setUp);
    // Both status bytes of the head have to be 0xFF for the port to take them over. They are set
    // after the first command, so only the loss of the number can bring them to record 64.
    g_PortRecords[0].terminalStatus = 0xFF;  // port code 1 heads rows 0-3
    g_PortRecords[0].status = 0xFF;
    Type(c.command);
    EXPECT_EQ(g_PortRecords[64].terminalStatus, 0xFF) << c.command;  // port code 65
    EXPECT_EQ(g_PortRecords[64].status, 0xFF) << c.command;
    EXPECT_EQ(g_PortRecords[67].terminalStatus, 0x00) << c.command;  // port code 68 kept its own
  }

  // Without both status bytes at the head of the group nothing changes.
  ResetMemoryImage();
  Type("*952213712#");
  // status is still 0 here, so the condition is only half met.
  g_PortRecords[0].terminalStatus = 0xFF;
  Type("*952214012#");
  EXPECT_EQ(g_PortRecords[64].terminalStatus, 0x00);
}

// The search ends at its first match: row 5 is emptied, while row 6 keeps the same code.
TEST(SecondSetPorts, ACodeMovesFromTheFirstPortThatHeldIt) {
  ResetMemoryImage();
  SetDigits(5, 0x12, 0x30, 0x00);
  SetDigits(6, 0x12, 0x30, 0x00);
  EXPECT_EQ(LineAfter("*9522140123#"), "9522=140-123P");
  EXPECT_EQ(g_SecondPortRows[5][4], 0x00);
  EXPECT_EQ(g_SecondPortRows[5][5], 0x00);
  EXPECT_EQ(g_SecondPortRows[6][4], 0x12);
  EXPECT_EQ(LineAfter("*9522140#"), "9522=140-123c");

  // A longer code that begins the same is another code.
  ResetMemoryImage();
  // 123 compares as 12 30 and 1234 as 12 34, so the end of the code counts in the comparison and
  // row 7 is left alone.
  SetDigits(7, 0x12, 0x34, 0x00);
  EXPECT_EQ(LineAfter("*9522141123#"), "9522=141-123P");
  EXPECT_EQ(g_SecondPortRows[7][5], 0x34);
}

// A code has at most five digits here, the fifth in the high nibble of byte 6. The low nibble is
// outside the code, so 0x55 becomes 0x05 on clearing, and the later store of 123 leaves it there
// too.
TEST(SecondSetPorts, ClearingACodeKeepsTheNibbleBehindIt) {
  ResetMemoryImage();
  SetDigits(0, 0x12, 0x34, 0x55);
  EXPECT_EQ(LineAfter("*95221370#"), "--c");  // the kept low nibble is not 0
  EXPECT_EQ(g_SecondPortRows[0][4], 0x00);
  EXPECT_EQ(g_SecondPortRows[0][6], 0x05);
  EXPECT_EQ(LineAfter("*9522137123#"), "9522=137-123P");
  EXPECT_EQ(g_SecondPortRows[0][6], 0x05);
}

}  // namespace
