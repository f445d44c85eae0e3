/*
 * Types programming commands for circuits on the simulated keypad and checks the line that comes
 * back together with the bytes that changed in the circuit rows and markers. A test starts from
 * the factory image, may plant byte pairs with SetPair, takes a snapshot, types a command through
 * LineAfter and compares Changes with strings built by Row. Much of it is about one rule: the
 * class and number in byte 1 plus the value in byte 0 form a pair that two unmarked circuits may
 * not share. Refused commands answer "--P" and must leave the memory as it was.
 */
#include "engine/handlers/circuit_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/port_numbers.h"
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

// Two areas are compared, so a stray write to a marker shows up as well as one to a row. An empty
// result means that neither changed.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& before) {
  return engine_test::RowChangesSince(
      before, {Rows("g_CircuitRows", g_CircuitRows), Rows("g_CircuitMarkers", g_CircuitMarkers)});
}

// Circuits count from 1 and rows from 0, so circuit 11 is looked for in row 10.
std::string Row(unsigned circuit, unsigned byte, unsigned value) {
  return RowChange("g_CircuitRows", circuit - 1, byte, value);
}

// The factory state: every circuit unmarked, byte 1 distinct (class 1,
// numbers 0-9 and 12-27), byte 0 zero.
class CircuitSettingsTest : public ::testing::Test {
 protected:
  // Tests also call this directly, as the setup of their case tables and halfway through the range
  // test, so it has to rebuild the whole state from whatever the last command left.
  void SetUp() override {
    ResetMemoryImage();
    InitMemoryImage();
  }

  // Writes the row directly and so bypasses the clash test of the commands. That matters between
  // two calls: with circuit 1 set to (0x21, 0), circuit 2 still holds the same factory pair until
  // its own call.
  static void SetPair(unsigned circuit, std::uint8_t byte1, std::uint8_t byte0) {
    CircuitRow(static_cast<std::uint8_t>(circuit))[1] = byte1;
    CircuitRow(static_cast<std::uint8_t>(circuit))[0] = byte0;
  }

  // Types the command and answers the line.
  static std::string LineAfter(const std::string& command) {
    Type(command);
    return Line();
  }
};

// Two failures are kept apart: 0 for a port that exists but has no circuit, such as 111, and 255
// for text that is no port, such as 133 or "1-3". The card form also gives 0 for ports outside
// 113-121, so 128 is circuit 26 in one form and 0 in the other.
TEST(CircuitConversions, PortNumbersToCircuits) {
  struct Case {
    const char* number;
    std::uint8_t plain;
    std::uint8_t card;
  };
  const Case cases[] = {
      {"101", 1, 0},     {"110", 10, 0},    {"111", 0, 0},     {"112", 0, 0},
      {"113", 11, 11},   {"121", 19, 19},   {"128", 26, 0},    {"129", 0, 0},
      {"132", 0, 0},     {"000", 0, 0},     {"133", 255, 255}, {"137", 255, 255},
      {"100", 255, 255}, {"800", 255, 255}, {"1-3", 255, 255}, {"201", 255, 255},
  };
  for (const Case& c : cases) {
    const PortRecord record = RecordWithLine(c.number);
    EXPECT_EQ(CircuitFromPortNumber(record, 0), c.plain) << c.number;
    EXPECT_EQ(CircuitFromCardPortNumber(record, 0), c.card) << c.number;
  }
}

// The expected bytes show the packing. In byte 1 the class fills bits 7-5 and the number bits 4-0,
// so class 3 gives 3 << 5 = 0x60 and number 31 gives 0x20 | 0x1F = 0x3F. Number 99 does not fit
// five bits: it clears them and goes to the marker. In 9519 a digit 0 is stored as nibble A, so
// "0123" becomes A1 23, while a lone 0 empties the field and reads back as nothing.
TEST_F(CircuitSettingsTest, EachNumberWritesAndReadsItsField) {
  engine_test::ExpectWritesAndReads(
      {
          {"*9500101#05#", "9500=101,-05P", {Row(1, 0, 0x05)}, "*9500101##", "9500=101,-05c"},
          {"*9500128#31#", "9500=128,-31P", {Row(26, 0, 0x1F)}, "*9500128##", "9500=128,-31c"},
          {"*9501101#3#", "9501=101,-3P", {Row(1, 1, 0x60)}, "*9501101##", "9501=101,-3c"},
          {"*950210131#", "9502=101-31P", {Row(1, 1, 0x3F)}, "*9502101#", "9502=101-31c"},
          {"*950210299#",
           "9502=102-99P",
           {Row(2, 1, 0x20), RowChange("g_CircuitMarkers", 1, 0, 99)},
           "*9502102#",
           "9502=102-99c"},
          {"*9510113#1#", "9510=113,-1P", {Row(11, 2, 0x13)}, "*9510113##", "9510=113,-1c"},
          {"*9511121#2#", "9511=121,-2P", {Row(19, 2, 0x32)}, "*9511121##", "9511=121,-2c"},
          {"*9512113#1#", "9512=113,-1P", {Row(11, 3, 0x13)}, "*9512113##", "9512=113,-1c"},
          {"*9513113#2#", "9513=113,-2P", {Row(11, 3, 0x32)}, "*9513113##", "9513=113,-2c"},
          {"*9514113#1#", "9514=113,-1P", {Row(11, 4, 0x12)}, "*9514113##", "9514=113,-1c"},
          {"*9515113#1#", "9515=113,-1P", {Row(11, 4, 0x21)}, "*9515113##", "9515=113,-1c"},
          {"*9516113#1#", "9516=113,-1P", {Row(11, 5, 0x61)}, "*9516113##", "9516=113,-1c"},
          {"*9517113#1#", "9517=113,-1P", {Row(11, 5, 0x91)}, "*9517113##", "9517=113,-1c"},
          {"*9518113#2#", "9518=113,-2P", {Row(11, 5, 0xA2)}, "*9518113##", "9518=113,-2c"},
          {"*9519113#0123#",
           "9519=113,-0123P",
           {Row(11, 6, 0xA1), Row(11, 7, 0x23)},
           "*9519113##",
           "9519=113,-0123c"},
          {"*9519121#12#", "9519=121,-12P", {Row(19, 6, 0x12), Row(19, 7, 0x00)}, "*9519121##",
           "9519=121,-12c"},
          {"*9519113#0#", "9519=113,-0P", {Row(11, 6, 0x00), Row(11, 7, 0x00)}, "*9519113##",
           "9519=113,-c"},
      },
      [this] { SetUp(); }, Changes);
}

