/*
 * Checks the conversions between the three digits shown for a port, its position, and the code
 * that picks its table row. Positions run from 1 to 32 and 37 to 68, while codes follow another
 * order: 113 is position 13 but code 33. The parsers return positions, except
 * ParseWidePortCodeNoLastFour, which returns a code, and AppendPortNumber prints from a code.
 * Groups 800-815 are 129-144 in both numberings. The last tests cover circuits, a separate
 * numbering that leaves out some positions, and the search for a value pair already in use.
 */
#include "engine/port_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/image.h"
#include "record_line.h"

namespace {

using engine_test::LineText;
using engine_test::RecordWithLine;

constexpr std::uint8_t X = kNotAPort;

// The expected results are positions, so 128 gives 28. 0 is the accepted result for 000 and must
// stay distinct from X. The line column refuses 111, 112 and 129-132, wide and noGroup also take
// 137-168, and extended takes 800-815 on top.
struct ParseCase {
  const char* text;
  std::uint8_t port, line, wide, extended, noGroup;
};

// One column per parser.
const ParseCase kParseCases[] = {
    {"000", 0, 0, 0, 0, 0},
    {"101", 1, 1, 1, 1, 1},
    {"110", 10, 10, 10, 10, 10},
    {"111", 11, X, 11, 11, 11},
    {"112", 12, X, 12, 12, 12},
    {"113", 13, 13, 13, 13, 13},
    {"128", 28, 28, 28, 28, 28},
    {"129", 29, X, 29, 29, 29},
    {"132", 32, X, 32, 32, 32},
    {"133", X, X, X, X, X},
    {"134", X, X, X, X, X},
    {"135", X, X, X, X, X},
    {"136", X, X, X, X, X},
    {"137", X, X, 37, 37, 37},
    {"168", X, X, 68, 68, 68},
    {"169", X, X, X, X, X},
    {"100", X, X, X, X, X},
    {"200", X, X, X, X, X},
    {"237", X, X, X, X, X},
    {"800", X, X, X, 129, X},
    {"815", X, X, X, 144, X},
    {"816", X, X, X, X, X},
    {"001", X, X, X, X, X},
    // Non-digits whose codes would add up to a valid value.
    {"10A", X, X, X, X, X},
    {"10:", X, X, X, X, X},
    {"8/:", X, X, X, X, X},
    {"1-5", X, X, X, X, X},
    {"1  ", X, X, X, X, X},
};

// Each character must be checked as a digit before the sum is formed. ':' comes right after '9'
// and would count as 10, so "10:" would add up to 110, and "8/:" to 800 - 10 + 10 = 800.
TEST(PortNumbers, EveryParserReadsThreeDigits) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    // The prefix is five characters long, so the digits begin at cell 5, the index given to each
    // parser.
    const PortRecord record = RecordWithLine(std::string("9400=") + c.text);
    EXPECT_EQ(ParsePortNumber(record, 5), c.port);
    EXPECT_EQ(ParseLinePortNumber(record, 5), c.line);
    EXPECT_EQ(ParsePortNumberWide(record, 5), c.wide);
    EXPECT_EQ(ParseExtendedPortNumber(record, 5), c.extended);
    EXPECT_EQ(ParsePortNumberNoGroup(record, 5), c.noGroup);
  }
}

// The results are codes here: 128 is 48 and 164 is 112. 129-132 and 165-168 are refused although
// ParsePortNumberWide takes them.
TEST(PortNumbers, WideCodeRefusesTheLastFourOfEachSet) {
  const std::pair<const char*, std::uint8_t> cases[] = {
      {"000", 0},  {"101", 1},  {"128", 48}, {"129", X}, {"132", X}, {"133", X},
      {"137", 65}, {"164", 112}, {"165", X}, {"168", X}, {"800", X}, {"1-5", X},
  };
  for (const auto& [text, code] : cases) {
    const PortRecord record = RecordWithLine(std::string("9400=") + text);
    EXPECT_EQ(ParseWidePortCodeNoLastFour(record, 5), code) << text;
  }
}

TEST(PortNumbers, ParserPastTheLastCellRefuses) {
  // The digits fill cells 25 and 26. The third would come from cell 27, where the parser must
  // refuse instead of reading on.
  const PortRecord record = RecordWithLine(std::string(25, ' ') + "10");
  EXPECT_EQ(ParsePortNumber(record, 25), X);
}

// The distance from position to code changes by block, as the block ends listed here show: 13-28
// add 20, 29-32 subtract 8, 37-48 add 28, 49-64 add 48 and 65-68 add 20. The narrow map gives 0
// for the second set. Group codes and 255 pass through both maps.
TEST(PortNumbers, PositionCodeMaps) {
  struct Case {
    std::uint8_t position, code, wideCode;
  };
  const Case cases[] = {
      {0, 0, 0},    {1, 1, 1},     {12, 12, 12}, {13, 33, 33},  {28, 48, 48},  {29, 21, 21},
      {32, 24, 24}, {33, 0, 0},    {36, 0, 0},   {37, 0, 65},   {48, 0, 76},   {49, 0, 97},
      {64, 0, 112}, {65, 0, 85},   {68, 0, 88},  {100, 0, 0},   {129, 129, 129}, {144, 144, 144},
      {255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    EXPECT_EQ(PortCodeFromPosition(c.position), c.code);
    EXPECT_EQ(PortCodeFromPositionWide(c.position), c.wideCode);
  }
  // Unlike PortCodeFromPosition, this function does not pass a group code through.
  EXPECT_EQ(PortCodeOfPosition(129), 0);
  EXPECT_EQ(PortPositionCount(), 32);
}

// This covers the first set only: code 65, which AppendPortNumber prints as 137, gives 0 here, and
// so do codes without a port, such as 13 and 20.
TEST(PortNumbers, PortNumberOfCode) {
  const std::pair<std::uint8_t, std::uint16_t> cases[] = {
      {0, 0}, {1, 101}, {12, 112}, {13, 0}, {20, 0}, {21, 129}, {24, 132},
      {25, 0}, {33, 113}, {48, 128}, {49, 0}, {65, 0},
  };
  for (const auto& [code, number] : cases) EXPECT_EQ(PortNumberOfCode(code), number) << int(code);
}

// A code without a port prints as 000, just like code 0, so the text alone cannot tell them apart.
TEST(PortNumbers, AppendPrintsThreeDigits) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "000"},   {1, "101"},   {33, "113"},  {21, "129"},  {24, "132"}, {65, "137"},
      {88, "168"},  {97, "149"},  {129, "800"}, {144, "815"}, {13, "000"},
  };
  for (const auto& [code, text] : cases) {
    PortRecord record = RecordWithLine("100=");
    AppendPortNumber(record, code);
    EXPECT_EQ(LineText(record), std::string("100=") + text) << int(code);
  }
}

