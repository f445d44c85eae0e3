/*
 * Pins down the conversions between dial characters and their four-bit codes, between the extended
 * alphabet and its wider codes, and between port codes and positions. The functions keep no state
 * here, so each test is a table or loop of inputs and the cases may run in any order. A character
 * or number without a counterpart gives 0, or a blank when a character is asked for.
 */
#include "directory/dial_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct CharCase {
  char c;
  std::uint8_t code;
};

TEST(DialTextTest, DialCharactersGiveTheirCodes) {
  const CharCase cases[] = {
      {'1', 0x1}, {'9', 0x9}, {'0', 0xA}, {'*', 0xB}, {'#', 0xC}, {'P', 0xD}, {'-', 0xE},
      {'M', 0xF}, {' ', 0x0}, {'X', 0x0}, {'p', 0x0}, {'A', 0x0}, {'\0', 0x0},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.c));
    EXPECT_EQ(c.code, DialCharToCode(c.c));
    EXPECT_EQ(c.code << 4, DialCharToHighCode(c.c));
  }
}

TEST(DialTextTest, EveryCodeRoundTripsThroughItsCharacter) {
  for (std::uint8_t code = 1; code < 16; ++code) {
    SCOPED_TRACE(code);
    // The code goes into both nibbles, so one byte serves the low and the high readers: code 5
    // gives 0x55.
    const std::uint8_t both = static_cast<std::uint8_t>(code << 4 | code);
    EXPECT_EQ(code, DialCharToCode(DialCodeToChar(both)));
    EXPECT_EQ(code, DialCharToCode(DialHighCodeToChar(both)));
    EXPECT_EQ(code, DialHexCharToCode(DialCodeToHexChar(both)));
    EXPECT_EQ(code << 4, DialHexCharToHighCode(DialHighCodeToHexChar(both)));
  }
}

TEST(DialTextTest, NibblesReadAsCharacters) {
  EXPECT_EQ('5', DialCodeToChar(0xA5));
  EXPECT_EQ('0', DialHighCodeToChar(0xA5));
  EXPECT_EQ(' ', DialCodeToChar(0x50));
  EXPECT_EQ('B', DialCodeToHexChar(0x0B));
  EXPECT_EQ('B', DialCodeToHexCharB(0x0B));
  EXPECT_EQ('0', DialHighCodeToHexChar(0x0B));
  EXPECT_EQ(0x0, DialHexCharToCode('0'));
  EXPECT_EQ(0xC, DialHexCharToCode('C'));
  EXPECT_EQ(0x0, DialHexCharToCode('c'));
  EXPECT_EQ(0x0, DialHexCharToCode('G'));
}

TEST(DialTextTest, ExtendedAlphabet) {
  const CharCase cases[] = {
      {'G', 0x10}, {'H', 0x11}, {'I', 0x12}, {'J', 0x13}, {'P', 0xD},
      {'M', 0xF},  {'0', 0xA},  {'K', 0x0},  {' ', 0x0},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.c));
    EXPECT_EQ(c.code, ExtDialCharToCode(c.c));
    // Codes from 0x10 up don't fit a nibble, so the high form keeps just the low four bits: 'J' is
    // 0x13 and gives 0x30, 'G' is 0x10 and gives 0.
    EXPECT_EQ((c.code & 0x0F) << 4, ExtDialCharToHighCode(c.c));
  }
  EXPECT_EQ(0x30, ExtDialCharToHighCode('J'));
  EXPECT_EQ('J', ExtDialCodeToChar(0x13));
  EXPECT_EQ('G', ExtDialCodeToChar(0x10));
  EXPECT_EQ('P', ExtDialCodeToChar(0xD));
  EXPECT_EQ(' ', ExtDialCodeToChar(0x0));
  EXPECT_EQ(' ', ExtDialCodeToChar(0x14));
}

struct PortCase {
  std::uint8_t code;
  std::uint8_t position;
};

TEST(DialTextTest, PortCodeToPosition) {
  const PortCase cases[] = {
      {1, 1},   {12, 12}, {13, 0},  {20, 0},  {21, 29}, {24, 32}, {25, 0},  {33, 13},
      {40, 20}, {48, 28}, {49, 37}, {64, 52}, {65, 49}, {80, 64}, {81, 0},  {0, 0},
      {129, 0},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.position, PortCodeToPosition(c.code));
  }
}

TEST(DialTextTest, PositionToPortCode) {
  // Position 52 answers with code 64 and 53 with 69. Positions without a code, such as 33 and 65,
  // give 0.
  const PortCase cases[] = {
      {1, 1},   {12, 12}, {33, 13}, {48, 28}, {21, 29}, {24, 32}, {0, 33}, {0, 36},
      {49, 37}, {64, 52}, {69, 53}, {80, 64}, {0, 65},  {0, 0},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(c.code, PositionToPortCode(c.position));
  }
}

}  // namespace