// The keys run together without separators: 9500, 113, 116, 07. The ports stand for circuits 11 to
// 14, and both ends are written. A new snapshot before each command keeps the earlier writes out
// of its list.
TEST_F(CircuitSettingsTest, RangesWriteEveryCircuitFromFirstToLast) {
  auto before = Snapshot();
  EXPECT_EQ(LineAfter("*950011311607#"), "9500=113,116-07P");
  std::vector<std::string> expected;
  for (unsigned l = 11; l <= 14; ++l) expected.push_back(Row(l, 0, 0x07));
  EXPECT_EQ(Changes(before), expected);

  before = Snapshot();
  EXPECT_EQ(LineAfter("*95101131211#"), "9510=113,121-1P");
  expected.clear();
  for (unsigned l = 11; l <= 19; ++l) expected.push_back(Row(l, 2, 0x13));
  EXPECT_EQ(Changes(before), expected);

  before = Snapshot();
  EXPECT_EQ(LineAfter("*95191131210#"), "9519=113,121-0P");
  expected.clear();
  for (unsigned l = 11; l <= 19; ++l) {
    expected.push_back(Row(l, 6, 0x00));
    expected.push_back(Row(l, 7, 0x00));
  }
  EXPECT_EQ(Changes(before), expected);
}

// Values are tried just past their limits: 32 for a five-bit value, 8 for a three-bit class, and
// 32 and 98 for a number that may be 0-31 or 99.
TEST_F(CircuitSettingsTest, RefusedEntriesStoreNothing) {
  engine_test::ExpectRefused(
      {
          // no circuit, an invalid port, a reversed range
          "*9500111#05#", "*9500112#05#", "*9500129#05#", "*9500132#05#", "*9500133#05#",
          "*9500000#05#", "*950010510105#", "*9501111#3#", "*950211105#", "*950213205#",
          "*950200005#",
          // values out of range
          "*9500101#32#", "*9501101#8#", "*950210132#", "*950210198#",
          // the card form takes only "113" and "121"
          "*9510101#1#", "*9510128#1#", "*9514110#1#", "*9519101#12#", "*9519129#12#",
          "*95191211131#", "*95101131011#",
          // values of the nibble and two-bit choices
          "*9510113#0#", "*9510113#4#", "*9514113#0#", "*9514113#3#", "*9518121#3#"},
      [this] { SetUp(); });
}

// A read takes no range, even a well-formed one such as 101 to 105.
TEST_F(CircuitSettingsTest, ReadsTakeOneValidCircuit) {
  engine_test::ExpectRefused(
      {"*9500101105#", "*9500111##", "*9501133##", "*9502111#", "*9502000#", "*9510101##",
       "*9514113121#", "*9519128##"},
      [this] { SetUp(); });
}

TEST_F(CircuitSettingsTest, ChoicesReadAsOneHexDigit) {
  // Writes accept 1 to 3 here, but the read shows the stored nibble unchecked: B from the high
  // half for 9510, 0 from the low half for 9511.
  CircuitRow(11)[2] = 0xB0;
  EXPECT_EQ(LineAfter("*9510113##"), "9510=113,-Bc");
  EXPECT_EQ(LineAfter("*9511113##"), "9511=113,-0c");
}