// Every position of both sets prints as "1" and its two digits and parses
// back to itself; every group code parses back from its print.
TEST(PortNumbers, PrintAndParseRoundTrip) {
  // SkipPositionGap turns 33 into 37, so the loop steps from 32 to 37 and ends after 68. Printing
  // needs the code, while the parser gives back the position.
  for (std::uint8_t position = 1; position <= 68; position = SkipPositionGap(position + 1)) {
    SCOPED_TRACE(int(position));
    PortRecord record = RecordWithLine("");
    AppendPortNumber(record, PortCodeFromPositionWide(position));
    EXPECT_EQ(LineText(record), "1" + std::string(1, '0' + position / 10) +
                                    std::string(1, '0' + position % 10));
    EXPECT_EQ(ParsePortNumberWide(record, 0), position);
  }
  for (std::uint8_t code = 129; code <= 144; ++code) {
    PortRecord record = RecordWithLine("");
    AppendPortNumber(record, code);
    EXPECT_EQ(ParseExtendedPortNumber(record, 0), code);
  }
}

TEST(PortNumbers, RangeWalkSkipsTheGap) {
  std::vector<int> visited;
  for (std::uint8_t p = 30; p <= 40; p = SkipPositionGap(p + 1)) visited.push_back(p);
  EXPECT_EQ(visited, (std::vector<int>{30, 31, 32, 37, 38, 39, 40}));
}

// Positions 11, 12 and 29-32 have no circuit. The numbering closes up over the first hole, so 13
// is circuit 11 and 28 is circuit 26.
TEST(PortNumbers, CircuitsOfPositions) {
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {
      {0, 0}, {1, 1}, {10, 10}, {11, 0}, {12, 0}, {13, 11}, {28, 26}, {29, 0}, {32, 0},
  };
  for (const auto& [position, circuit] : cases) {
    EXPECT_EQ(CircuitOfPosition(position), circuit) << int(position);
  }
}

class CircuitValueTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }
  void TearDown() override { ResetMemoryImage(); }
};

TEST_F(CircuitValueTest, FindsAnotherCircuitWithThePair) {
  CircuitRow(20)[0] = 0xE5;  // bits 7-5 are not part of the value
  CircuitRow(20)[1] = 0x41;
  // The pair is byte 1 and the low five bits of byte 0: 0xE5 & 0x1F = 5.
  EXPECT_TRUE(CircuitValueTakenSingle(3, 0x41, 5));
  EXPECT_FALSE(CircuitValueTakenSingle(3, 0x41, 6));
  EXPECT_FALSE(CircuitValueTakenSingle(3, 0x42, 5));
  EXPECT_FALSE(CircuitValueTakenSingle(20, 0x41, 5));  // never the circuit itself
  // An unnumbered circuit is left out of the search even though its row still holds the pair;
  // clearing the marker brings it back.
  CircuitMarker(20) = kCircuitUnnumbered;
  EXPECT_FALSE(CircuitValueTakenSingle(3, 0x41, 5));
  CircuitMarker(20) = 0;
  EXPECT_TRUE(CircuitValueTakenSingle(3, 0x41, 5));
}

TEST_F(CircuitValueTest, ZeroPairOfAFreshImageIsTakenByEveryOtherCircuit) {
  EXPECT_TRUE(CircuitValueTakenSingle(1, 0, 0));
  // With every circuit unnumbered and only 26 put back, the match must come from 26, which shows
  // that the search gets that far. Asked for 26 itself, it finds nothing.
  for (std::uint8_t c = 1; c <= kCircuitCount; ++c) CircuitMarker(c) = kCircuitUnnumbered;
  CircuitMarker(26) = 0;
  EXPECT_TRUE(CircuitValueTakenSingle(1, 0, 0));
  EXPECT_FALSE(CircuitValueTakenSingle(26, 0, 0));
}

// Circuits count from 1, so circuit 2 is row 1. The markers of two neighbouring circuits lie a
// whole row apart and are not adjacent bytes.
TEST_F(CircuitValueTest, RowsAndMarkersAreEightBytesApart) {
  CircuitRow(2)[1] = 7;
  CircuitMarker(2) = kCircuitUnnumbered;
  EXPECT_EQ(g_CircuitRows[1][1], 7);
  EXPECT_EQ(g_CircuitMarkers[1][0], kCircuitUnnumbered);
  EXPECT_EQ(&CircuitMarker(3) - &CircuitMarker(2), 8);
}

}  // namespace