// Circuit 1 with value 5 would become (0x21, 5), which circuit 2 holds, and circuit 2 with value 0
// would become (0x21, 0), which circuit 1 holds. A circuit is not compared with itself, so storing
// its present number again succeeds and changes nothing.
TEST_F(CircuitSettingsTest, AValueThatAnotherCircuitsPairHoldsIsRefused) {
  SetPair(1, 0x21, 0x00);
  SetPair(2, 0x21, 0x05);
  auto before = Snapshot();
  EXPECT_EQ(LineAfter("*9500101#05#"), "--P");
  EXPECT_EQ(LineAfter("*9500102#00#"), "--P");
  EXPECT_EQ(LineAfter("*950210102#"), "--P");  // circuit 3 holds (0x22, 0)
  EXPECT_EQ(LineAfter("*950210201#"), "9502=102-01P");  // the pair of circuit 2 itself
  EXPECT_EQ(Changes(before), std::vector<std::string>{});

  // A circuit marked 99 takes no part.
  CircuitMarker(2) = kCircuitUnnumbered;
  EXPECT_EQ(LineAfter("*9500101#05#"), "9500=101,-05P");
  EXPECT_EQ(CircuitRow(1)[0], 0x05);
}

// Class 1 would turn byte 1 of circuit 2 from 0x41 into 0x21 and make it equal to circuit 1. Class
// 3 gives 0x61, which is free.
TEST_F(CircuitSettingsTest, ClassesMayNotMakeTwoPairsEqual) {
  SetPair(1, 0x21, 0x00);
  SetPair(2, 0x41, 0x00);
  EXPECT_EQ(LineAfter("*9501102#1#"), "--P");
  EXPECT_EQ(LineAfter("*9501102#3#"), "9501=102,-3P");
  EXPECT_EQ(CircuitRow(2)[1], 0x61);
}

TEST_F(CircuitSettingsTest, TheTestComparesOnlyTheValueBitsOfByteZero) {
  // Bits 7-5 of byte 0 belong to no setting here; they must not hide a clash.
  SetPair(1, 0x21, 0xE5);
  SetPair(2, 0x41, 0xE5);
  // The upper bits differ from those of circuit 1 (0xC5 against 0xE5), but both values are 5.
  // Number 01 would therefore give circuit 3 the pair (0x21, 5) that circuit 1 has.
  SetPair(3, 0x22, 0xC5);
  const auto before = Snapshot();
  EXPECT_EQ(LineAfter("*9501102#1#"), "--P");
  EXPECT_EQ(LineAfter("*950210301#"), "--P");
  EXPECT_EQ(Changes(before), std::vector<std::string>{});
  EXPECT_EQ(LineAfter("*9500101#07#"), "9500=101,-07P");
  EXPECT_EQ(CircuitRow(1)[0], 0xE7);
}

// The range form is stricter than the single form. Value 9 for circuit 2 would clash with no pair,
// and the single form stores it, yet the range is refused because circuit 1 has the same byte 1.
TEST_F(CircuitSettingsTest, RangeFormRefusesALowerCircuitWithTheSameByteOne) {
  // 9500: a lower circuit with the same byte 1 refuses whatever its value.
  SetPair(1, 0x21, 0x00);
  SetPair(2, 0x21, 0x05);
  EXPECT_EQ(LineAfter("*950010210309#"), "--P");
  EXPECT_EQ(LineAfter("*9500102#09#"), "9500=102,-09P");

  // 9501: a lower circuit with the same number bits and value refuses
  // whatever its class.
  SetUp();
  SetPair(1, 0x21, 0x00);
  SetPair(2, 0x41, 0x00);
  // The range runs from 102 to 102, so it is the form of the command, not the number of circuits,
  // that brings the stricter test.
  EXPECT_EQ(LineAfter("*95011021023#"), "--P");
  EXPECT_EQ(LineAfter("*9501102#3#"), "9501=102,-3P");
}

// Circuit 1 ends with the same pair as the unmarked circuit 2. The mark on the circuit being
// written is enough to skip the comparison.
TEST_F(CircuitSettingsTest, MarkedCircuitsAreWrittenWithoutATest) {
  SetPair(1, 0x21, 0x00);
  SetPair(2, 0x21, 0x05);
  CircuitMarker(1) = kCircuitUnnumbered;
  EXPECT_EQ(LineAfter("*9500101#05#"), "9500=101,-05P");
  EXPECT_EQ(CircuitRow(1)[0], 0x05);
}

TEST_F(CircuitSettingsTest, ANumberUnmarksTheCircuit) {
  EXPECT_EQ(LineAfter("*950210399#"), "9502=103-99P");
  // The number bits drop from 2 to 0 while class 1 stays. A later number, 30, fills them again as
  // 0x20 | 0x1E = 0x3E and sets the marker back to 0.
  EXPECT_EQ(CircuitRow(3)[1], 0x20);
  EXPECT_EQ(LineAfter("*950210330#"), "9502=103-30P");
  EXPECT_EQ(CircuitMarker(3), 0);
  EXPECT_EQ(CircuitRow(3)[1], 0x3E);
  EXPECT_EQ(LineAfter("*9502103#"), "9502=103-30c");
}

}  // namespace
